// The player's own controls: which keys and pad buttons mean each action, the presets,
// the controls file's text, and what the game hears from them. The game still reads its
// held keys by set-1 code: a bound key stands in for the action's default key here, in the
// hosts, so no rule ever sees a binding. Shared by the desktop and the browser host;
// device-free (the hosts give the names of keys and buttons their own library knows).
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "gfx/host.h"

// Pad buttons by SDL's GameController numbering (a 0, b 1, x 2, y 3, back 4, guide 5,
// start 6, leftstick 7, rightstick 8, leftshoulder 9, rightshoulder 10, dpup 11, dpdown 12,
// dpleft 13, dpright 14, misc1 15, paddle1-4 16-19, touchpad 20); a set of them is a
// mask of 1 << number. The browser's standard mapping is turned into these numbers.
constexpr int kPadButtons = 21;
constexpr int kPadBackButton = 4;

struct Controls {
  // Per action (ControlAction's order): set-1 codes as the host hears them (a letter by
  // its label), and pad buttons.
  std::array<std::vector<int>, kControlActions> keys;
  std::array<std::vector<int>, kControlActions> buttons;
  bool operator==(const Controls& o) const { return keys == o.keys && buttons == o.buttons; }
};

// Today's keys and buttons: the arrows, Enter, Esc, Y, N, P and Pause; the D-pad, A, B, Start.
Controls defaultControls();
// The preset's keys put in (Reset: the pad's buttons too); the rest stays.
void applyPreset(Controls& c, ControlsPreset preset);
// The key becomes the action's only key, taken from every other action read on the same
// screens (never doubled there). Yes and no are read only at a question, where no other
// action is: their keys and buttons may be another action's too (A is OK and yes).
void bindKey(Controls& c, ControlAction action, int code);
// The same for a pad button.
void bindButton(Controls& c, ControlAction action, int button);

// The file's name for an action ("left"); its pad line is "pad_" and the same.
const char* actionName(ControlAction action);
// SDL's name for the key of this set-1 code ("Left", "A", "Return"), "Comma" for the comma;
// "" for a code no key has a name for.
std::string keyName(int code);
// The set-1 code of a key named as keyName names it, any case; 0 when unknown.
int keyCodeOfName(const std::string& name);
// SDL's GameController name of a pad button ("dpleft"), "" out of range.
std::string padButtonName(int button);
// The button of such a name, any case; -1 when unknown.
int padButtonOfName(const std::string& name);

// How a host looks up the names in a controls file: a key's set-1 code (0: unknown) and a
// pad button (-1: unknown). The desktop asks SDL; the others use the two above.
struct ControlNames {
  std::function<int(const std::string&)> key = keyCodeOfName;
  std::function<int(const std::string&)> button = padButtonOfName;
};
// A line of a controls file that was ignored, and why, in the player's words.
struct DamagedLine {
  int number = 0;    // from 1
  std::string text;  // the line as it was (control characters shown as '?')
  std::string why;
};
// The controls a file's text gives: the defaults, then each good line (`left = Left, A`,
// `pad_left = dpleft`; blank lines, '#' and ';' comments and [sections] skipped) setting its
// action's keys or buttons, each taken from the others as bindKey does. damaged gets every
// other line.
Controls parseControls(const std::string& text, const ControlNames& names, std::vector<DamagedLine>& damaged);
// The file's text for the controls, one action a line, the keys before the pad's buttons.
std::string controlsText(const Controls& c);
// "Left, A": the names of the action's keys (pad: buttons), as the file writes them.
std::string controlNamesOf(const Controls& c, ControlAction action, bool pad);

// What a host keeps of the controls between pumps.
struct ControlsInput {
  Controls bound = defaultControls();
  bool listening = false;
  int heardKey = 0;      // set-1 code of the first key down while listening, 0 none
  int heardButton = -1;  // the first pad button down while listening, -1 none
};
// A key went down (not a repeat): kept while listening.
void controlsKeyDown(ControlsInput& in, int code);
// A pad button went down: kept while listening.
void controlsButtonDown(ControlsInput& in, int button);
// Starts (on) or stops listening for the next key or button, forgetting any heard before.
void listenForControls(ControlsInput& in, bool on);
// Host::takeBinding: binds what was heard to action; F1, Esc and the pad's Back cancel.
BindResult takeControlsBinding(ControlsInput& in, ControlAction action);
// The set-1 codes the game hears this frame from the keys held (raw, as heard): a bound
// key holds its action's code, an action's default key held alone holds nothing, any other
// key holds itself. Name entry hears the keys as they are (they type a name); the controls
// screen hears the default keys as well; nothing while listening.
void controlledKeys(const ControlsInput& in, InputContext context, const std::array<uint8_t, 256>& raw,
                    std::array<uint8_t, 256>& heard);
// The PadButton bits (platform/pad_input.h) the pad buttons down (a mask) stand for on this
// screen: each action's buttons give the role its default button has (left Left, turn Up,
// OK A, back B, pause Start; at a question yes A and no B); the pad's Back is Back; the
// stick's direction bits are added as they are. The controls screen takes the default
// buttons as well; nothing while listening.
uint32_t controlledPadButtons(const ControlsInput& in, InputContext context, uint32_t down, uint32_t stick);
