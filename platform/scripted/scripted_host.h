// A host for tests and benchmarks: a virtual clock that sleeping advances, a script
// of held keys and typed characters by frame, and the presented pages kept.
// Frame numbers count pumpEvents calls from 1.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "gfx/host.h"
#include "gfx/image.h"
#include "platform/controls.h"
#include "platform/posix_file_store.h"
#include "platform/stderr_line.h"

class ScriptedHost : public Host {
 public:
  // Scripting, before or during a run.
  void holdKey(int scanCode, int fromFrame, int toFrame);  // held in frames from..to inclusive
  void tapKey(int scanCode, int frame) { holdKey(scanCode, frame, frame); }
  void typeText(int frame, const std::string& text);  // queued when that frame begins
  void closeAt(int frame);                            // the window is closed then
  void toggleFullScreenAt(int frame);                 // F11 is pressed then
  void loseFocusAt(int frame);                        // another window takes the focus then
  // Called at every pumpEvents after the script is applied; may press/release/type.
  std::function<void(ScriptedHost&, int frame)> onFrame;
  // Held from now on (no pump needed) until released; adds to the script's holds.
  void press(int scanCode) { manualHeld.insert(scanCode); }
  void release(int scanCode) { manualHeld.erase(scanCode); }
  void type(const std::string& text);  // queued at once; "\xFF" + code stays one character

  // Inspection.
  int frame() const { return frameNo; }
  const std::vector<uint16_t>& lastPage() const { return lastPresented; }  // kScreenW*kScreenH, row-major
  uint16_t pixel(int x, int y) const { return lastPresented[static_cast<size_t>(y) * kScreenW + x]; }
  int presentCount = 0;
  std::vector<int> sleeps;  // every sleepMs argument, in order
  int openCount = 0;
  bool fullScreen = false;
  bool cursorHidden = false;
  bool textInput = false;
  InputContext context = InputContext::Menu;  // the last one the game told
  // Files and folders: the files that exist, the program's folder, the environment,
  // and every folder made or changed to, in order.
  std::set<std::string> files;
  std::string programDir;
  std::map<std::string, std::string> environment;
  bool failMakeFolder = false;
  std::vector<std::string> madeFolders;
  std::string workingFolder;             // "" until changeFolder (or set by a test)
  std::vector<std::string> fatalErrors;  // every showFatalError line
  std::vector<uint32_t> windowIcon;      // the last setWindowIcon

  // Behaviour knobs.
  double now = 1000.0;        // the virtual clock, seconds
  double frameCost = 0.0;     // seconds each frame's drawing takes (added at pumpEvents)
  double lateWake = 0.0;      // seconds every sleep ends late; above 0 the host wakesLate()
  bool failOpen = false;      // openScreen fails
  bool keepPresented = true;  // copy each presented page (off for speed)

  // Host
  bool openScreen(bool fullScreen) override;
  void present(const uint16_t* pixels, int pitchBytes) override;
  // Counts the presents told the page before, and those where that page was not in fact
  // the last one shown.
  void presentChanges(const uint16_t* pixels, const uint16_t* previous, int pitchBytes) override;
  int presentsWithPrevious = 0;
  int wrongPrevious = 0;
  void setInputContext(InputContext c) override { context = c; }
  void pumpEvents() override;
  bool keyHeld(int scanCode) const override;
  std::string typedKey() override;
  bool closeRequested() const override { return closed; }
  double timerSeconds() override { return now; }
  void sleepMs(int ms, bool wakeOnKey = false) override;
  bool wakesLate() const override { return lateWake > 0.0; }
  void hideMouseCursor() override { cursorHidden = true; }
  bool takeFullScreenToggle() override;
  bool takeFocusLost() override;
  std::string programFolder() const override { return programDir; }
  bool fileExists(const std::string& path) const override { return files.count(path) > 0; }
  std::string currentFolder() const override { return workingFolder; }
  // Kept, and printed as the desktop does.
  void showFatalError(const std::string& line) override {
    fatalErrors.push_back(line);
    writeStderrLine(line);
  }
  // Printed as the desktop does.
  void showWarning(const std::string& line) override { writeStderrLine(line); }
  // The real files of the working directory, as the desktop's.
  FileStore& fileStore() override { return realFiles; }
  void setWindowIcon(const std::vector<uint32_t>& argb, int) override { windowIcon = argb; }
  std::string environmentValue(const std::string& name) const override;
  bool makePrivateFolder(const std::string& path, std::string& why) override;
  bool changeFolder(const std::string& path) override;
  void setTextInput(bool on) override { textInput = on; }
  char picking = 0;  // the letter a pad's picker shows (0: none)
  char letterBeingPicked() const override { return picking; }
  // The player's controls, as the desktop keeps them (never saved): the script holds the
  // keys as pressed, and the game hears them through these. Once they differ from the
  // defaults (or the screen listens), press and release count from the next pump.
  ControlsInput controls;
  int controlsSaves = 0;  // changes the controls screen made
  std::string controlNames(ControlAction action, bool pad) const override {
    return controlNamesOf(controls.bound, action, pad);
  }
  void listenForBinding(bool on) override;
  BindResult takeBinding(ControlAction action) override;
  void applyControlsPreset(ControlsPreset preset) override;

 private:
  PosixFileStore realFiles;
  struct Hold {
    int code, from, to;
  };
  std::vector<Hold> holds;
  std::vector<std::pair<int, std::string>> typed;
  std::set<int> manualHeld;
  std::set<int> heldNow;
  std::set<int> rawBefore;           // keys held at the pump before, for the keys going down
  bool controlled = false;           // the controls are not the defaults: heard through them
  std::array<uint8_t, 256> heard{};  // what the game hears when controlled
  std::deque<std::string> charQueue;
  int closeFrame = -1;
  std::set<int> toggleFrames, focusFrames;
  bool toggleAsked = false, focusLost = false;
  bool closed = false;
  int frameNo = 0;
  std::vector<uint16_t> lastPresented = std::vector<uint16_t>(kScreenW * kScreenH, 0);
};
