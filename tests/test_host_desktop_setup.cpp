// The desktop host's setting up: every folder it makes for the scores is the player's
// alone, and in a real X server of the test's own (Xvfb) the mouse cursor is hidden once
// the screen is open and letter keys are heard by their label, held and tapped, on a
// German keyboard where Y and Z change places.
#include <gtest/gtest.h>
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/desktop/sdl_host.h"
#include "tests/support/temp_folder.h"

// Sanitizer builds: D-Bus, which SDL opens on a real display, keeps one block to the end
// of the process (the end-to-end scripts give LeakSanitizer the same line).
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

mode_t modeOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

// Every folder made on the way is private too; one that was there already and is not the
// score folder is left as it was.
TEST(ScoreFolder, EveryFolderMadeOnTheWayIsThePlayersAlone) {
  TempFolder folder;
  const fs::path base = folder.path();
  fs::create_directory(base / "shared");
  ASSERT_EQ(::chmod((base / "shared").c_str(), 0755), 0);
  SdlHost host;
  std::string why;
  ASSERT_TRUE(host.makePrivateFolder((base / "shared/data/games/zephalox").string(), why)) << why;
  EXPECT_EQ(modeOf(base / "shared"), 0755u) << "not made by the game";
  EXPECT_EQ(modeOf(base / "shared/data"), 0700u);
  EXPECT_EQ(modeOf(base / "shared/data/games"), 0700u);
  EXPECT_EQ(modeOf(base / "shared/data/games/zephalox"), 0700u);
}

// An X server of the test's own, on a display number it picks (-displayfd); stopped by
// its id when the test ends.
class OwnXServer : public ::testing::Test {
 protected:
  pid_t server = -1;
  std::string display;

  void SetUp() override {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb";
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    server = ::fork();
    ASSERT_GE(server, 0);
    if (server == 0) {
      ::close(fds[0]);
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, 1);
      ::dup2(quiet, 2);
      const std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    // The number comes once the server takes connections.
    pollfd p{fds[0], POLLIN, 0};
    std::string number;
    while (::poll(&p, 1, 30000) > 0) {
      char c;
      if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    ::close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    display = ":" + number;
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
  }
  void TearDown() override {
    if (server > 0) {
      ::kill(server, SIGTERM);
      ::waitpid(server, nullptr, 0);
    }
    ::unsetenv("SDL_VIDEODRIVER");
  }
};

TEST_F(OwnXServer, TheCursorIsHiddenOnceTheScreenIsOpen) {
  struct Case {
    const char* what;
    bool hideFirst;
  };
  for (const Case& c : {Case{"hidden before the screen opened", true}, Case{"hidden after", false}}) {
    SdlHost host;
    if (c.hideFirst) host.hideMouseCursor();
    ASSERT_TRUE(host.openScreen(false)) << c.what;
    if (!c.hideFirst) host.hideMouseCursor();
    host.pumpEvents();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << c.what;
  }
}

// Held across frames and tapped between two: the key labelled Y is the game's Y, the one
// labelled Z is not, wherever the layout puts them.
TEST_F(OwnXServer, LetterKeysAreHeardByTheirLabelHeldAndTapped) {
  if (std::system("command -v xdotool >/dev/null 2>&1 && command -v setxkbmap >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no xdotool or setxkbmap";
  SdlHost host;
  ASSERT_TRUE(host.openScreen(false));
  // The host's window holds the display, so the server keeps the layout it is given.
  ASSERT_EQ(std::system("setxkbmap -layout de"), 0);
  auto frames = [&](int n, int& y, int& z) {
    for (int i = 0; i < n; ++i) {
      host.pumpEvents();
      y += host.keyHeld(Key::Y);
      z += host.keyHeld(44);
      host.sleepMs(20);
    }
  };
  int y = 0, z = 0;
  for (int i = 0; i < 100 && SDL_GetKeyFromScancode(SDL_SCANCODE_Z) != SDLK_y; ++i) frames(1, y, z);
  ASSERT_EQ(SDL_GetKeyFromScancode(SDL_SCANCODE_Z), SDLK_y) << "SDL sees the German layout";

  struct Case {
    const char* what;
    std::string before, after;  // xdotool commands around the frames
    int frames;
    bool y, z;
  };
  const Case cases[] = {
      {"Y held", "keydown y", "keyup y", 6, true, false},
      {"Z held", "keydown z", "keyup z", 6, false, true},
      {"Y tapped", "key --delay 0 y", "", 3, true, false},
      {"Z tapped", "key --delay 0 z", "", 3, false, true},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(std::system(("xdotool " + c.before).c_str()), 0) << c.what;
    // Wait until the key reaches the window, then look at a few frames.
    int sawY = 0, sawZ = 0;
    for (int i = 0; i < 50 && sawY + sawZ == 0; ++i) frames(1, sawY, sawZ);
    frames(c.frames, sawY, sawZ);
    if (!c.after.empty()) {
      ASSERT_EQ(std::system(("xdotool " + c.after).c_str()), 0) << c.what;
    }
    EXPECT_EQ(sawY > 0, c.y) << c.what;
    EXPECT_EQ(sawZ > 0, c.z) << c.what;
    if (c.before.rfind("keydown", 0) == 0) {
      EXPECT_GE(sawY + sawZ, c.frames) << c.what << ": held every frame";
    }
    int restY = 0, restZ = 0;
    frames(5, restY, restZ);
    EXPECT_EQ(restY + restZ, 0) << c.what << ": released";
  }
}

}  // namespace
