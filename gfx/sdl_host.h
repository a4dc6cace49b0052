// The real host: an SDL2 window, keyboard and clock.
// Only this file and its .cpp (and the SDL2_mixer sound device) see SDL.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include "gfx/host.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

class SdlHost : public Host {
 public:
  // renderDriver names an SDL render driver ("software", "opengl", ...); null takes ours.
  explicit SdlHost(const char* renderDriver = nullptr);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  bool openScreen(bool fullScreen) override;
  void present(const uint16_t* pixels, int pitchBytes) override;
  void pumpEvents() override;
  bool keyHeld(int scanCode) const override;
  std::string typedKey() override;
  bool closeRequested() const override { return closed; }
  double timerSeconds() override;
  void sleepMs(int ms, bool wakeOnKey = false) override;
  void hideMouseCursor() override;

  // The render driver in use ("" before the screen is open), for benchmarks and reports.
  std::string rendererName() const;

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
  void fitScale();  // integer scale only when the window holds at least one whole page

  std::string wantedDriver;
  bool videoUp = false;
  bool cursorHidden = false;
  bool closed = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  // Full screen made by sizing a borderless window over the display, where no window
  // manager did it; and the window's place to return to.
  bool ownFullScreen = false;
  struct { int x = 0, y = 0, w = 0, h = 0; } windowedRect;
  uint32_t textureFormat = 0;  // SDL pixel format of the texture (RGB565 unless converted)
  std::array<bool, 256> held{};
  std::array<bool, 256> latched{};  // went down since the last pump
  std::deque<std::string> typed;
};
