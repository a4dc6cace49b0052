// SdlHost's window: opening it (and choosing how pages reach it), its icon and cursor,
// and the message box of a fatal error; full screen is in sdl_full_screen.cpp.
#include "platform/desktop/sdl_host.h"

#include <SDL.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "platform/desktop/quiet_stderr.h"
#include "platform/desktop/sdl_host_parts.h"
#include "platform/desktop/x_errors.h"

namespace {

// GL_RENDERER strings of drivers that draw with the CPU: a renderer on them would only
// add an upload to the work the window surface path does anyway.
bool isSoftwareGl(const char* name) {
  if (name == nullptr) return true;
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "swrast"})
    if (std::strstr(name, soft) != nullptr) return true;
  return false;
}

// Asks the GL driver, through a hidden window of its own, whether a real GPU is behind it.
// Without a GPU device node there is none to find, and the question is not asked: Mesa's
// software driver, once loaded, stays mapped (some 60 MB) for the rest of the run.
bool glHasRealGpu() {
  struct stat st {};
  if (::stat("/dev/dri", &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!probe) return false;
  bool real = false;
  if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    if (auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
      real = !isSoftwareGl(reinterpret_cast<const char*>(getString(kGlRenderer)));
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(probe);
  return real;
}

// With no display SDL quietly falls back to an invisible window; that is no window.
bool isRealDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// The text broken at spaces into lines of about `width` characters (a longer word, such
// as a path, keeps a line of its own): a message box draws each line as it is given.
std::string wrapped(const std::string& text, size_t width) {
  std::string out, line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  return out + line;
}

}  // namespace

int SdlHost::firstWindowScale(int usableW, int usableH) {
  const int scale = std::min(usableW * 9 / 10 / kPageW, usableH * 9 / 10 / kPageH);
  return std::max(scale, 1);
}

std::vector<std::string> SdlHost::presentOrder(const std::string& want, const std::vector<std::string>& drivers) {
  std::vector<std::string> order;
  auto add = [&order](const std::string& path) {
    if (std::find(order.begin(), order.end(), path) == order.end()) order.push_back(path);
  };
  const bool knownDriver = std::find(drivers.begin(), drivers.end(), want) != drivers.end();
  if (want != "software" && knownDriver) add(want);
  add("surface");
  for (const std::string& d : drivers)
    if (d == "software") add(d);
  for (const std::string& d : drivers) add(d);
  return order;
}

void SdlHost::closeScreen() {
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
  lastSurface = nullptr;
}

bool SdlHost::failScreen() {
  const char* error = SDL_GetError();
  screenTrouble = error ? error : "";
  // Short of memory, SDL says only that; the program's own line says it plainly. A library
  // that could not be mapped into the address space (an address-space limit) is short of
  // memory too, not a display problem.
  for (const char* shortOfMemory : {"Out of memory", "failed to map segment", "Cannot allocate memory"})
    if (screenTrouble.find(shortOfMemory) != std::string::npos) throw std::bad_alloc();
  return false;
}

std::string SdlHost::screenFailure() const {
  // With no display named at all, the old line says what to do about it.
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) return "";
  return screenTrouble;
}

bool SdlHost::openScreen(bool fullScreen) {
  if (window) {
    // Switching modes keeps the window and whatever presents into it.
    forgetShown();
    return switchMode(fullScreen);
  }
  if (!videoUp) {
    // Only video here: the sound device starts audio itself. The drivers SDL probes on
    // the way may complain on stderr; the program says what matters in its own line.
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return failScreen();
    videoUp = true;
    // Pads are welcome, not needed: without them the keyboard plays alone. The pads
    // already plugged in arrive as device events with the first pump.
    padsUp = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  }
  if (!isRealDisplay()) {
    if (padsUp) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    padsUp = false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoUp = false;
    return false;
  }

  // Which path first: the caller's, else SDL's own render-driver hint, else a renderer
  // only where a real GPU does the scaling.
  std::string want = wantedDriver;
  if (want.empty()) {
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (hint && *hint) want = hint;
  }
  if (want.empty()) want = glHasRealGpu() ? "opengl" : "software";
  // The window surface stays in our own memory; SDL would otherwise back it with an
  // OpenGL texture and upload it again every frame.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

  // The first window: the largest whole multiple of the page that leaves a tenth of the
  // desktop free, so a large screen does not get a stamp.
  int scale = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) scale = firstWindowScale(usable.w, usable.h);
  Uint32 flags = SDL_WINDOW_RESIZABLE | (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window = SDL_CreateWindow("ZEPHALOX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kPageW * scale,
                            kPageH * scale, flags);
  if (!window) return failScreen();
  watchDisplay(window, sign);
  if (!icon.empty()) applyIcon();

  // A display the window surface cannot serve (a 30-bit visual: "Unknown window pixel
  // format") may still take a renderer: each path in turn until one works.
  std::vector<std::string> drivers;
  for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0) drivers.push_back(info.name);
  }
  bool shown = false;
  for (const std::string& path : presentOrder(want, drivers)) {
    if (path == "surface") {
      shown = SDL_GetWindowSurface(window) != nullptr;
    } else {
      const int index = static_cast<int>(std::find(drivers.begin(), drivers.end(), path) - drivers.begin());
      shown = openTexturePath(index);
      if (!shown) {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        texture = nullptr;
        renderer = nullptr;
      }
    }
    if (shown) break;
  }
  if (!shown) {
    closeScreen();
    return failScreen();
  }
  if (cursorHidden) SDL_ShowCursor(SDL_DISABLE);
  // SDL starts with text input on; only name entry wants it.
  if (textInput)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
  return true;
}

void SdlHost::setWindowSize(int w, int h) {
  if (!window) return;
  SDL_SetWindowSize(window, w, h);
  fitScale();
}

void SdlHost::hideMouseCursor() {
  cursorHidden = true;
  if (videoUp) SDL_ShowCursor(SDL_DISABLE);
}

void SdlHost::setWindowIcon(const std::vector<uint32_t>& argb, int size) {
  if (size <= 0 || argb.size() < static_cast<size_t>(size) * size) return;
  icon.assign(argb.begin(), argb.begin() + static_cast<long>(size) * size);
  iconSize = size;
  if (window) applyIcon();
}

void SdlHost::applyIcon() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), iconSize, iconSize, 32, iconSize * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
  if (!s) return;
  SDL_SetWindowIcon(window, s);
  SDL_FreeSurface(s);
}

void SdlHost::showFatalError(const std::string& line) {
  writeStderrLine(line);
  // Started from a desktop menu, the program has no terminal: a message box says it
  // there too. Without a display there is nobody to show one to.
  QuietStderr quiet;
  if (!videoUp) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    videoUp = true;
  }
  if (isRealDisplay()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "ZEPHALOX", wrapped(line, 60).c_str(), window);
}

void SdlHost::setDisplayLostSave(std::function<void()> save) { ::setDisplayLostSave(std::move(save)); }
