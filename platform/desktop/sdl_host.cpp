// SdlHost's life and clock: SDL's log in the program's form, the start and the end, the
// timer and the sleep between frames. The rest of the host, by concern: the window
// (sdl_window.cpp), full screen (sdl_full_screen.cpp), presenting a page
// (sdl_present.cpp), the keyboard and the pump (sdl_input.cpp), pads (sdl_pads.cpp), the
// process (sdl_process.cpp).
#include "platform/desktop/sdl_host.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/desktop/sdl_host_parts.h"

namespace {

// SDL's own log, should it say anything, in the program's form: one line, signed with
// the program's name (the host's sign).
void logOneLine(void* sign, int, SDL_LogPriority, const char* message) {
  std::string line = message ? message : "";
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  std::fprintf(stderr, "%s: %s\n", static_cast<const std::string*>(sign)->c_str(), line.c_str());
}

// The desktop entry's name for the game: the window's X class and Wayland app id carry
// it, so a dock ties the window to its launcher.
constexpr const char* kAppId = "org.zephalox.Zephalox";

}  // namespace

SdlHost::SdlHost(const char* renderDriver, const char* programName)
    : wantedDriver(renderDriver ? renderDriver : ""), sign(programName ? programName : "zephalox") {
  SDL_LogOutputFunction previous = nullptr;
  SDL_LogGetOutputFunction(&previous, &previousLogData);
  previousLog = reinterpret_cast<void (*)()>(previous);
  SDL_LogSetOutputFunction(logOneLine, &sign);
  // SDL reads these when its video starts; a player's own choice stays.
  setenv("SDL_VIDEO_X11_WMCLASS", kAppId, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
  catchHangUp();
}

SdlHost::~SdlHost() {
  closeScreen();
  for (int32_t id : padIds)
    if (SDL_GameController* c = SDL_GameControllerFromInstanceID(id)) SDL_GameControllerClose(c);
  if (padsUp) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last one out also lets SDL release what it keeps beyond its subsystems (D-Bus).
  if (videoUp && SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  // SDL's log must not go on writing with this host's sign once it is gone. Left alone
  // when someone took the log after this host did.
  SDL_LogOutputFunction now = nullptr;
  void* nowData = nullptr;
  SDL_LogGetOutputFunction(&now, &nowData);
  if (now == logOneLine && nowData == &sign)
    SDL_LogSetOutputFunction(reinterpret_cast<SDL_LogOutputFunction>(previousLog), previousLogData);
}

double SdlHost::timerSeconds() {
  static const double perSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  return static_cast<double>(SDL_GetPerformanceCounter()) / perSecond;
}

void SdlHost::sleepMs(int ms, bool wakeOnKey) {
  if (ms <= 0) return;
  if (!wakeOnKey || !videoUp) {
    SDL_Delay(static_cast<Uint32>(ms));
    return;
  }
  // The events stay queued for the next pump; peeking only decides to wake.
  for (int i = 0; i < ms; ++i) {
    SDL_PumpEvents();
    if (hangUpArrived() || SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) > 0 ||
        SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) > 0 ||
        SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0)
      return;
    SDL_Delay(1);
  }
}
