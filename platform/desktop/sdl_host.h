// The desktop host: an SDL2 window, keyboard, pads and clock, one .cpp file per concern
// (sdl_*.cpp). SDL is seen only by .cpp files of platform/desktop/ (this host's, the mixer's
// and x_errors.cpp); this header, like the folder's others, leaves it out, so a program sees
// only the seam.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "gfx/host.h"
#include "platform/controls.h"
#include "platform/key_input.h"
#include "platform/pad_input.h"
#include "platform/posix_file_store.h"
#include "platform/stderr_line.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

class SdlHost : public Host {
 public:
  // How a page reaches the screen: converted and scaled by us straight into SDL's window
  // surface, or converted into a streaming texture that a renderer scales.
  // renderDriver: null chooses (a renderer only where a real GPU drives it, else the
  // window surface; SDL's own SDL_RENDER_DRIVER hint is honoured), "software" the
  // window surface first, any other SDL render driver name ("opengl", ...) the texture
  // path with it first; whichever fails, the next of presentOrder is tried.
  // programName signs the program's lines (SDL's log, the fatal message).
  explicit SdlHost(const char* renderDriver = nullptr, const char* programName = "zephalox");
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  bool openScreen(bool fullScreen) override;
  void present(const uint16_t* pixels, int pitchBytes) override;
  void presentChanges(const uint16_t* pixels, const uint16_t* previous, int pitchBytes) override;
  void pumpEvents() override;
  bool keyHeld(int scanCode) const override;
  std::string typedKey() override;
  bool closeRequested() const override { return closed; }
  double timerSeconds() override;
  void sleepMs(int ms, bool wakeOnKey = false) override;
  void hideMouseCursor() override;
  bool takeFullScreenToggle() override;
  bool takeFocusLost() override;
  std::string programFolder() const override;
  bool fileExists(const std::string& path) const override { return PosixFileStore::fileExists(path); }
  std::string currentFolder() const override { return PosixFileStore::currentFolder(); }
  std::string environmentValue(const std::string& name) const override;
  bool makePrivateFolder(const std::string& path, std::string& why) override {
    return PosixFileStore::makePrivateFolder(path, why);
  }
  bool changeFolder(const std::string& path) override { return PosixFileStore::changeFolder(path); }
  FileStore& fileStore() override { return files; }
  void showWarning(const std::string& line) override { writeStderrLine(line); }
  void setTextInput(bool on) override;
  void startUpDone() override;
  void setInputContext(InputContext c) override { context = c; }
  char letterBeingPicked() const override { return padPickedLetter(pad); }
  void setWindowIcon(const std::vector<uint32_t>& argb, int size) override;
  void showFatalError(const std::string& line) override;
  void setDisplayLostSave(std::function<void()> save) override;
  std::string controlNames(ControlAction action, bool padButtons) const override;
  void listenForBinding(bool on) override;
  BindResult takeBinding(ControlAction action) override;
  void applyControlsPreset(ControlsPreset preset) override;

  // Reads the player's controls file (controlsFolder()/controls.ini; none: the defaults),
  // each damaged line said on stderr. Called once before the game starts.
  void loadControls();
  // $XDG_CONFIG_HOME/zephalox, else $HOME/.config/zephalox; "" when neither is absolute.
  std::string controlsFolder() const;

  // The paths tried, in order, to present into a new window: "surface" (the window
  // surface) or a render driver's name. want ("software" or a driver name) goes first;
  // then the surface, SDL's software renderer, and every other driver of drivers.
  static std::vector<std::string> presentOrder(const std::string& want, const std::vector<std::string>& drivers);
  // The first window's size in pages: the largest whole multiple of 640x480 within 90 %
  // of the display's usable area, at least 1.
  static int firstWindowScale(int usableW, int usableH);

  // "surface" for the window surface, else the render driver
  // in use ("" before the screen is open), for benchmarks and reports.
  std::string rendererName() const;
  std::string screenFailure() const override;

  // Resizes the window as a player dragging its border would (benchmarks, checks).
  void setWindowSize(int w, int h);

  // SDL scancode to PC set-1 scan code (0 for keys the table leaves out).
  static int setOneCode(int sdlScancode);
  // The set-1 code the game hears for a key: a letter key by the letter its keycode (the
  // player's layout) types, so the key labelled Y answers yes on any layout; every
  // other key by its place (setOneCode).
  static int setOneCodeByLabel(int sdlScancode, int sdlKeycode);
  // What a key going down queues for typedKey by itself: a control character, or for a
  // key with no character 255 and its set-1 code; empty when the key's character comes
  // as text input instead (or the key gives nothing). One key, one result.
  static std::string keyDownText(int sdlKeycode, int sdlScancode, bool numLock);

 private:
  void closeScreen();
  bool switchMode(bool fullScreen);  // the open window to full screen or back
  bool openTexturePath(int driverIndex);
  void forgetShown();  // the window is to be drawn whole again
  void fitScale();     // texture path: integer scale only when the window holds one whole page
  void presentToSurface(const uint16_t* pixels, const uint16_t* previous, int pitchBytes);
  void presentToTexture(const uint16_t* pixels, int pitchBytes);
  void onKeyDown(const void* keyEvent);
  void onPadEvent(const void* event);  // a game controller's event
  // The buttons down on every open pad together (a mask by SDL's numbers); stick gets
  // the left sticks' direction bits.
  uint32_t padsDown(uint32_t& stick) const;
  void saveControls();  // the controls file replaced; a failure said on stderr
  void applyIcon();     // the kept icon onto the open window

  PosixFileStore files;
  std::string wantedDriver;  // "" lets openScreen choose
  std::string sign;          // the program's name before its lines
  // SDL's log output as it was before this host took it, given back when the host goes
  // (SDL's own function type, which this header cannot name).
  void (*previousLog)() = nullptr;
  void* previousLogData = nullptr;
  std::vector<uint32_t> icon;  // the window icon, kept for a window opened later
  int iconSize = 0;
  std::string screenTrouble;  // SDL's words on the last failed openScreen
  // Keeps SDL's reason for a failed openScreen and returns false; throws std::bad_alloc
  // when the reason is a lack of memory.
  bool failScreen();
  bool videoUp = false;
  bool cursorHidden = false;
  bool closed = false;
  bool textInput = false;
  bool toggleAsked = false;
  bool focusLost = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;  // null on the window-surface path
  SDL_Texture* texture = nullptr;
  // Full screen made by sizing a borderless window over the display, where no window
  // manager did it; and the window's place to return to.
  bool ownFullScreen = false;
  struct {
    int x = 0, y = 0, w = 0, h = 0;
  } windowedRect;
  // Window surface path: the surface last drawn and whether its bars are still to clear.
  const void* lastSurface = nullptr;
  int lastW = 0, lastH = 0;
  bool surfaceCurrent = false;        // the surface shows the last page presented
  std::vector<uint32_t> oddFormat;    // only for a surface that is not 32-bit xRGB
  KeyInput keys;                      // held this frame, typed and not yet read
  std::array<bool, 256> latched{};    // went down since the last pump
  std::array<bool, 512> swallowed{};  // by SDL scancode: a shortcut's key, kept from the game until released
  // Game controllers: SDL's mapping database names their buttons; any number, plugged in
  // and out at any time, all drive the game.
  bool padsUp = false;
  std::vector<int32_t> padIds;  // SDL joystick instance ids of the open controllers
  uint32_t padTapped = 0;       // buttons (mask by SDL's numbers) gone down since the last pump
  uint32_t stickTapped = 0;     // the sticks' direction bits leaned into since the last pump
  InputContext context = InputContext::Menu;
  PadInput pad;
  ControlsInput controls;  // the player's bindings, and what the controls screen waits for
};
