// zephalox in a web page: the browser's host and Web Audio, with the score files in a
// folder of the browser's storage.
#include <unistd.h>

#include <cstdio>

#include "core/startup.h"
#include "platform/web/sound_web.h"
#include "platform/web/web_host.h"

namespace {
// The working directory: the score files live here, kept by the browser.
constexpr const char* kStorageFolder = "/scores";
}  // namespace

int main() {
  WebHost host;
  host.loadControls();
  std::unique_ptr<SoundDevice> sound = makeWebAudioDevice();

  // What the browser kept is back in the folder before the game reads a score file.
  WebHost::openStorage(kStorageFolder);
  // QUIT ends the game as on the desktop; the page then offers to play again, which
  // starts it afresh (a page has no program to start again, and an installed one no
  // reload button).
  for (;;) {
    Game g(host);
    g.sound = sound.get();
    // Start-up reads the sheet and the effects beside the program; from then on the game
    // only touches its score files, in the storage folder.
    if (::chdir(WebHost::kProgramFolder) != 0) std::fprintf(stderr, "zephalox: no %s\n", WebHost::kProgramFolder);
    if (!startUp(g)) return 1;
    ::chdir(kStorageFolder);
    mainLoop(g);
    host.waitToPlayAgain();
  }
}
