// A pad's buttons as the keys a keyboard gives, chosen by what the screen in front of the
// player reads. Shared by the desktop and the browser host, which only say which buttons
// are down; the game itself never hears of pads.
#pragma once
#include <bitset>
#include <cstdint>
#include <string>
#include "gfx/host.h"
#include "platform/letter_picker.h"

// The buttons the game uses, as bits (a standard pad's D-pad, A, B, Start and Back; the
// left stick comes as the D-pad). Several pads together give the union of their bits. The
// player's controls (platform/controls.h) say which real buttons stand for them.
namespace PadButton {
constexpr uint32_t Up = 1, Down = 2, Left = 4, Right = 8, A = 16, B = 32, Start = 64, Back = 128;
constexpr uint32_t All = 255;
}  // namespace PadButton

// How far a stick must lean (of its full travel) to count as a direction.
constexpr double kStickDeadZone = 0.5;

// The pads' side of a host, kept from frame to frame.
struct PadInput {
  InputContext context = InputContext::Menu;
  uint32_t previous = 0;  // buttons down in the frame before
  uint32_t ignored = 0;   // held into a screen where they mean something else: dead until released
  bool padLast = false;   // the pads, not the keyboard, were used last
  LetterPicker picker;
};

// What one frame's buttons give the game.
struct PadFrame {
  std::bitset<256> keys;  // set-1 codes held
  std::string typed;      // name entry's picker: letters and "\x08", one character each
};

// The set-1 codes the button (one PadButton bit) holds in context: none in name entry,
// where the picker reads the pad instead (Start is Enter there).
std::bitset<256> padKeysFor(uint32_t button, InputContext context);
// One frame in context: down are the buttons down now, tapped those seen going down since the
// frame before even if up again (a tap shorter than a frame counts once; 0 where only the
// state can be read).
PadFrame padFrame(PadInput& pad, InputContext context, uint32_t down, uint32_t tapped);
// A key went down on the keyboard: name entry hides the picker again.
void padKeyboardUsed(PadInput& pad);
// The letter name entry shows where the next letter goes, 0 when it shows none.
char padPickedLetter(const PadInput& pad);
// The direction bits a stick leaning by (x, y) gives, each from -1 to 1 (y down).
uint32_t stickButtons(double x, double y);
