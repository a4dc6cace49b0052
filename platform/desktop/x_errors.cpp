#include "platform/desktop/x_errors.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11) && defined(ZEPHALOX_HAVE_X11)
#define ZEPHALOX_ASK_X11 1
#include <X11/Xlib.h>
#endif
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <utility>

namespace {
// Set and run on the game's thread only: Xlib calls its handlers from the call that met
// the error.
std::function<void()> lastSave;
}  // namespace

void setDisplayLostSave(std::function<void()> save) { lastSave = std::move(save); }

#if defined(ZEPHALOX_ASK_X11)
namespace {

// Xlib's handlers are plain functions with no room for state, and the connection is the
// process's one: the window they watch and the handler before ours are process-wide too.
std::atomic<unsigned long> watchedWindow{0};
std::atomic<XErrorHandler> previousHandler{nullptr};
// The line, made before the handlers go in: a handler may not build strings.
char lostLine[80] = "zephalox: lost the display\n";
std::atomic<size_t> lostLineLength{27};

[[noreturn]] void lostTheDisplay() {
  // The row being named is saved first, as a closed window would save it; taken out
  // first, so that nothing it meets can run it twice.
  if (std::function<void()> save = std::exchange(lastSave, nullptr)) save();
  // Straight to the descriptor and out: nothing that could wait on the dead connection
  // (atexit handlers, the sound thread) runs again.
  [[maybe_unused]] const ssize_t put = ::write(STDERR_FILENO, lostLine, lostLineLength.load());
  ::_exit(1);
}

int onIoError(Display*) { lostTheDisplay(); }

int onError(Display* display, XErrorEvent* error) {
  const unsigned long window = watchedWindow.load();
  if (window != 0 && error->resourceid == window) lostTheDisplay();
  const XErrorHandler before = previousHandler.load();
  return before ? before(display, error) : 0;
}

}  // namespace

void watchDisplay(SDL_Window* window, const std::string& programName) {
  const std::string line = programName + ": lost the display\n";
  if (line.size() < sizeof lostLine) {
    std::memcpy(lostLine, line.data(), line.size());
    lostLineLength = line.size();
  }
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  watchedWindow = info.info.x11.window;
  XSetIOErrorHandler(onIoError);
  const XErrorHandler before = XSetErrorHandler(onError);
  if (before != onError) previousHandler = before;
}
#else
void watchDisplay(SDL_Window*, const std::string&) {}
#endif
