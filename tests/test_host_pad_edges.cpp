// A pad at the edges of its rules: the stick exactly at half its travel and just short of
// it in every direction, the stick pushed down (alone or aslant) never also Up, and the
// letter picker with Up and Down held together and held on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/letter_picker.h"
#include "platform/pad_input.h"

namespace {

using Ctx = InputContext;

// A stick counts as a direction from half its travel on, the same in all four directions.
TEST(PadStick, CountsFromExactlyHalfItsTravelInEveryDirection) {
  using namespace PadButton;
  struct Direction {
    const char* what;
    double dx, dy;
    uint32_t bit;
  };
  const Direction directions[] = {
      {"up", 0, -1, Up}, {"down", 0, 1, Down}, {"left", -1, 0, Left}, {"right", 1, 0, Right}};
  struct Lean {
    double travel;
    bool counts;
  };
  const Lean leans[] = {{0.0, false}, {0.45, false}, {0.4999, false}, {0.5, true}, {0.5001, true}, {1.0, true}};
  for (const Direction& d : directions)
    for (const Lean& l : leans)
      EXPECT_EQ(stickButtons(d.dx * l.travel, d.dy * l.travel), l.counts ? d.bit : 0u)
          << d.what << " at " << l.travel;
}

// Down never also gives Up (nor Right Left): alone, at the edge of the dead zone, pushed
// all the way, and on both diagonals.
TEST(PadStick, DownIsNeverAlsoUpAndDiagonalsGiveBothDirections) {
  using namespace PadButton;
  struct Case {
    double x, y;
    uint32_t bits;
  };
  const Case cases[] = {
      {0, 0.5, Down},           {0, 0.75, Down},          {0, 1.0, Down},           {0.5, 0.5, Down | Right},
      {-0.5, 0.5, Down | Left}, {1.0, 1.0, Down | Right}, {-1.0, 1.0, Down | Left}, {0.7, -0.7, Up | Right},
      {-0.7, -0.7, Up | Left},  {0.3, 1.0, Down},         {-0.3, 1.0, Down},        {1.0, 0.3, Right},
  };
  for (const Case& c : cases) EXPECT_EQ(stickButtons(c.x, c.y), c.bits) << c.x << ", " << c.y;
}

// The letters a pad's picker shows, frame by frame, for buttons held (one entry a frame).
std::string pickedLetters(PadInput& pad, const std::vector<uint32_t>& frames) {
  std::string shown;
  for (uint32_t down : frames) {
    padFrame(pad, Ctx::NameEntry, down, 0);
    const char c = padPickedLetter(pad);
    shown += c ? c : '.';
  }
  return shown;
}

// Up and Down pressed and held together step forwards, as Up alone does.
TEST(PadLetterPicker, UpAndDownTogetherStepForwards) {
  using namespace PadButton;
  PadInput pad;
  pad.padLast = true;  // shown from the start
  std::vector<uint32_t> frames = {0, Up | Down};
  for (int i = 0; i < 16; ++i) frames.push_back(Up | Down);
  // Frame 2: B; held on, the next steps come 12 and 16 frames later.
  EXPECT_EQ(pickedLetters(pad, frames), "AB" + std::string(11, 'B') + "CCCCD");
}

// Held on, the letter waits 12 frames and then steps every 4; a press that only shows a
// hidden picker counts as the start of the hold.
TEST(PadLetterPicker, HeldOnItWaitsThenStepsEveryFourFrames) {
  using namespace PadButton;
  struct Case {
    const char* what;
    bool shown;
    uint32_t button;
    std::string letters;  // frames 1..21 with the button held throughout
  };
  const Case cases[] = {
      {"Up, shown", true, Up, "BBBBBBBBBBBBCCCCDDDDE"},
      {"Down, shown", true, Down, "ZZZZZZZZZZZZYYYYXXXXW"},
      {"Up, the first press only shows it", false, Up, "AAAAAAAAAAAABBBBCCCCD"},
      {"Down, the first press only shows it", false, Down, "AAAAAAAAAAAAZZZZYYYYX"},
  };
  for (const Case& c : cases) {
    PadInput pad;
    pad.padLast = c.shown;
    padFrame(pad, Ctx::NameEntry, 0, 0);
    EXPECT_EQ(pickedLetters(pad, std::vector<uint32_t>(21, c.button)), c.letters) << c.what;
    // Let go and pressed again: one step at once, then the wait starts over.
    padFrame(pad, Ctx::NameEntry, 0, 0);
    const char before = padPickedLetter(pad);
    padFrame(pad, Ctx::NameEntry, c.button, 0);
    EXPECT_EQ(padPickedLetter(pad), stepLetter(before, c.button == Up ? 1 : -1)) << c.what;
  }
}

// A key on the keyboard hides the letter; the pad's next press shows it again at the letter
// it had, without stepping.
TEST(PadLetterPicker, TypingHidesItAndThePadBringsItBackUnchanged) {
  using namespace PadButton;
  PadInput pad;
  pad.padLast = true;
  EXPECT_EQ(pickedLetters(pad, {0, Up, 0, Up, 0}), "ABBCC");
  padKeyboardUsed(pad);
  EXPECT_EQ(padPickedLetter(pad), 0);
  EXPECT_EQ(pickedLetters(pad, {0}), ".");
  EXPECT_EQ(pickedLetters(pad, {Up, 0, Up}), "CCD");
}

}  // namespace
