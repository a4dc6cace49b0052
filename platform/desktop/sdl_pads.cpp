// SdlHost's pads: game controllers plugged in and out, their buttons (by SDL's numbers,
// which the player's controls bind) and left stick (as PadButton direction bits); what
// they hold is platform/controls.cpp's and platform/pad_input.cpp's.
#include "platform/desktop/sdl_host.h"

#include <SDL.h>

#include <algorithm>

namespace {

// A button as its bit of the mask the controls read.
uint32_t padButtonBit(int sdlButton) { return sdlButton >= 0 && sdlButton < kPadButtons ? 1u << sdlButton : 0; }

double stickTravel(Sint16 axis) { return axis / 32767.0; }

uint32_t padButtonsOf(SDL_GameController* c) {
  uint32_t bits = 0;
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
    if (SDL_GameControllerGetButton(c, static_cast<SDL_GameControllerButton>(b))) bits |= padButtonBit(b);
  return bits;
}

uint32_t stickOf(SDL_GameController* c) {
  return stickButtons(stickTravel(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX)),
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
    case SDL_CONTROLLERBUTTONDOWN:
      padTapped |= padButtonBit(e.cbutton.button);
      controlsButtonDown(controls, e.cbutton.button);
      break;
    case SDL_CONTROLLERAXISMOTION: {
      // A flick of the stick between two frames still counts once, as a tapped key does.
      const double travel = stickTravel(e.caxis.value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickTapped |= stickButtons(travel, 0);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stickTapped |= stickButtons(0, travel);
      break;
    }
    default: break;
  }
}

uint32_t SdlHost::padsDown(uint32_t& stick) const {
  uint32_t bits = 0;
  stick = 0;
  for (int32_t id : padIds)
    if (SDL_GameController* c = SDL_GameControllerFromInstanceID(id)) {
      bits |= padButtonsOf(c);
      stick |= stickOf(c);
    }
  return bits;
}
