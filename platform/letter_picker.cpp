#include "platform/letter_picker.h"

char stepLetter(char letter, int by) {
  const int at = (letter >= 'A' && letter <= 'Z') ? letter - 'A' : 0;
  return static_cast<char>('A' + ((at + by) % 26 + 26) % 26);
}

std::string pickerFrame(LetterPicker& picker, uint32_t held, uint32_t pressed) {
  using namespace PickerInput;
  const uint32_t steps = Next | Previous;
  if (!picker.shown && (pressed & (Next | Previous | Accept))) {
    // A letter nobody could see is neither stepped nor accepted.
    picker.shown = true;
    picker.stepHeld = (held & steps) ? 1 : 0;
    return "";
  }
  if (pressed & Erase) {
    picker.shown = true;
    return "\x08";
  }
  if (pressed & Accept) return std::string(1, picker.letter);

  // Next wins when both are held, as Down wins over Up on the menu.
  const auto direction = [](uint32_t bits) { return (bits & Next) ? 1 : (bits & Previous) ? -1 : 0; };
  if (pressed & steps) {
    picker.stepHeld = 1;
    picker.letter = stepLetter(picker.letter, direction(pressed));
    return "";
  }
  if (!(held & steps)) {
    picker.stepHeld = 0;
    return "";
  }
  // Held on: a pause, then a steady run through the alphabet.
  const int since = picker.stepHeld++;
  if (since >= kPickerRepeatDelay && (since - kPickerRepeatDelay) % kPickerRepeatEvery == 0)
    picker.letter = stepLetter(picker.letter, direction(held));
  return "";
}
