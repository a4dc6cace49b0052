// zephalox_silent: the game without any sound library.
#include "core/startup.h"
#include "platform/desktop/safe_start.h"
#include "platform/desktop/sdl_host.h"

namespace {
constexpr const char* kName = "zephalox_silent";

int play() {
  SdlHost host(nullptr, kName);
  host.loadControls();
  Game g(host);
  g.silentBuild = true;
  return runProgram(g);
}
}  // namespace

int main() {
  openStandardStreams();
  return runGuarded(kName, play);
}
