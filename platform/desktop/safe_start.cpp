#include "platform/desktop/safe_start.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <new>

void openStandardStreams() {
  // Every write that meets a closed pipe then fails with EPIPE instead; the program's
  // lines ignore that, as there is nobody to tell.
  ::signal(SIGPIPE, SIG_IGN);
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor is the one just found closed.
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) ::close(opened);  // cannot happen; never keep a stray one
  }
}

int runGuarded(const char* programName, const std::function<int()>& program) {
  try {
    return program();
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: not enough memory\n", programName);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: stopped: %s\n", programName, e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: stopped: an unknown failure\n", programName);
  }
  return 1;
}
