// The scripted host that the scenario tests stand on: its script must act on
// exactly the frames it names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scripted/scripted_host.h"

namespace {

// Both ends of a hold count: Left is down on frames 2, 3 and 4. The onFrame callback acts before
// the keys are read, so Enter already shows on frame 5 and is already gone on frame 7.
TEST(ScriptedHost, HoldsCoverTheirFramesAndManualPressesLastUntilReleased) {
  ScriptedHost host;
  host.holdKey(Key::Left, 2, 4);
  host.tapKey(Key::Up, 3);
  host.onFrame = [](ScriptedHost& h, int frame) {
    if (frame == 5) h.press(Key::Enter);
    if (frame == 7) h.release(Key::Enter);
  };
  struct Expect {
    int frame;
    bool left, up, enter;
  };
  const Expect table[] = {
      {1, false, false, false}, {2, true, false, false}, {3, true, true, false},   {4, true, false, false},
      {5, false, false, true},  {6, false, false, true}, {7, false, false, false},
  };
  for (const Expect& e : table) {
    // The first pump makes frame 1, so each row pumps once and then checks the frame number it
    // stands for.
    host.pumpEvents();
    ASSERT_EQ(host.frame(), e.frame);
    EXPECT_EQ(host.keyHeld(Key::Left), e.left) << "frame " << e.frame;
    EXPECT_EQ(host.keyHeld(Key::Up), e.up) << "frame " << e.frame;
    EXPECT_EQ(host.keyHeld(Key::Enter), e.enter) << "frame " << e.frame;
  }
}

std::vector<std::string> drain(ScriptedHost& host) {
  std::vector<std::string> out;
  // An empty string means that nothing is waiting, which ends the loop.
  for (std::string c = host.typedKey(); !c.empty(); c = host.typedKey()) out.push_back(c);
  return out;
}

TEST(ScriptedHost, TypedTextArrivesOnItsFrameOneCharacterAtATime) {
  ScriptedHost host;
  // Byte 255 and a key code travel as one two-character string and must come out of the queue
  // together, not as two entries.
  const std::string up{static_cast<char>(255), static_cast<char>(Key::Up)};
  host.typeText(2, "AB\x08" + up + "C");
  host.pumpEvents();
  EXPECT_EQ(host.typedKey(), "") << "nothing before frame 2";
  host.pumpEvents();
  EXPECT_EQ(drain(host), (std::vector<std::string>{"A", "B", "\x08", up, "C"}));
  host.type("z");  // typed at once, outside the script
  EXPECT_EQ(host.typedKey(), "z");
}

TEST(ScriptedHost, CloseHappensAtItsFrameAndStays) {
  ScriptedHost host;
  host.closeAt(2);
  host.pumpEvents();
  EXPECT_FALSE(host.closeRequested());
  host.pumpEvents();
  EXPECT_TRUE(host.closeRequested());
  host.pumpEvents();
  EXPECT_TRUE(host.closeRequested());
}

TEST(ScriptedHost, ClockAdvancesByFrameCostAndSleeps) {
  ScriptedHost host;
  host.now = 10.0;
  host.frameCost = 0.004;
  host.pumpEvents();
  EXPECT_DOUBLE_EQ(host.timerSeconds(), 10.004);
  host.sleepMs(16);
  EXPECT_DOUBLE_EQ(host.timerSeconds(), 10.020);
  host.type("x");
  // The sleep that gives way to typing still goes into the list of sleeps, though the clock stays
  // at 10.020. The next one passes false, so it runs its 5 ms although "x" is still unread.
  host.sleepMs(500, true);  // a character is waiting: no time passes
  EXPECT_DOUBLE_EQ(host.timerSeconds(), 10.020);
  host.sleepMs(5, false);
  EXPECT_DOUBLE_EQ(host.timerSeconds(), 10.025);
  EXPECT_EQ(host.sleeps, (std::vector<int>{16, 500, 5}));
}

TEST(ScriptedHost, PresentHonoursPitchAndOpenRecordsItsCalls) {
  ScriptedHost host;
  constexpr int pitchPixels = 656;  // rows padded beyond 640
  std::vector<uint16_t> page(static_cast<size_t>(pitchPixels) * 480, 0);
  page[static_cast<size_t>(479) * pitchPixels + 639] = 0x1234;
  // Index 640 is the first pixel after row 0. A copy that took rows as 640 wide would put it at
  // (0, 1), which is checked below.
  page[640] = 0xFFFF;  // padding: must not show
  host.present(page.data(), pitchPixels * 2);
  EXPECT_EQ(host.pixel(639, 479), 0x1234);
  EXPECT_EQ(host.pixel(0, 1), 0);
  EXPECT_EQ(host.presentCount, 1);

  EXPECT_TRUE(host.openScreen(true));
  EXPECT_TRUE(host.fullScreen);
  // A failed opening still counts as a call, hence openCount 2.
  host.failOpen = true;
  EXPECT_FALSE(host.openScreen(false));
  EXPECT_EQ(host.openCount, 2);
}

}  // namespace
