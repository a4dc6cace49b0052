#include "platform/web/web_host.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/key_input.h"
#include "platform/pixel_convert.h"
#include "platform/stderr_line.h"

// The page side lives in web_host.js.
extern "C" {
int zxHostOpen(int fullScreen);  // 0: no full screen in this browser
void zxHostPresent(const uint32_t* rgba);
void zxHostSetContext(int context);  // the InputContext, for the touch controls
int zxHostVisible();                 // 0 while the tab is hidden
// Fills held[0..255] with the keyboard's keys held (as heard), [256..511] with those gone
// down since the last pump, [512..767] with the touch controls' keys; returns flags: 1
// full-screen toggle, 2 focus lost, 4 a key went down.
int zxHostPump(uint8_t* held);
int zxHostPadButtons();  // every pad together: the buttons (by SDL's numbers) << 8, the stick's direction bits
int zxHostControlsText(char* out, int size);          // the kept controls' text into out; its length, -1 none
void zxHostSaveControls(const char* text, int keep);  // shown in the ? panel; kept when keep
int zxHostControlsRequest();  // the ? panel's next change: kind << 16 | action << 8 | value; -1 none
int zxHostTakeTyped();        // a character code, 256 + set-1 code for a key without one, -1
void zxHostTypedRead();       // counts the game's reads, for the page and its tests
int zxHostKeyWaiting();
double zxHostNow();
void zxHostHideCursor();
void zxHostTextInput(int on);  // brings the phone's keyboard up in name entry
int zxStorageOpen(const char* folder);
void zxStorageRefresh(const char* path);
void zxStorageLock();
void zxStorageUnlock();
void zxStorageWriteBack(const char* path);
void zxHostEnded();
int zxHostPlayAgain();  // 1 once the player asked to play again after QUIT
void zxHostFatal(const char* line);
}

namespace {}  // namespace

bool WebHost::openScreen(bool fullScreen) { return zxHostOpen(fullScreen ? 1 : 0) != 0; }

void WebHost::present(const uint16_t* pixels, int pitchBytes) {
  if (!pixels || !zxHostVisible()) return;
  const auto* in = reinterpret_cast<const uint8_t*>(pixels);
  for (int y = 0; y < kScreenH; ++y)
    convertRow565ToRgba(reinterpret_cast<const uint16_t*>(in + static_cast<size_t>(y) * pitchBytes),
                        rgba.data() + static_cast<size_t>(y) * kScreenW, kScreenW);
  zxHostPresent(rgba.data());
}

void WebHost::pumpEvents() {
  std::array<uint8_t, 768> page{};
  const int flags = zxHostPump(page.data());
  if (flags & 1) fullScreenToggle = true;
  if (flags & 2) focusLost = true;
  if (flags & 4) padKeyboardUsed(pad);
  for (int c = zxHostTakeTyped(); c >= 0; c = zxHostTakeTyped()) {
    if (c >= 256)
      typeKey(keys, std::string{static_cast<char>(255), static_cast<char>(c - 256)});
    else
      typeKey(keys, std::string(1, static_cast<char>(c)));
  }
  for (int r = zxHostControlsRequest(); r >= 0; r = zxHostControlsRequest()) takeRequest(r);
  std::array<uint8_t, 256> raw{};
  std::copy(page.begin(), page.begin() + 256, raw.begin());
  for (int c = 1; c < 256; ++c)
    if (page[256 + static_cast<size_t>(c)]) controlsKeyDown(controls, c);
  // The player's keys stand in for the ones the game reads; the touch controls hold the
  // game's own keys.
  controlledKeys(controls, context, raw, keys.held);
  for (size_t c = 0; c < 256; ++c)
    if (page[512 + c]) keys.held[c] = 1;
  // Pads are read here once a frame: the Gamepad API has no events to latch, so a press
  // counts from the frame that sees it down.
  const uint32_t packed = static_cast<uint32_t>(zxHostPadButtons());
  const uint32_t down = packed >> 8, stick = packed & 15;
  for (int b = 0; b < kPadButtons; ++b)
    if ((down & ~padBefore) & (1u << b)) controlsButtonDown(controls, b);
  padBefore = down;
  addPads(keys, pad, context, controlledPadButtons(controls, context, down, stick), 0);
}

void WebHost::loadControls() {
  std::string text(64 * 1024, '\0');
  const int n = zxHostControlsText(text.data(), static_cast<int>(text.size()));
  text.resize(n > 0 ? std::min(static_cast<size_t>(n), text.size() - 1) : 0);
  std::vector<DamagedLine> damaged;
  controls.bound = parseControls(text, ControlNames{}, damaged);
  for (const DamagedLine& d : damaged)
    showWarning("zephalox: the kept controls' line " + std::to_string(d.number) + " ignored (" + d.why +
                "): " + d.text);
  zxHostSaveControls(controlsText(controls.bound).c_str(), 0);
}

void WebHost::saveControls() { zxHostSaveControls(controlsText(controls.bound).c_str(), 1); }

void WebHost::takeRequest(int request) {
  const int kind = request >> 16, action = (request >> 8) & 255, value = request & 255;
  if (kind == 1 && action < kControlActions && !keyName(value).empty())
    bindKey(controls.bound, static_cast<ControlAction>(action), value);
  else if (kind == 2 && value <= static_cast<int>(ControlsPreset::Reset))
    applyPreset(controls.bound, static_cast<ControlsPreset>(value));
  else
    return;
  saveControls();
}

std::string WebHost::controlNames(ControlAction action, bool padButtons) const {
  return controlNamesOf(controls.bound, action, padButtons);
}

void WebHost::listenForBinding(bool on) { listenForControls(controls, on); }

BindResult WebHost::takeBinding(ControlAction action) {
  const BindResult r = takeControlsBinding(controls, action);
  if (r == BindResult::Key || r == BindResult::Button) saveControls();
  return r;
}

void WebHost::applyControlsPreset(ControlsPreset preset) {
  applyPreset(controls.bound, preset);
  saveControls();
}

void WebHost::setInputContext(InputContext c) {
  context = c;
  zxHostSetContext(static_cast<int>(c));
}

bool WebHost::keyHeld(int scanCode) const { return keyInputHeld(keys, scanCode); }

std::string WebHost::typedKey() {
  zxHostTypedRead();
  return takeTypedKey(keys);
}

double WebHost::timerSeconds() { return zxHostNow() / 1000.0; }

void WebHost::sleepMs(int ms, bool wakeOnKey) {
  if (ms <= 0) return;
  if (!wakeOnKey) {
    emscripten_sleep(static_cast<unsigned>(ms));
    return;
  }
  // Keys wait for the next pump; a key only cuts the sleep short.
  const double end = zxHostNow() + ms;
  while (!zxHostKeyWaiting() && zxHostNow() < end) emscripten_sleep(1);
}

void WebHost::hideMouseCursor() { zxHostHideCursor(); }

bool WebHost::takeFullScreenToggle() { return std::exchange(fullScreenToggle, false); }

bool WebHost::takeFocusLost() { return std::exchange(focusLost, false); }

void WebHost::setTextInput(bool on) { zxHostTextInput(on ? 1 : 0); }

void WebHost::refreshFile(const std::string& path) { zxStorageRefresh(path.c_str()); }

void WebHost::beginFileUpdate(const std::string& path) {
  zxStorageLock();
  zxStorageRefresh(path.c_str());
}

void WebHost::endFileUpdate(const std::string& path, bool saved) {
  if (saved) zxStorageWriteBack(path.c_str());
  zxStorageUnlock();
}

bool WebHost::openStorage(const char* folder) { return zxStorageOpen(folder) != 0; }

void WebHost::waitToPlayAgain() {
  zxHostEnded();
  while (!zxHostPlayAgain()) emscripten_sleep(30);
  // Buttons still down from the press that asked act again only once let go.
  pad = PadInput{};
  const uint32_t packed = static_cast<uint32_t>(zxHostPadButtons());
  padBefore = packed >> 8;
  pad.previous = controlledPadButtons(controls, context, padBefore, packed & 15);
  pad.ignored = pad.previous;
  keys = KeyInput{};
}

void WebHost::showWarning(const std::string& line) { writeStderrLine(line); }

bool WebHost::makePrivateFolder(const std::string& path, std::string& why) {
  if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return true;
  why = std::strerror(errno);
  return false;
}

void WebHost::showFatalError(const std::string& line) {
  writeStderrLine(line);
  zxHostFatal(line.c_str());
}
