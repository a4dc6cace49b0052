// A name typed without a keyboard, arcade-style: one letter at the cursor steps through
// A to Z, is accepted or the last letter is taken back. Knows no device and no screen:
// the hosts feed it a pad's buttons, name entry draws the letter it shows.
#pragma once
#include <cstdint>
#include <string>

// What the picker hears, as bits: step to the next or previous letter, accept the letter
// shown, take back the last letter.
namespace PickerInput {
constexpr uint32_t Next = 1, Previous = 2, Accept = 4, Erase = 8;
}  // namespace PickerInput

struct LetterPicker {
  char letter = 'A';   // the letter shown at the cursor
  bool shown = false;  // hidden until the picker is used (a keyboard player never sees it)
  int stepHeld = 0;    // frames Next or Previous has been held, for the repeat
};

// Frames a held Next or Previous waits before repeating, and then between steps.
constexpr int kPickerRepeatDelay = 12, kPickerRepeatEvery = 4;

// The letter after (by +1) or before (by -1) letter, A to Z wrapping around.
char stepLetter(char letter, int by);
// One frame: held are the inputs down now, pressed those that went down since the last
// frame. Returns what the frame types: "" , the accepted letter, or "\x08" (take back).
// A hidden picker's first Next, Previous or Accept only shows it, at the letter it had.
std::string pickerFrame(LetterPicker& picker, uint32_t held, uint32_t pressed);
