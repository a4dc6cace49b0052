/*
 * Writes the line straight to the descriptor, retrying after a signal and giving up on other
 * failures.
 */
#include "platform/stderr_line.h"

#include <unistd.h>

#include <cerrno>

void writeStderrLine(const std::string& line) {
  const std::string bytes = line + "\n";
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(STDERR_FILENO, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;  // nobody to tell
    // If 3 of 10 bytes went out, the next write starts at offset 3.
    done += static_cast<size_t>(put);
  }
}
