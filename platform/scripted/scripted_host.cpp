/*
 * Plays a prepared script of input to a game through the host interface, on a clock that sleeps
 * and pumps move instead of real time. pumpEvents drives it: each call begins a frame and turns
 * the entries due into held keys, queued characters and flags, which keyHeld, typedKey and the
 * take calls then hand out. Pages shown are counted and, if wanted, copied, so that a later
 * presentChanges can be checked against them.
 */
#include "platform/scripted/scripted_host.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// One typedKey result per character; a 255 byte keeps its following code with it.
void splitInto(std::deque<std::string>& queue, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    // The cast matters where char is signed: byte 255 would read as -1 and never match. A 255
    // ending the text has no code after it and is queued alone.
    if (static_cast<unsigned char>(text[i]) == 255 && i + 1 < text.size()) {
      queue.push_back(text.substr(i, 2));
      ++i;
    } else {
      queue.push_back(text.substr(i, 1));
    }
  }
}

}  // namespace

void ScriptedHost::holdKey(int scanCode, int fromFrame, int toFrame) {
  holds.push_back({scanCode, fromFrame, toFrame});
}

// The frame must still be to come: pumpEvents matches it exactly, so text for a frame already
// begun is never queued.
void ScriptedHost::typeText(int frame, const std::string& text) { typed.emplace_back(frame, text); }

void ScriptedHost::closeAt(int frame) { closeFrame = frame; }

void ScriptedHost::toggleFullScreenAt(int frame) { toggleFrames.insert(frame); }

void ScriptedHost::loseFocusAt(int frame) { focusFrames.insert(frame); }

// Asking clears the flag, so several toggles before one call count as one.
bool ScriptedHost::takeFullScreenToggle() { return std::exchange(toggleAsked, false); }

bool ScriptedHost::takeFocusLost() { return std::exchange(focusLost, false); }

std::string ScriptedHost::environmentValue(const std::string& name) const {
  const auto it = environment.find(name);
  return it == environment.end() ? "" : it->second;
}

bool ScriptedHost::makePrivateFolder(const std::string& path, std::string& why) {
  if (failMakeFolder) {
    why = "Permission denied";
    return false;
  }
  madeFolders.push_back(path);
  return true;
}

bool ScriptedHost::changeFolder(const std::string& path) {
  workingFolder = path;
  return true;
}

void ScriptedHost::type(const std::string& text) { splitInto(charQueue, text); }

bool ScriptedHost::openScreen(bool full) {
  ++openCount;
  // A failed open is counted too, but leaves fullScreen as it was.
  if (failOpen) return false;
  fullScreen = full;
  return true;
}

void ScriptedHost::present(const uint16_t* pixels, int pitchBytes) {
  ++presentCount;
  if (!keepPresented || pixels == nullptr) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(pixels);
  for (int y = 0; y < kScreenH; ++y)
    std::memcpy(&lastPresented[static_cast<size_t>(y) * kScreenW], bytes + static_cast<size_t>(y) * pitchBytes,
                kScreenW * 2);
}

void ScriptedHost::presentChanges(const uint16_t* pixels, const uint16_t* previous, int pitchBytes) {
  // This check must come before present, which overwrites the kept page. With keepPresented off,
  // only a previous page given before the first present is counted as wrong.
  if (previous != nullptr) {
    ++presentsWithPrevious;
    const auto* bytes = reinterpret_cast<const uint8_t*>(previous);
    if (presentCount == 0)
      ++wrongPrevious;  // nothing was shown yet
    else if (keepPresented) {
      for (int y = 0; y < kScreenH; ++y)
        if (std::memcmp(&lastPresented[static_cast<size_t>(y) * kScreenW],
                        bytes + static_cast<size_t>(y) * pitchBytes, kScreenW * 2) != 0) {
          ++wrongPrevious;
          break;
        }
    }
  }
  present(pixels, pitchBytes);
}

void ScriptedHost::pumpEvents() {
  ++frameNo;
  now += frameCost;
  heldNow.clear();
  for (const Hold& h : holds)
    if (frameNo >= h.from && frameNo <= h.to) heldNow.insert(h.code);
  for (const auto& [frame, text] : typed)
    if (frame == frameNo) splitInto(charQueue, text);
  if (toggleFrames.count(frameNo)) toggleAsked = true;
  if (focusFrames.count(frameNo)) focusLost = true;
  // Runs before the close check and the controls below, so a key pressed or a close set here takes
  // effect in this same frame.
  if (onFrame) onFrame(*this, frameNo);
  if (closeFrame >= 0 && frameNo >= closeFrame) closed = true;
  // The controls: the keys gone down since the pump before, and what the game hears.
  std::set<int> raw = heldNow;
  raw.insert(manualHeld.begin(), manualHeld.end());
  // A key held over frames 3 to 5 is reported once, at frame 3, because rawBefore already has it
  // at 4 and 5.
  for (int c : raw)
    if (!rawBefore.count(c)) controlsKeyDown(controls, c);
  rawBefore = raw;
  controlled = controls.listening || !(controls.bound == defaultControls());
  if (controlled) {
    std::array<uint8_t, 256> held{};
    for (int c : raw)
      if (c >= 0 && c < 256) held[static_cast<size_t>(c)] = 1;
    controlledKeys(controls, context, held, heard);
  }
}

bool ScriptedHost::keyHeld(int scanCode) const {
  if (controlled) return scanCode >= 0 && scanCode < 256 && heard[static_cast<size_t>(scanCode)];
  return heldNow.count(scanCode) > 0 || manualHeld.count(scanCode) > 0;
}

void ScriptedHost::listenForBinding(bool on) { listenForControls(controls, on); }

BindResult ScriptedHost::takeBinding(ControlAction action) {
  const BindResult r = takeControlsBinding(controls, action);
  if (r == BindResult::Key || r == BindResult::Button) ++controlsSaves;
  return r;
}

void ScriptedHost::applyControlsPreset(ControlsPreset preset) {
  applyPreset(controls.bound, preset);
  ++controlsSaves;
}

std::string ScriptedHost::typedKey() {
  if (charQueue.empty()) return "";
  std::string c = charQueue.front();
  charQueue.pop_front();
  return c;
}

void ScriptedHost::sleepMs(int ms, bool wakeOnKey) {
  sleeps.push_back(ms);
  // A queued character ends the wait before any time passes.
  if (wakeOnKey && !charQueue.empty()) return;
  // Dividing by 1000.0 keeps the fraction: 20 ms with a lateWake of 0.005 moves the clock by 0.025
  // seconds.
  now += ms / 1000.0 + lateWake;
}
