#include "platform/desktop/quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// ZEPHALOX_DEBUG=1 lets the libraries' own words through, to see why sound or the window
// would not start.
bool librariesMayTalk() {
  const char* debug = std::getenv("ZEPHALOX_DEBUG");
  return debug != nullptr && std::strcmp(debug, "1") == 0;
}
}  // namespace

QuietStderr::QuietStderr() {
  if (librariesMayTalk()) return;
  std::fflush(stderr);
  // No stderr, nothing to hush: the sink would take its number, and closing the sink
  // would hand that number to whatever opens next (the X connection).
  if (::fcntl(STDERR_FILENO, F_GETFD) < 0) return;
  const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (sink < 0) return;
  saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved >= 0 && ::dup2(sink, STDERR_FILENO) < 0) {
    ::close(saved);
    saved = -1;
  }
  ::close(sink);
}

QuietStderr::~QuietStderr() {
  if (saved < 0) return;
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
}
