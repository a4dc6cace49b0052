// The two hosts of replays. RecordingHost stands between the game and the real host,
// passes everything on and writes down what each game read; PlaybackHost serves a
// replay's reads back, showing the pages through the real host or nowhere.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "core/game.h"
#include "frontend/replay_format.h"

class RecordingHost : public Host, public PlayWatcher {
 public:
  // real: the host every call goes on to; program: which of the two programs records.
  RecordingHost(Host& real, ReplayProgram program) : real(real), program(program) {}
  // The last game's replay, "" before one ended.
  const std::string& lastReplay() const { return lastBytes; }

  // PlayWatcher: begins and ends a recording; a game's end keeps its replay as the last
  // game, a saved row keeps it beside the row.
  void playBegins(Game& g) override;
  void playEnds(Game& g) override;
  void rowSaved(Game& g, GameMode mode, int row) override;

  // Host: all passed on; pumpEvents, takeFocusLost, typedKey and the presents are noted.
  bool openScreen(bool fullScreen) override { return real.openScreen(fullScreen); }
  std::string screenFailure() const override { return real.screenFailure(); }
  void present(const uint16_t* pixels, int pitchBytes) override;
  void presentChanges(const uint16_t* pixels, const uint16_t* previous, int pitchBytes) override;
  void setInputContext(InputContext context) override { real.setInputContext(context); }
  void pumpEvents() override;
  bool keyHeld(int scanCode) const override { return real.keyHeld(scanCode); }
  std::string typedKey() override;
  bool closeRequested() const override { return real.closeRequested(); }
  double timerSeconds() override { return real.timerSeconds(); }
  void sleepMs(int ms, bool wakeOnKey = false) override { real.sleepMs(ms, wakeOnKey); }
  bool wakesLate() const override { return real.wakesLate(); }
  void hideMouseCursor() override { real.hideMouseCursor(); }
  bool takeFullScreenToggle() override { return real.takeFullScreenToggle(); }
  bool takeFocusLost() override;
  std::string programFolder() const override { return real.programFolder(); }
  bool fileExists(const std::string& path) const override { return real.fileExists(path); }
  std::string currentFolder() const override { return real.currentFolder(); }
  std::string environmentValue(const std::string& name) const override { return real.environmentValue(name); }
  bool makePrivateFolder(const std::string& path, std::string& why) override {
    return real.makePrivateFolder(path, why);
  }
  bool changeFolder(const std::string& path) override { return real.changeFolder(path); }
  void setTextInput(bool on) override { real.setTextInput(on); }
  char letterBeingPicked() const override { return real.letterBeingPicked(); }
  void setWindowIcon(const std::vector<uint32_t>& argb, int size) override { real.setWindowIcon(argb, size); }
  void showFatalError(const std::string& line) override { real.showFatalError(line); }
  void showWarning(const std::string& line) override { real.showWarning(line); }
  FileStore& fileStore() override { return real.fileStore(); }
  void setDisplayLostSave(std::function<void()> save) override { real.setDisplayLostSave(std::move(save)); }
  void startUpDone() override { real.startUpDone(); }
  void refreshFile(const std::string& path) override { real.refreshFile(path); }
  void beginFileUpdate(const std::string& path) override { real.beginFileUpdate(path); }
  void endFileUpdate(const std::string& path, bool saved) override { real.endFileUpdate(path, saved); }
  std::string controlNames(ControlAction action, bool pad) const override { return real.controlNames(action, pad); }
  void listenForBinding(bool on) override { real.listenForBinding(on); }
  BindResult takeBinding(ControlAction action) override { return real.takeBinding(action); }
  void applyControlsPreset(ControlsPreset preset) override { real.applyControlsPreset(preset); }

 private:
  void notePresent(const uint16_t* pixels, int pitchBytes);
  Host& real;
  ReplayProgram program;
  bool recording = false;
  Replay replay;
  std::vector<uint16_t> inputs;  // one word a frame
  std::string lastBytes;
};

// A file store that reads through another and never writes: a replay played back must
// leave the player's files as they are.
class ReadOnlyFiles : public FileStore {
 public:
  explicit ReadOnlyFiles(FileStore& files) : files(files) {}
  std::string readFile(const std::string& path, size_t limit) override { return files.readFile(path, limit); }
  std::string replaceFile(const std::string&, size_t, const std::function<bool(const std::string&, std::string&)>&,
                          const std::function<uint64_t()>&) override {
    return "nothing is saved while a replay plays";
  }

 private:
  FileStore& files;
};

class PlaybackHost : public Host {
 public:
  // Serves replay's reads. base gives files, folders and messages; with show, it also
  // opens the window, shows every page and paces the frames (the viewer's Esc ends, P
  // pauses, Right held plays four times faster); without, nothing is shown and time is
  // virtual.
  PlaybackHost(Host& base, const Replay& replay, bool show)
      : base(base), replay(replay), show(show), files(base.fileStore()) {}
  // Frames served so far; past the replay's last one the window reads as closed.
  uint32_t frame() const { return frameNo; }
  // The first frame whose page hash differed from the kept one, 0 when none did.
  uint32_t firstMismatch() const { return mismatch; }
  // The viewer ended the playback early (Esc, the window closed).
  bool endedByViewer() const { return viewerEnded; }

  bool openScreen(bool fullScreen) override { return show ? base.openScreen(fullScreen) : true; }
  std::string screenFailure() const override { return base.screenFailure(); }
  void present(const uint16_t* pixels, int pitchBytes) override;
  void presentChanges(const uint16_t* pixels, const uint16_t* previous, int pitchBytes) override;
  // Passed on when shown: a pad's or a touch screen's Back and Pause are then Esc and P.
  void setInputContext(InputContext context) override {
    if (show) base.setInputContext(context);
  }
  void pumpEvents() override;
  bool keyHeld(int scanCode) const override;
  std::string typedKey() override;
  bool closeRequested() const override { return ended || (input & kInputClosed); }
  double timerSeconds() override { return show ? base.timerSeconds() : now; }
  void sleepMs(int ms, bool wakeOnKey = false) override;
  bool wakesLate() const override { return show && base.wakesLate(); }
  void hideMouseCursor() override {
    if (show) base.hideMouseCursor();
  }
  bool takeFullScreenToggle() override { return show && base.takeFullScreenToggle(); }
  bool takeFocusLost() override { return (input & kInputFocusLost) != 0; }
  std::string programFolder() const override { return base.programFolder(); }
  bool fileExists(const std::string& path) const override { return base.fileExists(path); }
  std::string currentFolder() const override { return base.currentFolder(); }
  std::string environmentValue(const std::string& name) const override { return base.environmentValue(name); }
  bool makePrivateFolder(const std::string& path, std::string& why) override {
    return base.makePrivateFolder(path, why);
  }
  bool changeFolder(const std::string& path) override { return base.changeFolder(path); }
  void setWindowIcon(const std::vector<uint32_t>& argb, int size) override {
    if (show) base.setWindowIcon(argb, size);
  }
  void showFatalError(const std::string& line) override { base.showFatalError(line); }
  void showWarning(const std::string& line) override { base.showWarning(line); }
  FileStore& fileStore() override { return files; }
  void startUpDone() override { base.startUpDone(); }

 private:
  void check(const uint16_t* pixels, int pitchBytes);
  bool viewerKey(int code);  // down now and not in the viewer's last pump
  Host& base;
  const Replay& replay;
  bool show;
  ReadOnlyFiles files;
  double now = 1000.0;
  uint32_t frameNo = 0, mismatch = 0;
  size_t run = 0, runLeft = 0, typedAt = 0;
  uint16_t input = 0;
  bool ended = false, viewerEnded = false, paused = false, fast = false, pHeld = false;
};
