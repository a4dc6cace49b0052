// SdlHost's full screen and back: the window manager's full screen where there is one,
// else a borderless window over the display of our own.
#include "platform/desktop/sdl_host.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11) && defined(ZEPHALOX_HAVE_X11)
#define ZEPHALOX_ASK_X11 1
#include <X11/Xlib.h>
#endif

namespace {

// Whether the window as the X server has it (not as SDL believes it) covers the display.
// SDL's desktop full screen asks the window manager for it; with none running, the window
// keeps its size while SDL draws as if it had the display's. The answer may take the
// window manager a few frames; the wait ends as soon as it is there.
bool windowCoversDisplay(SDL_Window* window, const SDL_Rect& display) {
#if defined(ZEPHALOX_ASK_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* dpy = info.info.x11.display;
  const Window xwin = info.info.x11.window;
  for (int waited = 0; waited <= 300; waited += 10) {
    SDL_PumpEvents();  // what arrives stays queued for the next pump
    XSync(dpy, False);
    XWindowAttributes a;
    int x = 0, y = 0;
    Window child;
    if (!XGetWindowAttributes(dpy, xwin, &a) || !XTranslateCoordinates(dpy, xwin, a.root, 0, 0, &x, &y, &child))
      return true;
    if (x <= display.x && y <= display.y && x + a.width >= display.x + display.w &&
        y + a.height >= display.y + display.h)
      return true;
    SDL_Delay(10);
  }
  return false;
#else
  (void)window;
  (void)display;
  return true;
#endif
}

}  // namespace

bool SdlHost::switchMode(bool fullScreen) {
  if (fullScreen) {
    if (ownFullScreen || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)) return true;
    SDL_GetWindowPosition(window, &windowedRect.x, &windowedRect.y);
    SDL_GetWindowSize(window, &windowedRect.w, &windowedRect.h);
    SDL_Rect display;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) != 0) return false;
    if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    if (!windowCoversDisplay(window, display)) {
      // No window manager made it full screen: a borderless window over the display
      // of our own, which shows the whole page where the other showed a corner of it.
      SDL_SetWindowFullscreen(window, 0);
      SDL_SetWindowBordered(window, SDL_FALSE);
      SDL_SetWindowPosition(window, display.x, display.y);
      SDL_SetWindowSize(window, display.w, display.h);
      ownFullScreen = true;
    }
  } else if (ownFullScreen) {
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, windowedRect.w, windowedRect.h);
    SDL_SetWindowPosition(window, windowedRect.x, windowedRect.y);
    ownFullScreen = false;
  } else if (SDL_SetWindowFullscreen(window, 0) != 0) {
    return false;
  }
  fitScale();
  return true;
}
