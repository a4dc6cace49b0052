// The real programs started with stderr on a pipe nobody reads any more (a launcher's
// log closed): the line they have to print is lost, not the program. Without a display
// each has exactly one line to print and then ends with status 1; SIGPIPE would end it
// without a word instead.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// Runs the program in the build folder with stderr on a pipe whose reading end is closed
// and no display; returns the wait status.
int runWithDeadStderr(const std::string& program) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  ::close(pipeFds[0]);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipeFds[1], 2);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("SDL_VIDEODRIVER", "x11", 1);  // no display fails, instead of going offscreen
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The test's own runner may ignore SIGPIPE; the program must not rely on its parent.
    ::signal(SIGPIPE, SIG_DFL);
    if (::chdir(ZEPHALOX_BUILD_DIR) != 0) _exit(98);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(97);
  }
  ::close(pipeFds[1]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return status;
}

TEST(ClosedStderr, TheLineIsLostNotTheProgram) {
  for (const char* name : {"zephalox", "zephalox_silent"}) {
    SCOPED_TRACE(name);
    const int status = runWithDeadStderr(std::string(ZEPHALOX_BUILD_DIR) + "/" + name);
    ASSERT_NE(status, -1);
    EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "97: not run, 98: no build folder";
  }
}

}  // namespace
