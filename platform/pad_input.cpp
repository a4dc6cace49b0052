#include "platform/pad_input.h"

namespace {

std::bitset<256> keys(std::initializer_list<int> codes) {
  std::bitset<256> b;
  for (int c : codes) b.set(static_cast<size_t>(c));
  return b;
}

// Name entry's buttons belong to the picker: the same bits mean nothing else anywhere.
bool pickerReads(uint32_t button, InputContext context) {
  return context == InputContext::NameEntry && button != PadButton::Start;
}

uint32_t pickerBits(uint32_t buttons) {
  using namespace PadButton;
  uint32_t bits = 0;
  if (buttons & Up) bits |= PickerInput::Next;
  if (buttons & Down) bits |= PickerInput::Previous;
  if (buttons & (A | Right)) bits |= PickerInput::Accept;
  if (buttons & (B | Left)) bits |= PickerInput::Erase;
  return bits;
}

}  // namespace

std::bitset<256> padKeysFor(uint32_t button, InputContext context) {
  using namespace PadButton;
  const bool arrows = context == InputContext::Menu || context == InputContext::Play ||
                      context == InputContext::Paused || context == InputContext::Controls;
  switch (button) {
    case Up: return arrows ? keys({Key::Up}) : keys({});
    case Down: return arrows ? keys({Key::Down}) : keys({});
    case Left: return arrows ? keys({Key::Left}) : keys({});
    case Right: return arrows ? keys({Key::Right}) : keys({});
    case A:
      switch (context) {
        // Turns the piece; Enter skips the campaign's opening, as the screen says.
        case InputContext::Play: return keys({Key::Up, Key::Enter});
        case InputContext::Question: return keys({Key::Y});
        case InputContext::NameEntry: return keys({});
        default: return keys({Key::Enter});
      }
    case B:
      switch (context) {
        case InputContext::Question: return keys({Key::N});
        case InputContext::NameEntry: return keys({});
        default: return keys({Key::Esc});
      }
    case Start:
      switch (context) {
        case InputContext::Play:
        case InputContext::Paused: return keys({Key::Pause});
        case InputContext::Question: return keys({});
        default: return keys({Key::Enter});
      }
    case Back:
      // Opens the controls screen from the menu (and closes it), as F1 does.
      return context == InputContext::Menu || context == InputContext::Controls ? keys({Key::F1}) : keys({});
    default: return keys({});
  }
}

PadFrame padFrame(PadInput& pad, InputContext context, uint32_t down, uint32_t tapped) {
  PadFrame out;
  const uint32_t pressed = tapped | (down & ~pad.previous);
  pad.previous = down;
  down |= tapped;
  if (context != pad.context) {
    // A button held into another screen acts there only once pressed again where its
    // meaning changed: B that answered N must not ask to quit at once.
    for (uint32_t b = 1; b & PadButton::All; b <<= 1)
      if ((down & b) && (padKeysFor(b, pad.context) != padKeysFor(b, context) || pickerReads(b, pad.context) ||
                         pickerReads(b, context)))
        pad.ignored |= b;
    if (context == InputContext::NameEntry) {
      // Every name starts from A, shown at once to a player who came with the pad.
      pad.picker = LetterPicker{};
      pad.picker.shown = pad.padLast;
    }
    pad.context = context;
  }
  pad.ignored &= down & ~pressed;  // released (or pressed afresh): live again
  const uint32_t live = down & ~pad.ignored;
  const uint32_t fresh = pressed & ~pad.ignored;
  if (fresh) pad.padLast = true;

  for (uint32_t b = 1; b & PadButton::All; b <<= 1)
    if (live & b) out.keys |= padKeysFor(b, context);
  if (context == InputContext::NameEntry) out.typed = pickerFrame(pad.picker, pickerBits(live), pickerBits(fresh));
  return out;
}

void padKeyboardUsed(PadInput& pad) {
  pad.padLast = false;
  pad.picker.shown = false;
}

char padPickedLetter(const PadInput& pad) {
  return pad.context == InputContext::NameEntry && pad.picker.shown ? pad.picker.letter : 0;
}

uint32_t stickButtons(double x, double y) {
  uint32_t b = 0;
  if (x <= -kStickDeadZone) b |= PadButton::Left;
  if (x >= kStickDeadZone) b |= PadButton::Right;
  if (y <= -kStickDeadZone) b |= PadButton::Up;
  if (y >= kStickDeadZone) b |= PadButton::Down;
  return b;
}
