// A host for tests and benchmarks: a virtual clock that sleeping advances, a script
// of held keys and typed characters by frame, and the presented pages kept.
// Frame numbers count pumpEvents calls from 1.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>
#include "gfx/host.h"

class ScriptedHost : public Host {
 public:
  // Scripting, before or during a run.
  void holdKey(int scanCode, int fromFrame, int toFrame);  // held in frames from..to inclusive
  void tapKey(int scanCode, int frame) { holdKey(scanCode, frame, frame); }
  void typeText(int frame, const std::string& text);       // queued when that frame begins
  void closeAt(int frame);                                  // the window is closed then
  // Called at every pumpEvents after the script is applied; may press/release/type.
  std::function<void(ScriptedHost&, int frame)> onFrame;
  // Held from now on (no pump needed) until released; adds to the script's holds.
  void press(int scanCode) { manualHeld.insert(scanCode); }
  void release(int scanCode) { manualHeld.erase(scanCode); }
  void type(const std::string& text);  // queued at once; "\xFF" + code stays one character

  // Inspection.
  int frame() const { return frameNo; }
  const std::vector<uint16_t>& lastPage() const { return lastPresented; }  // 640*480, row-major
  uint16_t pixel(int x, int y) const { return lastPresented[static_cast<size_t>(y) * 640 + x]; }
  int presentCount = 0;
  std::vector<int> sleeps;  // every sleepMs argument, in order
  int openCount = 0;
  bool fullScreen = false;
  bool cursorHidden = false;

  // Behaviour knobs.
  double now = 1000.0;          // the virtual clock, seconds
  double frameCost = 0.0;       // seconds each frame's drawing takes (added at pumpEvents)
  bool failOpen = false;        // openScreen fails
  bool keepPresented = true;    // copy each presented page (off for speed)

  // Host
  bool openScreen(bool fullScreen) override;
  void present(const uint16_t* pixels, int pitchBytes) override;
  void pumpEvents() override;
  bool keyHeld(int scanCode) const override;
  std::string typedKey() override;
  bool closeRequested() const override { return closed; }
  double timerSeconds() override { return now; }
  void sleepMs(int ms, bool wakeOnKey = false) override;
  void hideMouseCursor() override { cursorHidden = true; }

 private:
  struct Hold { int code, from, to; };
  std::vector<Hold> holds;
  std::vector<std::pair<int, std::string>> typed;
  std::set<int> manualHeld;
  std::set<int> heldNow;
  std::deque<std::string> charQueue;
  int closeFrame = -1;
  bool closed = false;
  int frameNo = 0;
  std::vector<uint16_t> lastPresented = std::vector<uint16_t>(640 * 480, 0);
};
