// The game's seam to the platform: the screen, keys and pads, time, folders and messages
// (sound has its own, SoundDevice). SdlHost (desktop) and WebHost (browser) are the real
// hosts; ScriptedHost drives tests, benchmarks and tools.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "gfx/file_store.h"

// PC set-1 scan codes the game reads.
namespace Key {
constexpr int Esc = 1, Y = 21, Enter = 28, N = 49, Up = 72, Left = 75, Right = 77, Down = 80;
// P, and Pause: set 1 gives Pause no code of its own (E1 1D 45 E1 9D C5), so the game
// calls it by the sequence's last byte.
constexpr int P = 25, Pause = 0xC5;
// Opens the controls screen from the menu.
constexpr int F1 = 59;
}  // namespace Key

// What the screen in front of the player reads, told to the host every frame: a host
// gives a pad's or a touch screen's buttons the keys that mean the same there (A turns
// the piece in play, is Enter in a menu and Y at a question).
// Controls is the controls screen, where the default keys and buttons act too, so a player
// can always find the way back.
enum class InputContext { Menu, Play, Question, Paused, NameEntry, Controls };

// The actions a player binds keys and pad buttons to, in the controls screen's order.
enum class ControlAction { Left, Right, Turn, Drop, Ok, Back, Yes, No, Pause };
constexpr int kControlActions = 9;
// The keyboard's presets (Reset: the keys and the pad's buttons as they first were).
enum class ControlsPreset { Arrows, Wasd, Reset };
// What the controls screen's "press a key" got.
enum class BindResult { Nothing, Key, Button, Cancelled };

class Host {
 public:
  virtual ~Host() = default;
  // Opens (or re-opens in the other mode) the 640x480 screen. False when no window
  // could be opened at all.
  virtual bool openScreen(bool fullScreen) = 0;
  // Why the last openScreen failed, in the display system's words; "" when no display was
  // there to be had at all.
  virtual std::string screenFailure() const { return ""; }
  // Shows a 640x480 RGB565 page (pitch in bytes).
  virtual void present(const uint16_t* pixels, int pitchBytes) = 0;
  // The same, told the page the last present showed (unchanged since, same pitch) or
  // null: a host may then redraw only what differs.
  virtual void presentChanges(const uint16_t* pixels, const uint16_t* /*previous*/, int pitchBytes) {
    present(pixels, pitchBytes);
  }
  // Called once when a frame begins, just before pumpEvents: what this frame's screen reads.
  virtual void setInputContext(InputContext /*context*/) {}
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
  // True when sleeps end late by a good part of a millisecond or more (a browser's
  // timers): the frame clock then keeps to a fixed schedule of periods, so a late wake
  // shortens the next sleep instead of lengthening every frame.
  virtual bool wakesLate() const { return false; }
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

  // Files and folders, for finding the artwork and the score folder (core decides which
  // folder wins). The defaults know of none, so the game reads its working directory.
  virtual bool fileExists(const std::string& /*path*/) const { return false; }
  // The working directory as an absolute path, "" when unknown (messages then name files
  // relative to it).
  virtual std::string currentFolder() const { return ""; }
  // The value of an environment variable, "" when unset.
  virtual std::string environmentValue(const std::string& /*name*/) const { return ""; }
  // Makes the folder and any missing parents, readable by the user alone (0700); a
  // folder already there that others may reach is made 0700, or refused when it is not
  // the user's own. True when it is there and private afterwards; why says what went
  // wrong otherwise.
  virtual bool makePrivateFolder(const std::string& /*path*/, std::string& why) {
    why = "not supported here";
    return false;
  }
  // Makes path the working directory.
  virtual bool changeFolder(const std::string& /*path*/) { return false; }
  // Typed characters are wanted (name entry) or not; a host may spare its text input.
  virtual void setTextInput(bool /*on*/) {}
  // In name entry, the capital letter a player without a keyboard is choosing (a pad's
  // picker), which the screen shows where the next letter goes; 0 when there is none.
  virtual char letterBeingPicked() const { return 0; }
  // The program's icon for its window (size x size, rows of 0xAARRGGBB), once the artwork
  // is built; hosts without a window icon ignore it.
  virtual void setWindowIcon(const std::vector<uint32_t>& /*argb*/, int /*size*/) {}
  // Start-up cannot go on: shows the line (the program's name first) where the player
  // will see it, even when the program was not started from a terminal. The program
  // ends afterwards.
  virtual void showFatalError(const std::string& line) { showWarning(line); }
  // A line the player should read that ends nothing (a save that failed, a folder that
  // could not be made): on stderr. Every message of the game goes out here or through
  // showFatalError.
  virtual void showWarning(const std::string& line) = 0;
  // The files the game reads and replaces (score tables, the sprite sheet).
  virtual FileStore& fileStore() = 0;
  // What must not be lost should the display go away under the game (an X server
  // killed at logout, the window destroyed by another client), which ends the program
  // at once: the host calls save first, and then no display call. save touches only
  // files and the Game; an empty one (the default) clears it.
  virtual void setDisplayLostSave(std::function<void()> /*save*/) {}
  // Start-up is over: what it used and freed may go back to the system.
  virtual void startUpDone() {}
  // Files the game replaces in its working directory (the score tables). A host whose
  // working directory is only a copy of lasting storage (a browser's, shared by its tabs)
  // keeps the copy in step; the others need do nothing.
  // Brings path up to date from lasting storage, before the game reads it to record a row.
  virtual void refreshFile(const std::string& /*path*/) {}
  // Called before path is read again and replaced: holds lasting storage for this copy of
  // the game alone until endFileUpdate, and brings path up to date.
  virtual void beginFileUpdate(const std::string& path) { refreshFile(path); }
  // Called after: when saved, writes path (that file only) back to lasting storage; then
  // lets go of it.
  virtual void endFileUpdate(const std::string& /*path*/, bool /*saved*/) {}

  // The player's own controls, shown and changed by the controls screen. A host keeps them
  // and saves every change; one without (the defaults) keeps the default keys.
  // The action's keys (pad: its pad buttons) by name, as the controls file has them
  // ("Left, A"); "" when none, or the host keeps no controls.
  virtual std::string controlNames(ControlAction /*action*/, bool /*pad*/) const { return ""; }
  // While on, the next key or pad button pressed waits for takeBinding and no key or
  // button reaches the game.
  virtual void listenForBinding(bool /*on*/) {}
  // Binds what was pressed since listening began to action, alone of its kind there and
  // taken from any other action, and saves: Key or Button; Cancelled for Esc or the pad's
  // Back; Nothing while nothing came.
  virtual BindResult takeBinding(ControlAction /*action*/) { return BindResult::Nothing; }
  // Sets the keyboard's keys (Reset: the pad's buttons too) as the preset has them, and saves.
  virtual void applyControlsPreset(ControlsPreset /*preset*/) {}
};
