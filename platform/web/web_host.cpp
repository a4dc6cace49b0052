#include "platform/web/web_host.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <utility>

#include "platform/key_input.h"
#include "platform/pixel_convert.h"
#include "platform/stderr_line.h"

// The page side lives in web_host.js.
extern "C" {
int zxHostOpen(int fullScreen);  // 0: no full screen in this browser
void zxHostPresent(const uint32_t* rgba);
void zxHostSetContext(int context);  // the InputContext, for the touch controls
int zxHostVisible();                 // 0 while the tab is hidden
int zxHostPump(uint8_t* held);       // returns flags: 1 full-screen toggle, 2 focus lost, 4 a key went down
int zxHostPadButtons();              // PadButton bits down on every pad together
int zxHostTakeTyped();               // a character code, 256 + set-1 code for a key without one, -1
void zxHostTypedRead();              // counts the game's reads, for the page and its tests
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

namespace {
constexpr int kPageW = 640, kPageH = 480;
}  // namespace

bool WebHost::openScreen(bool fullScreen) { return zxHostOpen(fullScreen ? 1 : 0) != 0; }

void WebHost::present(const uint16_t* pixels, int pitchBytes) {
  if (!pixels || !zxHostVisible()) return;
  const auto* in = reinterpret_cast<const uint8_t*>(pixels);
  for (int y = 0; y < kPageH; ++y)
    convertRow565ToRgba(reinterpret_cast<const uint16_t*>(in + static_cast<size_t>(y) * pitchBytes),
                        rgba.data() + static_cast<size_t>(y) * kPageW, kPageW);
  zxHostPresent(rgba.data());
}

void WebHost::pumpEvents() {
  const int flags = zxHostPump(keys.held.data());
  if (flags & 1) fullScreenToggle = true;
  if (flags & 2) focusLost = true;
  if (flags & 4) padKeyboardUsed(pad);
  for (int c = zxHostTakeTyped(); c >= 0; c = zxHostTakeTyped()) {
    if (c >= 256)
      typeKey(keys, std::string{static_cast<char>(255), static_cast<char>(c - 256)});
    else
      typeKey(keys, std::string(1, static_cast<char>(c)));
  }
  // Pads are read here once a frame: the Gamepad API has no events to latch, so a press
  // counts from the frame that sees it down.
  addPads(keys, pad, context, static_cast<uint32_t>(zxHostPadButtons()), 0);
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
  pad.previous = static_cast<uint32_t>(zxHostPadButtons());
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
