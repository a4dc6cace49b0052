#include "platform/web/web_host.h"

#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/pixel_convert.h"

// The page side lives in web_host.js.
extern "C" {
void zxHostOpen(int fullScreen);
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
void zxHostFatal(const char* line);
}

namespace {
// Like a keyboard buffer: characters nobody reads stop piling up (as on the desktop).
constexpr size_t kTypedMax = 32;
}  // namespace

bool WebHost::openScreen(bool fullScreen) {
  zxHostOpen(fullScreen ? 1 : 0);
  return true;
}

void WebHost::present(const uint16_t* pixels, int pitchBytes) {
  if (!pixels || !zxHostVisible()) return;
  const auto* in = reinterpret_cast<const uint8_t*>(pixels);
  for (int y = 0; y < kScreenH; ++y)
    convertRow565ToRgba(reinterpret_cast<const uint16_t*>(in + static_cast<size_t>(y) * pitchBytes),
                        rgba.data() + static_cast<size_t>(y) * kScreenW, kScreenW);
  zxHostPresent(rgba.data());
}

void WebHost::pumpEvents() {
  const int flags = zxHostPump(held.data());
  if (flags & 1) fullScreenToggle = true;
  if (flags & 2) focusLost = true;
  if (flags & 4) padKeyboardUsed(pad);
  for (int c = zxHostTakeTyped(); c >= 0; c = zxHostTakeTyped()) {
    if (typed.size() >= kTypedMax) continue;
    if (c >= 256)
      typed.push_back(std::string{static_cast<char>(255), static_cast<char>(c - 256)});
    else
      typed.push_back(std::string(1, static_cast<char>(c)));
  }
  // Pads are read here once a frame: the Gamepad API has no events to latch, so a press
  // counts from the frame that sees it down.
  const PadFrame fromPads = padFrame(pad, context, static_cast<uint32_t>(zxHostPadButtons()), 0);
  for (int c = 0; c < 256; ++c)
    if (fromPads.keys[static_cast<size_t>(c)]) held[static_cast<size_t>(c)] = 1;
  for (char c : fromPads.typed)
    if (typed.size() < kTypedMax) typed.emplace_back(1, c);
}

void WebHost::setInputContext(InputContext c) {
  context = c;
  zxHostSetContext(static_cast<int>(c));
}

bool WebHost::keyHeld(int scanCode) const { return scanCode >= 0 && scanCode < 256 && held[scanCode]; }

std::string WebHost::typedKey() {
  zxHostTypedRead();
  if (typed.empty()) return "";
  std::string c = typed.front();
  typed.pop_front();
  return c;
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

void WebHost::showEnded() { zxHostEnded(); }

bool WebHost::fileExists(const std::string& path) const {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string WebHost::currentFolder() const {
  char buf[1024];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

void WebHost::showFatalError(const std::string& line) {
  Host::showFatalError(line);
  zxHostFatal(line.c_str());
}
