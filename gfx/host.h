// The only seam to the operating system: the screen, keys, time.
// SdlHost is the real one; ScriptedHost drives tests and benchmarks.
#pragma once
#include <cstdint>
#include <string>

// PC set-1 scan codes the game reads.
namespace Key {
constexpr int Esc = 1, Y = 21, Enter = 28, N = 49, Up = 72, Left = 75, Right = 77, Down = 80;
}

class Host {
 public:
  virtual ~Host() = default;
  // Opens (or re-opens in the other mode) the 640x480 screen. False when no window
  // could be opened at all.
  virtual bool openScreen(bool fullScreen) = 0;
  // Shows a 640x480 RGB565 page (pitch in bytes).
  virtual void present(const uint16_t* pixels, int pitchBytes) = 0;
  // Called once when a frame begins: snapshots held keys and queues typed characters.
  virtual void pumpEvents() = 0;
  // True while the key is down in this frame's snapshot, or it went down since the last one.
  virtual bool keyHeld(int scanCode) const = 0;
  // Next typed character ("" if none); Backspace is "\x08"; a key with no character is
  // two characters, the first of code 255.
  virtual std::string typedKey() = 0;
  // The player closed the window (or the process was asked to end).
  virtual bool closeRequested() const = 0;
  virtual double timerSeconds() = 0;
  // Sleeps ms milliseconds, or until a key arrives when wakeOnKey is set.
  virtual void sleepMs(int ms, bool wakeOnKey = false) = 0;
  virtual void hideMouseCursor() = 0;

  // Window events the frame clock acts on, read after pumpEvents. Hosts without such
  // events keep the defaults.
  // True once after the player asked to switch between window and full screen (F11,
  // Alt+Enter); the key itself never reaches the game.
  virtual bool takeFullScreenToggle() { return false; }
  // True once after the window lost focus or was minimised (a browser tab was hidden).
  virtual bool takeFocusLost() { return false; }
  // The folder holding the running program, "" when unknown: the artwork may sit beside
  // it or in an install's data folder found from it.
  virtual std::string programFolder() const { return ""; }
  // Called after the game replaced a file in its working directory. A host whose working
  // directory is only a copy of lasting storage (a browser's) writes it back there.
  virtual void fileSaved() {}
};
