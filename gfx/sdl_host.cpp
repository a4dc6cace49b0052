#include "gfx/sdl_host.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <signal.h>
#if defined(SDL_VIDEO_DRIVER_X11) && defined(ZEPHALOX_HAVE_X11)
#define ZEPHALOX_ASK_X11 1
#include <X11/Xlib.h>
#endif

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "gfx/quiet_stderr.h"

namespace {

constexpr int kPageW = 640, kPageH = 480;
// Like a keyboard buffer: characters nobody reads (a whole game long) stop piling up.
constexpr size_t kTypedMax = 32;

// Our choice of render driver when the caller names none (see openScreen).
constexpr const char* kDefaultDriver = "software";

// SDL scancode -> PC set-1 code. Extended keys (arrows, keypad Enter, right-hand
// modifiers) give their base code, as the game only ever sees one byte.
struct KeyMap {
  SDL_Scancode sdl;
  uint8_t code;
};
constexpr KeyMap kKeyMap[] = {
    {SDL_SCANCODE_ESCAPE, 1},
    {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_2, 3}, {SDL_SCANCODE_3, 4}, {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6}, {SDL_SCANCODE_6, 7}, {SDL_SCANCODE_7, 8}, {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10}, {SDL_SCANCODE_0, 11}, {SDL_SCANCODE_MINUS, 12}, {SDL_SCANCODE_EQUALS, 13},
    {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16}, {SDL_SCANCODE_W, 17}, {SDL_SCANCODE_E, 18}, {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20}, {SDL_SCANCODE_Y, 21}, {SDL_SCANCODE_U, 22}, {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24}, {SDL_SCANCODE_P, 25}, {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27}, {SDL_SCANCODE_RETURN, 28}, {SDL_SCANCODE_LCTRL, 29},
    {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_S, 31}, {SDL_SCANCODE_D, 32}, {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34}, {SDL_SCANCODE_H, 35}, {SDL_SCANCODE_J, 36}, {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38}, {SDL_SCANCODE_SEMICOLON, 39}, {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41}, {SDL_SCANCODE_LSHIFT, 42}, {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_Z, 44}, {SDL_SCANCODE_X, 45}, {SDL_SCANCODE_C, 46}, {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48}, {SDL_SCANCODE_N, 49}, {SDL_SCANCODE_M, 50}, {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52}, {SDL_SCANCODE_SLASH, 53}, {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_LALT, 56}, {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, 59}, {SDL_SCANCODE_F2, 60}, {SDL_SCANCODE_F3, 61}, {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63}, {SDL_SCANCODE_F6, 64}, {SDL_SCANCODE_F7, 65}, {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67}, {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69}, {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_8, 72}, {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74}, {SDL_SCANCODE_KP_4, 75}, {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77}, {SDL_SCANCODE_KP_PLUS, 78}, {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_KP_3, 81}, {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83}, {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_F11, 87}, {SDL_SCANCODE_F12, 88},
    // Extended keys.
    {SDL_SCANCODE_KP_ENTER, 28}, {SDL_SCANCODE_RCTRL, 29}, {SDL_SCANCODE_KP_DIVIDE, 53},
    {SDL_SCANCODE_PRINTSCREEN, 55}, {SDL_SCANCODE_RALT, 56}, {SDL_SCANCODE_HOME, 71},
    {SDL_SCANCODE_UP, 72}, {SDL_SCANCODE_PAGEUP, 73}, {SDL_SCANCODE_LEFT, 75},
    {SDL_SCANCODE_RIGHT, 77}, {SDL_SCANCODE_END, 79}, {SDL_SCANCODE_DOWN, 80},
    {SDL_SCANCODE_PAGEDOWN, 81}, {SDL_SCANCODE_INSERT, 82}, {SDL_SCANCODE_DELETE, 83},
    {SDL_SCANCODE_LGUI, 91}, {SDL_SCANCODE_RGUI, 92}, {SDL_SCANCODE_APPLICATION, 93},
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
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL:
    case SDLK_LALT: case SDLK_RALT: case SDLK_LGUI: case SDLK_RGUI:
    case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR: case SDLK_SCROLLLOCK: case SDLK_MODE:
      return true;
    default:
      return false;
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

}  // namespace

int SdlHost::setOneCode(int sdlScancode) {
  if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return 0;
  return scancodeTable().code[sdlScancode];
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

// SDL's own log, should it say anything, in the program's form: one line, "zephalox: ".
void logOneLine(void*, int, SDL_LogPriority, const char* message) {
  std::string line = message ? message : "";
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  std::fprintf(stderr, "zephalox: %s\n", line.c_str());
}

}  // namespace

SdlHost::SdlHost(const char* renderDriver) : wantedDriver(renderDriver ? renderDriver : kDefaultDriver) {
  SDL_LogSetOutputFunction(logOneLine, nullptr);
  catchHangUp();
}

SdlHost::~SdlHost() {
  closeScreen();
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
}

bool SdlHost::openScreen(bool fullScreen) {
  if (window) return switchMode(fullScreen);  // keeps window, renderer and texture
  if (!videoUp) {
    // Only video here: the sound device starts audio itself. The drivers SDL probes on
    // the way may complain on stderr; the program says what matters in its own line.
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    videoUp = true;
  }
  // With no display SDL quietly falls back to an invisible window; that is no window.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoUp = false;
    return false;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window = SDL_CreateWindow("ZEPHALOX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kPageW, kPageH, flags);
  if (!window) return false;

  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // The software renderer draws into the window surface; SDL would otherwise hand that
  // surface to an OpenGL texture and upload it again every frame.
  if (wantedDriver == "software") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  int index = -1;
  for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && wantedDriver == info.name) index = i;
  }
  // No vsync: the frame clock paces by sleeping.
  renderer = SDL_CreateRenderer(window, index, 0);
  if (!renderer && index >= 0) renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer) {
    // The software renderer stretches a texture fast only when it has the window's own
    // 32-bit format; RGB565 would take SDL's per-pixel path on every scaled frame.
    textureFormat = SDL_PIXELFORMAT_RGB565;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && std::strcmp(info.name, "software") == 0) {
      const Uint32 windowFormat = SDL_GetWindowPixelFormat(window);
      if (SDL_BYTESPERPIXEL(windowFormat) == 4 && !SDL_ISPIXELFORMAT_INDEXED(windowFormat)) textureFormat = windowFormat;
    }
    texture = SDL_CreateTexture(renderer, textureFormat, SDL_TEXTUREACCESS_STREAMING, kPageW, kPageH);
  }
  if (!texture) {
    closeScreen();
    return false;
  }
  SDL_RenderSetLogicalSize(renderer, kPageW, kPageH);
  fitScale();
  if (cursorHidden) SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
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
    if (x <= display.x && y <= display.y && x + a.width >= display.x + display.w && y + a.height >= display.y + display.h)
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

void SdlHost::present(const uint16_t* pixels, int pitchBytes) {
  if (!texture || !pixels) return;
  if (textureFormat == SDL_PIXELFORMAT_RGB565) {
    SDL_UpdateTexture(texture, nullptr, pixels, pitchBytes);
  } else {
    void* dst = nullptr;
    int dstPitch = 0;
    if (SDL_LockTexture(texture, nullptr, &dst, &dstPitch) != 0) return;
    SDL_ConvertPixels(kPageW, kPageH, SDL_PIXELFORMAT_RGB565, pixels, pitchBytes, textureFormat, dst, dstPitch);
    SDL_UnlockTexture(texture);
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

void SdlHost::pumpEvents() {
  latched.fill(false);
  if (hangUpSeen) closed = true;
  if (!videoUp) return;
  SDL_PumpEvents();
  SDL_Event e;
  const auto queue = [this](std::string c) {
    if (typed.size() < kTypedMax) typed.push_back(std::move(c));
  };
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        closed = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) fitScale();
        break;
      case SDL_KEYDOWN: {
        const int code = setOneCode(e.key.keysym.scancode);
        // SDL's own repeats are ignored for held keys: the game repeats by itself.
        if (code != 0 && e.key.repeat == 0) latched[code] = true;
        std::string text = keyDownText(e.key.keysym.sym, e.key.keysym.scancode, (SDL_GetModState() & KMOD_NUM) != 0);
        if (!text.empty()) queue(std::move(text));
        break;
      }
      case SDL_TEXTINPUT:
        // Printable ASCII only; the game's font has nothing else.
        for (const char* p = e.text.text; *p; ++p) {
          const unsigned char c = static_cast<unsigned char>(*p);
          if (c >= 32 && c < 127) queue(std::string(1, static_cast<char>(c)));
        }
        break;
      default:
        break;
    }
  }
  const Uint8* state = SDL_GetKeyboardState(nullptr);
  held.fill(false);
  for (const KeyMap& k : kKeyMap)
    if (state[k.sdl]) held[k.code] = true;
  // A tap shorter than a frame is down and up again between two pumps: still seen once.
  for (int c = 0; c < 256; ++c)
    if (latched[c]) held[c] = true;
}

bool SdlHost::keyHeld(int scanCode) const {
  return scanCode >= 0 && scanCode < 256 && held[scanCode];
}

std::string SdlHost::typedKey() {
  if (typed.empty()) return "";
  std::string c = typed.front();
  typed.pop_front();
  return c;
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

std::string SdlHost::rendererName() const {
  SDL_RendererInfo info;
  if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0) return "";
  return info.name;
}
