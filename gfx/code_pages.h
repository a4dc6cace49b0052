// Lets go of the shared-library and program pages that only start-up needed.
#pragma once

// Every read-only mapping of a file that holds nothing of our own (no page written,
// nothing anonymous or swapped) is dropped from the process's page tables. The pages
// stay in the page cache; whatever runs later faults back in, with no disk read, only
// the few it uses. Start-up (the window, the sound stack with its dozens of libraries,
// the artwork build) touches several megabytes the frames never see again. Returns the
// kilobytes released; 0 where the system has no such mappings to read (not Linux).
long releaseStartUpPages();
