// SdlHost's pads: game controllers plugged in and out, their buttons and left stick as
// PadButton bits (what they hold is platform/pad_input.cpp's).
#include "platform/desktop/sdl_host.h"

#include <SDL.h>

#include <algorithm>

namespace {

// A standard pad's buttons the game uses, by SDL's names for them.
uint32_t padButtonBit(int sdlButton) {
  switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::Right;
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    default: return 0;
  }
}

double stickTravel(Sint16 axis) { return axis / 32767.0; }

uint32_t padButtonsOf(SDL_GameController* c) {
  uint32_t bits = 0;
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
    if (SDL_GameControllerGetButton(c, static_cast<SDL_GameControllerButton>(b))) bits |= padButtonBit(b);
  return bits | stickButtons(stickTravel(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX)),
                             stickTravel(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY)));
}

}  // namespace

void SdlHost::onPadEvent(const void* event) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(event);
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);  // a device index here
      if (!c) break;
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      if (std::find(padIds.begin(), padIds.end(), id) == padIds.end())
        padIds.push_back(id);
      else
        SDL_GameControllerClose(c);  // told twice; SDL counts each open
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {  // an instance id here
      const auto it = std::find(padIds.begin(), padIds.end(), e.cdevice.which);
      if (it == padIds.end()) break;
      if (SDL_GameController* c = SDL_GameControllerFromInstanceID(*it)) SDL_GameControllerClose(c);
      padIds.erase(it);
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN: padTapped |= padButtonBit(e.cbutton.button); break;
    case SDL_CONTROLLERAXISMOTION: {
      // A flick of the stick between two frames still counts once, as a tapped key does.
      const double travel = stickTravel(e.caxis.value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) padTapped |= stickButtons(travel, 0);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) padTapped |= stickButtons(0, travel);
      break;
    }
    default: break;
  }
}

uint32_t SdlHost::padsDown() const {
  uint32_t bits = 0;
  for (int32_t id : padIds)
    if (SDL_GameController* c = SDL_GameControllerFromInstanceID(id)) bits |= padButtonsOf(c);
  return bits;
}
