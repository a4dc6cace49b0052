// zephalox: the game with its sound effects through SDL2_mixer.
#include "core/startup.h"
#include "platform/desktop/safe_start.h"
#include "platform/desktop/sdl_host.h"
#include "platform/desktop/sound_mixer.h"

namespace {
int play() {
  SdlHost host;
  host.loadControls();
  Game g(host);
  std::unique_ptr<SoundDevice> sound = makeMixerDevice();
  g.sound = sound.get();
  return runProgram(g);
}
}  // namespace

int main() {
  openStandardStreams();
  return runGuarded("zephalox", play);
}
