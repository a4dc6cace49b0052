// Pads and keyboard layouts in the hosts: which keys a pad's buttons hold on each kind of
// screen, buttons held from one screen into the next, name entry's letter picker, and a
// letter key heard by its label (the desktop's table; the browser's is in tests/web).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/sdl_host.h"
#include "platform/letter_picker.h"
#include "platform/pad_input.h"

namespace {

using Ctx = InputContext;

std::vector<int> heldCodes(const std::bitset<256>& keys) {
  std::vector<int> codes;
  for (int c = 0; c < 256; ++c)
    if (keys[static_cast<size_t>(c)]) codes.push_back(c);
  return codes;
}

TEST(PadKeys, EachButtonHoldsWhatTheScreenReads) {
  using namespace PadButton;
  using V = std::vector<int>;
  struct Case {
    const char* what;
    uint32_t button;
    Ctx context;
    V keys;  // ascending
  };
  const V none;
  const Case cases[] = {
      {"D-pad up in a menu", Up, Ctx::Menu, {Key::Up}},
      {"D-pad down in play", Down, Ctx::Play, {Key::Down}},
      {"D-pad left in play", Left, Ctx::Play, {Key::Left}},
      {"D-pad right while paused", Right, Ctx::Paused, {Key::Right}},
      {"D-pad at a question", Up, Ctx::Question, none},
      {"D-pad in name entry (the picker's)", Down, Ctx::NameEntry, none},
      {"A in a menu chooses", A, Ctx::Menu, {Key::Enter}},
      {"A in play turns (and skips the opening)", A, Ctx::Play, {Key::Enter, Key::Up}},
      {"A at a question is yes", A, Ctx::Question, {Key::Y}},
      {"A while paused goes on", A, Ctx::Paused, {Key::Enter}},
      {"A in name entry (the picker's)", A, Ctx::NameEntry, none},
      {"B in a menu goes back", B, Ctx::Menu, {Key::Esc}},
      {"B in play asks to quit", B, Ctx::Play, {Key::Esc}},
      {"B at a question is no", B, Ctx::Question, {Key::N}},
      {"B while paused", B, Ctx::Paused, {Key::Esc}},
      {"B in name entry (the picker's)", B, Ctx::NameEntry, none},
      {"Start in play pauses", Start, Ctx::Play, {Key::Pause}},
      {"Start while paused goes on", Start, Ctx::Paused, {Key::Pause}},
      {"Start in a menu chooses", Start, Ctx::Menu, {Key::Enter}},
      {"Start at a question", Start, Ctx::Question, none},
      {"Start in name entry confirms", Start, Ctx::NameEntry, {Key::Enter}},
  };
  for (const Case& c : cases) EXPECT_EQ(heldCodes(padKeysFor(c.button, c.context)), c.keys) << c.what;
}

// Frames of one pad: each step is (context, buttons down, buttons tapped since the last).
struct Step {
  Ctx context;
  uint32_t down, tapped;
};
std::vector<PadFrame> run(PadInput& pad, const std::vector<Step>& steps) {
  std::vector<PadFrame> out;
  for (const Step& s : steps) out.push_back(padFrame(pad, s.context, s.down, s.tapped));
  return out;
}
bool holds(const PadFrame& f, int code) { return f.keys[static_cast<size_t>(code)]; }

TEST(PadKeys, ATapShorterThanAFrameCountsOnce) {
  PadInput pad;
  const auto f = run(pad, {{Ctx::Play, 0, 0}, {Ctx::Play, 0, PadButton::A}, {Ctx::Play, 0, 0}});
  EXPECT_FALSE(holds(f[0], Key::Up));
  EXPECT_TRUE(holds(f[1], Key::Up));
  EXPECT_FALSE(holds(f[2], Key::Up));
}

// A button keeps quiet in a screen where it means something else until it is let go: B
// that answered no must not ask to quit again, A that said yes must not choose on the menu.
TEST(PadKeys, AButtonHeldIntoAnotherScreenWaitsForItsRelease) {
  using namespace PadButton;
  struct Case {
    const char* what;
    std::vector<Step> steps;
    int key;
    std::vector<bool> held;  // key held in each frame
  };
  const Case cases[] = {
      {"B from no into play",
       {{Ctx::Question, B, 0}, {Ctx::Play, B, 0}, {Ctx::Play, 0, 0}, {Ctx::Play, B, 0}},
       Key::Esc,
       {false, false, false, true}},
      {"A from yes into the menu",
       {{Ctx::Question, A, 0}, {Ctx::Menu, A, 0}, {Ctx::Menu, A, 0}},
       Key::Enter,
       {false, false, false}},
      {"A pressed afresh in the frame the screen changes",
       {{Ctx::Question, 0, 0}, {Ctx::Menu, A, 0}},
       Key::Enter,
       {false, true}},
      {"Start from play into the pause keeps its meaning",
       {{Ctx::Play, Start, 0}, {Ctx::Paused, Start, 0}},
       Key::Pause,
       {true, true}},
      {"D-pad down from the menu into play keeps its meaning",
       {{Ctx::Menu, Down, 0}, {Ctx::Play, Down, 0}},
       Key::Down,
       {true, true}},
      {"A from play into name entry and out again",
       {{Ctx::Play, A, 0}, {Ctx::NameEntry, A, 0}, {Ctx::Menu, A, 0}},
       Key::Enter,
       {true, false, false}},
  };
  for (const Case& c : cases) {
    PadInput pad;
    const auto f = run(pad, c.steps);
    for (size_t i = 0; i < f.size(); ++i) EXPECT_EQ(holds(f[i], c.key), c.held[i]) << c.what << ", frame " << i;
  }
}

TEST(PadKeys, TheStickLeansPastItsDeadZone) {
  using namespace PadButton;
  struct Case {
    double x, y;
    uint32_t bits;
  };
  const Case cases[] = {
      {0, 0, 0},   {0.49, -0.49, 0}, {0.5, 0, Right},          {-0.7, 0, Left},
      {0, -1, Up}, {0, 0.9, Down},   {0.8, 0.8, Right | Down}, {-1, -1, Left | Up},
  };
  for (const Case& c : cases) EXPECT_EQ(stickButtons(c.x, c.y), c.bits) << c.x << ", " << c.y;
}

// ---- Name entry's picker ----------------------------------------------------------------

TEST(LetterPicker, StepsThroughTheAlphabetBothWays) {
  EXPECT_EQ(stepLetter('A', 1), 'B');
  EXPECT_EQ(stepLetter('Z', 1), 'A');
  EXPECT_EQ(stepLetter('A', -1), 'Z');
  EXPECT_EQ(stepLetter('M', 26), 'M');
  EXPECT_EQ(stepLetter('?', 1), 'B');  // anything else counts as A
}

// A pad player's whole name: Up to C, accept, Down to Z, accept, take back, accept.
TEST(LetterPicker, APadTypesANameArcadeStyle) {
  using namespace PadButton;
  PadInput pad;
  pad.padLast = true;  // the game was played with the pad
  const std::vector<Step> steps = {
      {Ctx::NameEntry, 0, 0},      // shown at A from the start
      {Ctx::NameEntry, Up, 0},     // B
      {Ctx::NameEntry, 0, 0},      //
      {Ctx::NameEntry, 0, Up},     // C, a tap between two frames
      {Ctx::NameEntry, A, 0},      // accept C
      {Ctx::NameEntry, 0, 0},      //
      {Ctx::NameEntry, Down, 0},   // B
      {Ctx::NameEntry, 0, 0},      //
      {Ctx::NameEntry, Right, 0},  // accept B (Right as A)
      {Ctx::NameEntry, Left, 0},   // take back (Left as B)
      {Ctx::NameEntry, 0, 0},      //
      {Ctx::NameEntry, B, 0},      // take back again
      {Ctx::NameEntry, Start, 0},  // confirm
  };
  std::string typed;
  std::string shown;
  bool enter = false;
  for (const Step& s : steps) {
    const PadFrame f = padFrame(pad, s.context, s.down, s.tapped);
    typed += f.typed;
    shown += padPickedLetter(pad);
    enter = holds(f, Key::Enter);
  }
  EXPECT_EQ(typed, "CB\x08\x08");
  EXPECT_EQ(shown, "ABBCCCBBBBBBB");
  EXPECT_TRUE(enter);
  // The next name starts from A again.
  padFrame(pad, Ctx::Question, 0, 0);
  padFrame(pad, Ctx::NameEntry, 0, 0);
  EXPECT_EQ(padPickedLetter(pad), 'A');
}

TEST(LetterPicker, AKeyboardPlayerNeverSeesIt) {
  using namespace PadButton;
  PadInput pad;  // nothing pressed on a pad before
  padFrame(pad, Ctx::NameEntry, 0, 0);
  EXPECT_EQ(padPickedLetter(pad), 0);
  // The first pad press only shows the letter: nobody could see what Up or A would act on.
  PadFrame f = padFrame(pad, Ctx::NameEntry, A, 0);
  EXPECT_EQ(f.typed, "");
  EXPECT_EQ(padPickedLetter(pad), 'A');
  padFrame(pad, Ctx::NameEntry, 0, 0);
  f = padFrame(pad, Ctx::NameEntry, A, 0);
  EXPECT_EQ(f.typed, "A");
  // A key on the keyboard hides it again; outside name entry it is never shown.
  padKeyboardUsed(pad);
  EXPECT_EQ(padPickedLetter(pad), 0);
  pad.padLast = true;
  padFrame(pad, Ctx::Play, 0, 0);
  EXPECT_EQ(padPickedLetter(pad), 0);
}

TEST(LetterPicker, AHeldStepWaitsThenRepeats) {
  LetterPicker p;
  p.shown = true;
  std::string letters;
  pickerFrame(p, PickerInput::Next, PickerInput::Next);
  letters += p.letter;  // frame 1: B
  for (int frame = 2; frame <= 21; ++frame) {
    pickerFrame(p, PickerInput::Next, 0);
    letters += p.letter;
  }
  // Frames 1..21: a step at 1, then at 13, 17 and 21.
  EXPECT_EQ(letters, "BBBBBBBBBBBBCCCCDDDDE");
  pickerFrame(p, 0, 0);
  pickerFrame(p, PickerInput::Previous, PickerInput::Previous);
  EXPECT_EQ(p.letter, 'D');
}

// ---- Letters by label --------------------------------------------------------------------

// SDL scancodes are places (USB usages); keycodes what the player's layout types there.
TEST(SdlHostKeys, LettersAreHeardByTheirLabelOtherKeysByTheirPlace) {
  struct Case {
    const char* what;
    int scancode, keycode, setOne;
  };
  constexpr int mask = 1 << 30;
  const Case cases[] = {
      {"US Y", 28, 'y', Key::Y},
      {"German Y (the US Z place) answers yes", 29, 'y', Key::Y},
      {"German Z (the US Y place) does not", 28, 'z', 44},
      {"French A (the US Q place)", 20, 'a', 30},
      {"Dvorak N (the US L place)", 15, 'n', Key::N},
      {"Dvorak P (the US R place)", 21, 'p', Key::P},
      {"a Cyrillic letter keeps its place", 28, 0x43d, Key::Y},
      {"French M (the US semicolon's place)", 51, 'm', 50},
      {"Esc", 41, 27, Key::Esc},
      {"Enter", 40, 13, Key::Enter},
      {"Up", 82, mask | 82, Key::Up},
      {"German o-umlaut keeps the semicolon's place", 51, 0xf6, 39},
  };
  for (const Case& c : cases) EXPECT_EQ(SdlHost::setOneCodeByLabel(c.scancode, c.keycode), c.setOne) << c.what;
}

}  // namespace
