// SdlHost's input: one pump of SDL's events a frame, the keyboard's held keys (set-1
// codes) and typed characters; the pads' own events are in sdl_pads.cpp.
#include "platform/desktop/sdl_host.h"

#include <SDL.h>

#include <array>
#include <string>
#include <utility>

#include "platform/desktop/sdl_host_parts.h"
#include "platform/key_input.h"

namespace {

// SDL scancode -> PC set-1 code, from the table both hosts share.
struct KeyMap {
  SDL_Scancode sdl;
  uint8_t code;
};
constexpr KeyMap kKeyMap[] = {
#define ZX_KEY(sdlName, webCode, setOne) {SDL_SCANCODE_##sdlName, setOne},
#include "platform/key_codes.inc"
#undef ZX_KEY
};

struct ScancodeTable {
  std::array<uint8_t, SDL_NUM_SCANCODES> code{};
  ScancodeTable() {
    for (const KeyMap& k : kKeyMap) code[k.sdl] = k.code;
  }
};
const ScancodeTable& scancodeTable() {
  static const ScancodeTable table;
  return table;
}

bool isModifierOrLock(SDL_Keycode k) {
  switch (k) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
    case SDLK_MODE: return true;
    default: return false;
  }
}

bool isKeypadOperator(SDL_Keycode k) {
  return k == SDLK_KP_PLUS || k == SDLK_KP_MINUS || k == SDLK_KP_MULTIPLY || k == SDLK_KP_DIVIDE;
}

bool isKeypadDigitOrPoint(SDL_Scancode s) {
  return (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_0) || s == SDL_SCANCODE_KP_PERIOD;
}

bool isAltEnter(const SDL_Keysym& k) {
  return (k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER) && (k.mod & KMOD_ALT);
}

}  // namespace

int SdlHost::setOneCode(int sdlScancode) {
  if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return 0;
  return scancodeTable().code[sdlScancode];
}

int SdlHost::setOneCodeByLabel(int sdlScancode, int sdlKeycode) {
  // Only keys typing a letter move; a layout without Latin letters keeps the places.
  if (setOneCode(sdlScancode) != 0 && sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z)
    return setOneCode(SDL_SCANCODE_A + (sdlKeycode - SDLK_a));
  return setOneCode(sdlScancode);
}

std::string SdlHost::keyDownText(int sdlKeycode, int sdlScancode, bool numLock) {
  const SDL_Keycode k = sdlKeycode;
  const int code = setOneCode(sdlScancode);
  if (k == SDLK_BACKSPACE) return "\x08";
  if (k == SDLK_RETURN || k == SDLK_KP_ENTER) return "\r";
  if (k == SDLK_TAB) return "\t";
  if (k == SDLK_ESCAPE) return "\x1b";
  // The keypad's operators, and its digits and point under Num Lock, type their
  // character through text input.
  if (isKeypadOperator(k)) return "";
  if (isKeypadDigitOrPoint(static_cast<SDL_Scancode>(sdlScancode)) && numLock) return "";
  // No character (arrows, function keys, Delete, ...): 255, then the key's code. Delete's
  // keycode is the DEL control code, which no text input brings.
  const bool noCharacter = ((k & SDLK_SCANCODE_MASK) && !isModifierOrLock(k)) || k == SDLK_DELETE;
  if (code != 0 && noCharacter) return std::string{static_cast<char>(255), static_cast<char>(code)};
  return "";
}

void SdlHost::onKeyDown(const void* keyEvent) {
  const SDL_KeyboardEvent& key = *static_cast<const SDL_KeyboardEvent*>(keyEvent);
  const SDL_Scancode sc = key.keysym.scancode;
  // F11 and Alt+Enter switch the screen mode; the keys never reach the game, not even
  // as held keys while they stay down.
  if (sc == SDL_SCANCODE_F11 || isAltEnter(key.keysym)) {
    if (key.repeat == 0) toggleAsked = true;
    if (sc >= 0 && sc < static_cast<int>(swallowed.size())) swallowed[sc] = true;
    return;
  }
  if (sc >= 0 && sc < static_cast<int>(swallowed.size()) && swallowed[sc]) return;
  padKeyboardUsed(pad);
  const int code = setOneCodeByLabel(sc, key.keysym.sym);
  // SDL's own repeats are ignored for held keys: the game repeats by itself.
  if (code != 0 && key.repeat == 0) {
    latched[code] = true;
    controlsKeyDown(controls, code);
  }
  std::string text = keyDownText(key.keysym.sym, sc, (SDL_GetModState() & KMOD_NUM) != 0);
  if (!text.empty()) typeKey(keys, std::move(text));
}

void SdlHost::pumpEvents() {
  latched.fill(false);
  if (hangUpArrived()) closed = true;
  if (!videoUp) return;
  // One pump a frame: SDL_PollEvent would ask the X server again for every event.
  SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    switch (e.type) {
      case SDL_QUIT: closed = true; break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: closed = true; break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            fitScale();
            forgetShown();
            break;
          case SDL_WINDOWEVENT_EXPOSED: forgetShown(); break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN: focusLost = true; break;
          default: break;
        }
        break;
      case SDL_KEYDOWN: onKeyDown(&e.key); break;
      case SDL_KEYUP:
        if (e.key.keysym.scancode >= 0 && e.key.keysym.scancode < static_cast<int>(swallowed.size()))
          swallowed[e.key.keysym.scancode] = false;
        break;
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERAXISMOTION: onPadEvent(&e); break;
      case SDL_TEXTINPUT:
        // Printable ASCII only; the game's font has nothing else.
        for (const char* p = e.text.text; *p; ++p) {
          const unsigned char c = static_cast<unsigned char>(*p);
          if (c >= 32 && c < 127) typeKey(keys, std::string(1, static_cast<char>(c)));
        }
        break;
      default: break;
    }
  }
  const Uint8* state = SDL_GetKeyboardState(nullptr);
  std::array<uint8_t, 256> raw{};
  for (const KeyMap& k : kKeyMap)
    if (state[k.sdl] && !swallowed[k.sdl]) raw[setOneCodeByLabel(k.sdl, SDL_GetKeyFromScancode(k.sdl))] = 1;
  // A tap shorter than a frame is down and up again between two pumps: still seen once.
  for (int c = 0; c < 256; ++c)
    if (latched[c]) raw[c] = 1;
  // The player's keys stand in for the ones the game reads.
  controlledKeys(controls, context, raw, keys.held);

  // The pads hold keys as the keyboard does, through the player's buttons; name entry's
  // picker types.
  uint32_t stick = 0;
  const uint32_t down = padsDown(stick);
  addPads(keys, pad, context, controlledPadButtons(controls, context, down, stick),
          controlledPadButtons(controls, context, padTapped, stickTapped));
  padTapped = 0;
  stickTapped = 0;
}

bool SdlHost::keyHeld(int scanCode) const { return keyInputHeld(keys, scanCode); }

std::string SdlHost::typedKey() { return takeTypedKey(keys); }

bool SdlHost::takeFullScreenToggle() { return std::exchange(toggleAsked, false); }

bool SdlHost::takeFocusLost() { return std::exchange(focusLost, false); }

void SdlHost::setTextInput(bool on) {
  textInput = on;
  if (!videoUp) return;
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}
