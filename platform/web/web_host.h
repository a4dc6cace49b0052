// The browser's host: a <canvas> on the page, the keyboard, pads and a touch screen's
// controls, performance.now() and a folder of the browser's storage. Only this file, its
// .cpp, web_host.js and touch_controls.js talk to the browser (the Web Audio device aside).
// Built only by Emscripten.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "gfx/host.h"
#include "gfx/image.h"
#include "platform/controls.h"
#include "platform/key_input.h"
#include "platform/pad_input.h"
#include "platform/posix_file_store.h"

class WebHost : public Host {
 public:
  // Where the module's packed files sit: graphics/ and mp3/ beside "the program".
  static constexpr const char* kProgramFolder = "/app";

  // False for full screen in a browser that has none for a page (the setting stays).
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
  bool fileExists(const std::string& path) const override { return PosixFileStore::fileExists(path); }
  std::string currentFolder() const override { return PosixFileStore::currentFolder(); }
  // The module's file system, the browser's storage mounted in it.
  FileStore& fileStore() override { return files; }
  // On the console.
  void showWarning(const std::string& line) override;
  // The storage folder's own folders (replays/): the browser's files are the page's alone.
  bool makePrivateFolder(const std::string& path, std::string& why) override;
  void setTextInput(bool on) override;
  char letterBeingPicked() const override { return padPickedLetter(pad); }
  // On the page, where the game would be (and on the console).
  void showFatalError(const std::string& line) override;
  // The score files: each taken fresh from the browser's storage before it is read to
  // record a row, and saved under a lock all tabs of the game share, written back alone.
  void refreshFile(const std::string& path) override;
  void beginFileUpdate(const std::string& path) override;
  void endFileUpdate(const std::string& path, bool saved) override;
  // The player's controls, kept in the browser's storage for the site (and changed from
  // the ? panel as well as the controls screen).
  std::string controlNames(ControlAction action, bool padButtons) const override;
  void listenForBinding(bool on) override;
  BindResult takeBinding(ControlAction action) override;
  void applyControlsPreset(ControlsPreset preset) override;
  // Reads the kept controls (none: the defaults), a damaged line said on the console, and
  // shows them in the ? panel. Called once before the game starts.
  void loadControls();

  // Mounts the browser's storage at folder and loads what it kept there. False when the
  // browser refuses storage: the folder then lasts only as long as the page, and the
  // page says once that scores will not be kept.
  static bool openStorage(const char* folder);
  // The program has ended (QUIT on the menu): the page says so and offers to play again;
  // returns once the player asked for it, with no key or button still counting as held.
  void waitToPlayAgain();

 private:
  PosixFileStore files;
  std::vector<uint32_t> rgba = std::vector<uint32_t>(kScreenW * kScreenH);
  KeyInput keys;  // held this frame (written by the page side), typed and not yet read
  bool fullScreenToggle = false;
  bool focusLost = false;
  InputContext context = InputContext::Menu;
  PadInput pad;
  ControlsInput controls;
  uint32_t padBefore = 0;         // the pads' buttons down at the last pump, by SDL's numbers
  void saveControls();            // kept in the browser's storage, shown in the ? panel
  void takeRequest(int request);  // one change from the ? panel (zxHostControlsRequest)
};
