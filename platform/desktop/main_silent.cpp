// zephalox_silent: the game without any sound library.
#include "core/startup.h"
#include "platform/desktop/sdl_host.h"

int main() {
  SdlHost host(nullptr, "zephalox_silent");
  Game g(host);
  g.silentBuild = true;
  return runProgram(g);
}
