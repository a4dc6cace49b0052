// The browser's host: a <canvas> on the page, the keyboard, pads and a touch screen's
// controls, performance.now() and a folder of the browser's storage. Only this file, its
// .cpp, web_host.js and touch_controls.js talk to the browser (the Web Audio device aside).
// Built only by Emscripten.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>
#include "gfx/host.h"
#include "gfx/image.h"
#include "platform/pad_input.h"

class WebHost : public Host {
 public:
  // Where the module's packed files sit: graphics/ and mp3/ beside "the program".
  static constexpr const char* kProgramFolder = "/app";

  bool openScreen(bool fullScreen) override;
  // Shows nothing while the tab is hidden: nobody sees it, and the browser would draw it.
  void present(const uint16_t* pixels, int pitchBytes) override;
  void pumpEvents() override;
  void setInputContext(InputContext context) override;
  bool keyHeld(int scanCode) const override;
  std::string typedKey() override;
  bool closeRequested() const override { return false; }  // closing the tab just ends it
  double timerSeconds() override;
  void sleepMs(int ms, bool wakeOnKey = false) override;
  // The browser's timers fire a millisecond or more after they are due.
  bool wakesLate() const override { return true; }
  void hideMouseCursor() override;
  bool takeFullScreenToggle() override;
  bool takeFocusLost() override;
  std::string programFolder() const override { return kProgramFolder; }
  // The module's own file system, for saying where a missing sheet was looked for.
  bool fileExists(const std::string& path) const override;
  std::string currentFolder() const override;
  void setTextInput(bool on) override;
  char letterBeingPicked() const override { return padPickedLetter(pad); }
  // On the page, where the game would be (and on the console).
  void showFatalError(const std::string& line) override;
  // The score files: each taken fresh from the browser's storage before it is read to
  // record a row, and saved under a lock all tabs of the game share, written back alone.
  void refreshFile(const std::string& path) override;
  void beginFileUpdate(const std::string& path) override;
  void endFileUpdate(const std::string& path, bool saved) override;

  // Mounts the browser's storage at folder and loads what it kept there. False when the
  // browser refuses storage: the folder then lasts only as long as the page, and the
  // page says once that scores will not be kept.
  static bool openStorage(const char* folder);
  // Tells the page that the program has ended (QUIT on the menu).
  static void showEnded();

 private:
  std::vector<uint32_t> rgba = std::vector<uint32_t>(kScreenW * kScreenH);
  std::array<uint8_t, 256> held{};
  std::deque<std::string> typed;
  bool fullScreenToggle = false;
  bool focusLost = false;
  InputContext context = InputContext::Menu;
  PadInput pad;
};
