// The real host: an SDL2 window, keyboard and clock.
// Only this file and its .cpp (and the SDL2_mixer sound device) see SDL.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>
#include "gfx/host.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

class SdlHost : public Host {
 public:
  // How a page reaches the screen: converted and scaled by us straight into SDL's window
  // surface, or converted into a streaming texture that a GPU renderer scales.
  // renderDriver: null chooses (a renderer only where a real GPU drives it, else the
  // window surface; SDL's own SDL_RENDER_DRIVER hint is honoured), "software" always the
  // window surface, any other SDL render driver name ("opengl", ...) the texture path
  // with it.
  explicit SdlHost(const char* renderDriver = nullptr);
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
  bool fileExists(const std::string& path) const override;
  std::string environmentValue(const std::string& name) const override;
  bool makePrivateFolder(const std::string& path, std::string& why) override;
  bool changeFolder(const std::string& path) override;
  void setTextInput(bool on) override;
  void startUpDone() override;

  // "surface" for the window surface, else the render driver
  // in use ("" before the screen is open), for benchmarks and reports.
  std::string rendererName() const;
  std::string screenFailure() const override;

  // Resizes the window as a player dragging its border would (benchmarks, checks).
  void setWindowSize(int w, int h);

  // SDL scancode to PC set-1 scan code (0 for keys the table leaves out).
  static int setOneCode(int sdlScancode);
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

  std::string wantedDriver;   // "" lets openScreen choose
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
  bool surfaceCurrent = false;      // the surface shows the last page presented
  std::vector<uint32_t> oddFormat;  // only for a surface that is not 32-bit xRGB
  std::array<bool, 256> held{};
  std::array<bool, 256> latched{};    // went down since the last pump
  std::array<bool, 512> swallowed{};  // by SDL scancode: a shortcut's key, kept from the game until released
  std::deque<std::string> typed;
};
