#include "platform/desktop/sdl_host.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <signal.h>
#if defined(SDL_VIDEO_DRIVER_X11) && defined(ZEPHALOX_HAVE_X11)
#define ZEPHALOX_ASK_X11 1
#include <X11/Xlib.h>
#endif

#include <sys/stat.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "platform/desktop/quiet_stderr.h"
#include "platform/desktop/x_errors.h"
#include "platform/pixel_convert.h"

namespace {

constexpr int kPageW = 640, kPageH = 480;
// Like a keyboard buffer: characters nobody reads (a whole game long) stop piling up.
constexpr size_t kTypedMax = 32;


// SDL scancode -> PC set-1 code. Extended keys (arrows, keypad Enter, right-hand
// modifiers) give their base code, as the game only ever sees one byte.
struct KeyMap {
  SDL_Scancode sdl;
  uint8_t code;
};
constexpr KeyMap kKeyMap[] = {
    {SDL_SCANCODE_ESCAPE, 1},
    {SDL_SCANCODE_1, 2},
    {SDL_SCANCODE_2, 3},
    {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},
    {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},
    {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},
    {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_U, 22},
    {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_LCTRL, 29},
    {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, 59},
    {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},
    {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},
    // Extended keys.
    {SDL_SCANCODE_KP_ENTER, 28},
    {SDL_SCANCODE_RCTRL, 29},
    {SDL_SCANCODE_KP_DIVIDE, 53},
    {SDL_SCANCODE_PRINTSCREEN, 55},
    {SDL_SCANCODE_RALT, 56},
    {SDL_SCANCODE_HOME, 71},
    {SDL_SCANCODE_UP, 72},
    {SDL_SCANCODE_PAGEUP, 73},
    {SDL_SCANCODE_LEFT, 75},
    {SDL_SCANCODE_RIGHT, 77},
    {SDL_SCANCODE_END, 79},
    {SDL_SCANCODE_DOWN, 80},
    {SDL_SCANCODE_PAGEDOWN, 81},
    {SDL_SCANCODE_INSERT, 82},
    {SDL_SCANCODE_DELETE, 83},
    {SDL_SCANCODE_LGUI, 91},
    {SDL_SCANCODE_RGUI, 92},
    {SDL_SCANCODE_APPLICATION, 93},
    // Pause has no set-1 code of its own: the last byte of its sequence (gfx/host.h).
    {SDL_SCANCODE_PAUSE, 0xC5},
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

// A closed terminal (SIGHUP) asks the game to quit, as SIGTERM does through SDL: the
// frame in progress, a save included, finishes and the program ends with status 0. A
// signal handler can only leave a flag, so this one is process-wide.
volatile std::sig_atomic_t hangUpSeen = 0;
void onHangUp(int) { hangUpSeen = 1; }

void catchHangUp() {
  struct sigaction now {};
  // Left alone when someone chose otherwise (nohup ignores it).
  if (sigaction(SIGHUP, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) return;
  struct sigaction mine {};
  mine.sa_handler = onHangUp;
  mine.sa_flags = SA_RESTART;
  sigemptyset(&mine.sa_mask);
  sigaction(SIGHUP, &mine, nullptr);
}

bool isKeypadOperator(SDL_Keycode k) {
  return k == SDLK_KP_PLUS || k == SDLK_KP_MINUS || k == SDLK_KP_MULTIPLY || k == SDLK_KP_DIVIDE;
}

bool isKeypadDigitOrPoint(SDL_Scancode s) {
  return (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_0) || s == SDL_SCANCODE_KP_PERIOD;
}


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

SdlHost::SdlHost(const char* renderDriver, const char* programName)
    : wantedDriver(renderDriver ? renderDriver : ""), sign(programName ? programName : "zephalox") {
  SDL_LogSetOutputFunction(logOneLine, &sign);
  // SDL reads these when its video starts; a player's own choice stays.
  setenv("SDL_VIDEO_X11_WMCLASS", kAppId, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
  catchHangUp();
}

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

SdlHost::~SdlHost() {
  closeScreen();
  for (int32_t id : padIds)
    if (SDL_GameController* c = SDL_GameControllerFromInstanceID(id)) SDL_GameControllerClose(c);
  if (padsUp) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last one out also lets SDL release what it keeps beyond its subsystems (D-Bus).
  if (videoUp && SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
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

void SdlHost::forgetShown() {
  lastSurface = nullptr;
  surfaceCurrent = false;
}

bool SdlHost::openTexturePath(int driverIndex) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // No vsync: the frame clock paces by sleeping.
  renderer = SDL_CreateRenderer(window, driverIndex, 0);
  if (!renderer) return false;
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kPageW, kPageH);
  if (!texture) return false;
  SDL_RenderSetLogicalSize(renderer, kPageW, kPageH);
  fitScale();
  return true;
}

void SdlHost::fitScale() {
  if (!window || !renderer) return;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  // Whole multiples keep pixels square and sharp; a window smaller than one page
  // is shrunk instead of cropped.
  SDL_RenderSetIntegerScale(renderer, (w >= kPageW && h >= kPageH) ? SDL_TRUE : SDL_FALSE);
}

void SdlHost::setWindowSize(int w, int h) {
  if (!window) return;
  SDL_SetWindowSize(window, w, h);
  fitScale();
}

void SdlHost::present(const uint16_t* pixels, int pitchBytes) { presentChanges(pixels, nullptr, pitchBytes); }

void SdlHost::presentChanges(const uint16_t* pixels, const uint16_t* previous, int pitchBytes) {
  if (!window || !pixels) return;
  // A minimised or hidden window shows nothing; the frames go on being paced.
  if (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) {
    forgetShown();
    return;
  }
  if (renderer)
    presentToTexture(pixels, pitchBytes);
  else
    presentToSurface(pixels, previous, pitchBytes);
}

void SdlHost::presentToTexture(const uint16_t* pixels, int pitchBytes) {
  void* dst = nullptr;
  int dstPitch = 0;
  if (SDL_LockTexture(texture, nullptr, &dst, &dstPitch) != 0) return;
  convertScaled565ToArgb(pixels, pitchBytes, kPageW, kPageH, static_cast<uint32_t*>(dst), dstPitch, 1);
  SDL_UnlockTexture(texture);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

// The page, converted and enlarged by a whole factor in one pass, lands in the middle of
// the window's own pixels; the black bars around it are drawn once per surface. When the
// surface still shows the page before, only what changed is converted and sent.
void SdlHost::presentToSurface(const uint16_t* pixels, const uint16_t* previous, int pitchBytes) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (!s || s->w <= 0 || s->h <= 0) return;
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  const bool xrgb = s->format->BytesPerPixel == 4 && s->format->Rmask == 0xFF0000u && s->format->Gmask == 0xFF00u &&
                    s->format->Bmask == 0xFFu;
  const PictureRect p = fitPicture(s->w, s->h, kPageW, kPageH);

  const bool fresh = s != lastSurface || s->w != lastW || s->h != lastH;
  if (fresh) {
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    lastSurface = s;
    lastW = s->w;
    lastH = s->h;
    surfaceCurrent = false;
  }
  uint8_t* base = static_cast<uint8_t*>(s->pixels);
  uint8_t* corner = base + static_cast<size_t>(p.y) * s->pitch + static_cast<size_t>(p.x) * s->format->BytesPerPixel;
  if (xrgb) {
    const bool changesOnly = surfaceCurrent && previous;
    const ChangedRows rows = convertPicture(pixels, changesOnly ? previous : nullptr, pitchBytes, kPageW, kPageH,
                                            reinterpret_cast<uint32_t*>(corner), s->pitch, p);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (!changesOnly) {
      SDL_UpdateWindowSurface(window);
    } else if (const WindowBand b = changedBand(p, rows); b.h > 0) {
      const SDL_Rect band{b.x, b.y, b.w, b.h};
      SDL_UpdateWindowSurfaceRects(window, &band, 1);
    }
  } else {
    // Some other screen format: ours first, then SDL's converter into the surface.
    oddFormat.resize(static_cast<size_t>(p.w) * p.h);
    convertPicture(pixels, nullptr, pitchBytes, kPageW, kPageH, oddFormat.data(), p.w * 4, p);
    SDL_ConvertPixels(p.w, p.h, SDL_PIXELFORMAT_ARGB8888, oddFormat.data(), p.w * 4, s->format->format, corner,
                      s->pitch);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_UpdateWindowSurface(window);
  }
  surfaceCurrent = true;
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
  if (code != 0 && key.repeat == 0) latched[code] = true;
  std::string text = keyDownText(key.keysym.sym, sc, (SDL_GetModState() & KMOD_NUM) != 0);
  if (!text.empty() && typed.size() < kTypedMax) typed.push_back(std::move(text));
}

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

void SdlHost::pumpEvents() {
  latched.fill(false);
  if (hangUpSeen) closed = true;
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
          if (c >= 32 && c < 127 && typed.size() < kTypedMax) typed.emplace_back(1, static_cast<char>(c));
        }
        break;
      default: break;
    }
  }
  const Uint8* state = SDL_GetKeyboardState(nullptr);
  held.fill(false);
  for (const KeyMap& k : kKeyMap)
    if (state[k.sdl] && !swallowed[k.sdl]) held[setOneCodeByLabel(k.sdl, SDL_GetKeyFromScancode(k.sdl))] = true;
  // A tap shorter than a frame is down and up again between two pumps: still seen once.
  for (int c = 0; c < 256; ++c)
    if (latched[c]) held[c] = true;

  // The pads hold keys as the keyboard does; name entry's picker types.
  const PadFrame fromPads = padFrame(pad, context, padsDown(), padTapped);
  padTapped = 0;
  for (int c = 0; c < 256; ++c)
    if (fromPads.keys[static_cast<size_t>(c)]) held[c] = true;
  for (char c : fromPads.typed)
    if (typed.size() < kTypedMax) typed.emplace_back(1, c);
}

bool SdlHost::keyHeld(int scanCode) const { return scanCode >= 0 && scanCode < 256 && held[scanCode]; }

std::string SdlHost::typedKey() {
  if (typed.empty()) return "";
  std::string c = typed.front();
  typed.pop_front();
  return c;
}

bool SdlHost::takeFullScreenToggle() { return std::exchange(toggleAsked, false); }

bool SdlHost::takeFocusLost() { return std::exchange(focusLost, false); }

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
    if (hangUpSeen || SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) > 0 ||
        SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) > 0 ||
        SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0)
      return;
    SDL_Delay(1);
  }
}

void SdlHost::hideMouseCursor() {
  cursorHidden = true;
  if (videoUp) SDL_ShowCursor(SDL_DISABLE);
}

void SdlHost::setTextInput(bool on) {
  textInput = on;
  if (!videoUp) return;
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

void SdlHost::startUpDone() {
#if defined(__GLIBC__)
  // The artwork build frees as much as it keeps; glibc holds on to it unless asked.
  malloc_trim(0);
#endif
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

std::string SdlHost::rendererName() const {
  if (!window) return "";
  SDL_RendererInfo info;
  if (!renderer) return "surface";
  if (SDL_GetRendererInfo(renderer, &info) != 0) return "";
  return info.name;
}

// ---- Files and folders ----------------------------------------------------------------

std::string SdlHost::programFolder() const {
  char* base = SDL_GetBasePath();  // with a trailing slash
  if (!base) return "";
  std::string folder = base;
  SDL_free(base);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string SdlHost::environmentValue(const std::string& name) const {
  const char* v = std::getenv(name.c_str());
  return v ? v : "";
}
