// The real host's key table: SDL scancodes (USB HID usage numbers) to the PC set-1
// codes the game reads. A wrong entry makes a key silently dead in the real game. The
// page's table, made from the same rows at build time, says the same. Also what the host
// does before a window opens, and with a closed terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "platform/desktop/sdl_host.h"

namespace {

TEST(SdlHostKeys, UsbUsagesMapToSetOneCodes) {
  struct Case {
    const char* key;
    int usb, setOne;
  };
  const Case cases[] = {
      {"A", 4, 30},
      {"L", 15, 38},
      {"M", 16, 50},
      {"N", 17, 49},
      {"P", 19, 25},
      {"Q", 20, 16},
      {"Y", 28, 21},
      {"Z", 29, 44},
      {"1", 30, 2},
      {"9", 38, 10},
      {"0", 39, 11},
      {"Enter", 40, 28},
      {"Esc", 41, 1},
      {"Backspace", 42, 14},
      {"Tab", 43, 15},
      {"Space", 44, 57},
      {"F1", 58, 59},
      {"F10", 67, 68},
      {"Right", 79, 77},
      {"Left", 80, 75},
      {"Down", 81, 80},
      {"Up", 82, 72},
      {"Pause", 72, 0xC5},
      {"keypad Enter", 88, 28},
      {"left Ctrl", 224, 29},
      {"left Shift", 225, 42},
      {"left Alt", 226, 56},
      {"right Ctrl", 228, 29},
      {"right Shift", 229, 54},
      {"right Alt", 230, 56},
  };
  for (const Case& c : cases) EXPECT_EQ(SdlHost::setOneCode(c.usb), c.setOne) << c.key;
}

TEST(SdlHostKeys, EveryLetterHasItsOwnCode) {
  int seen[256] = {};
  for (int usb = 4; usb <= 29; ++usb) {  // A..Z
    const int code = SdlHost::setOneCode(usb);
    ASSERT_GT(code, 0) << "usage " << usb;
    EXPECT_EQ(++seen[code], 1) << "code " << code << " given twice";
  }
}

struct KeyRow {
  std::string sdlName, webCode;
  int setOne;
};
const KeyRow kKeyRows[] = {
#define ZX_KEY(sdlName, webCode, setOne) {#sdlName, #webCode, setOne},
#include "platform/key_codes.inc"
#undef ZX_KEY
};

// Each key once: a second row for a scancode or a browser code would silently win over the
// first in either table.
TEST(SdlHostKeys, EachKeyHasOneRowInTheSharedTable) {
  std::set<std::string> sdlNames, webCodes;
  for (const KeyRow& r : kKeyRows) {
    EXPECT_TRUE(sdlNames.insert(r.sdlName).second) << r.sdlName << " has two rows";
    EXPECT_TRUE(webCodes.insert(r.webCode).second) << r.webCode << " has two rows";
    EXPECT_GT(r.setOne, 0) << r.sdlName;
    EXPECT_LT(r.setOne, 256) << r.sdlName;
  }
}

// The page's table, as the build wrote it for the browser: every row, its code as a
// plain number (Pause's 0xC5 too), nothing else.
TEST(SdlHostKeys, ThePagesTableIsTheDesktopsRows) {
  std::ifstream in(ZEPHALOX_KEY_CODES_JS);
  ASSERT_TRUE(in) << ZEPHALOX_KEY_CODES_JS;
  static const std::regex entry(R"(^\s+(\w+): (\d+),$)");
  std::map<std::string, int> page;
  std::smatch m;
  for (std::string line; std::getline(in, line);)
    if (std::regex_match(line, m, entry)) page[m[1].str()] = std::stoi(m[2].str());
  std::map<std::string, int> rows;
  for (const KeyRow& r : kKeyRows) rows[r.webCode] = r.setOne;
  EXPECT_EQ(page, rows);
  EXPECT_EQ(page["Pause"], 0xC5);
  EXPECT_EQ(page["ArrowUp"], 72);
}

TEST(SdlHostKeys, UnknownAndOutOfRangeGiveNothing) {
  EXPECT_EQ(SdlHost::setOneCode(0), 0);
  EXPECT_EQ(SdlHost::setOneCode(-1), 0);
  EXPECT_EQ(SdlHost::setOneCode(100000), 0);
}

// A key's typed result: its character (from SDL's text input, so nothing here), a control
// character, or 255 and its code for a key with no character. Never two results for one key.
TEST(SdlHostKeys, EachKeyTypesOneResult) {
  const std::string none;
  auto pair = [](int code) { return std::string{static_cast<char>(255), static_cast<char>(code)}; };
  struct Case {
    const char* key;
    int keycode, scancode;
    bool numLock;
    std::string queued;
  };
  constexpr int mask = 1 << 30;  // SDL marks keycodes made from scancodes with this bit
  const Case cases[] = {
      {"A (its letter comes as text)", 'a', 4, false, none},
      {"Space", ' ', 44, false, none},
      {"Backspace", 8, 42, false, "\x08"},
      {"Enter", 13, 40, false, "\r"},
      {"keypad Enter", mask | 88, 88, false, "\r"},
      {"Tab", 9, 43, false, "\t"},
      {"Esc", 27, 41, false, "\x1b"},
      {"Up", mask | 82, 82, false, pair(72)},
      {"F1", mask | 58, 58, false, pair(59)},
      {"Delete", 127, 76, false, pair(83)},
      {"keypad . without Num Lock (Delete)", 127, 99, false, pair(83)},
      {"keypad +", mask | 87, 87, false, none},
      {"keypad -", mask | 86, 86, false, none},
      {"keypad *", mask | 85, 85, false, none},
      {"keypad /", mask | 84, 84, false, none},
      {"keypad 7 with Num Lock", mask | 95, 95, true, none},
      {"keypad 7 without Num Lock (Home)", mask | 74, 95, false, pair(71)},
      {"left Shift", mask | 225, 225, false, none},
      {"Caps Lock", mask | 57, 57, false, none},
  };
  for (const Case& c : cases) EXPECT_EQ(SdlHost::keyDownText(c.keycode, c.scancode, c.numLock), c.queued) << c.key;
}

TEST(SdlHost, BeforeTheScreenOpensNothingIsHeldOrTyped) {
  SdlHost host;
  host.pumpEvents();
  EXPECT_FALSE(host.keyHeld(28));
  EXPECT_EQ(host.typedKey(), "");
  EXPECT_FALSE(host.closeRequested());
  const double t0 = host.timerSeconds();
  host.sleepMs(2);
  EXPECT_GT(host.timerSeconds(), t0);
}

// SDL's stand-in drivers make a window nobody can see; the game must hear "no window".
TEST(SdlHost, InvisibleVideoDriversCountAsNoWindow) {
  for (const char* driver : {"offscreen", "dummy"}) {
    setenv("SDL_VIDEODRIVER", driver, 1);
    SdlHost host;
    EXPECT_FALSE(host.openScreen(false)) << driver;
    EXPECT_EQ(host.rendererName(), "") << driver;
  }
  unsetenv("SDL_VIDEODRIVER");
}

// A closed terminal (SIGHUP) is a request to quit seen at the next pump, not a kill: the
// frame in progress (a save, say) finishes first. Under nohup it stays ignored. In a
// child, as the handler is the process's.
TEST(SdlHost, HangUpAsksToQuitInsteadOfKilling) {
  for (const bool underNohup : {false, true}) {
    SCOPED_TRACE(underNohup ? "under nohup" : "plain");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Set either way: a test run itself started under nohup hands its children SIG_IGN.
      signal(SIGHUP, underNohup ? SIG_IGN : SIG_DFL);
      SdlHost host;
      host.pumpEvents();
      const bool before = host.closeRequested();
      raise(SIGHUP);
      const bool notYet = host.closeRequested();
      host.pumpEvents();
      _exit(!before && !notYet && host.closeRequested() != underNohup ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

}  // namespace
