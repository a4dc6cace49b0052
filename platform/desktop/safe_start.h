// Part of the desktop mains: the program starts on sound standard streams and ends with one
// line of its own, whatever goes wrong on the way.
#pragma once
#include <functional>

// Opens /dev/null on each of file descriptors 0, 1 and 2 that is closed (a launcher or a
// service manager may start the program so), before anything else opens a file: the X
// connection and the program's own lines then never share a descriptor. Also ignores
// SIGPIPE: a line written to a stderr pipe nobody reads any more (a launcher's closed
// log) is lost, and the game goes on, where the signal would have killed it silently.
void openStandardStreams();
// Runs program and returns its status. A failure escaping it, at start-up or in the middle
// of a game, becomes one line signed programName and status 1, not an abort with a core:
// "not enough memory" for std::bad_alloc, "stopped: " and the failure's own words for any
// other exception.
int runGuarded(const char* programName, const std::function<int()>& program);
