// zephalox: the game with its sound effects through SDL2_mixer.
#include "core/startup.h"
#include "frontend/sound_device.h"
#include "gfx/sdl_host.h"

int main() {
  SdlHost host;
  Game g(host);
  std::unique_ptr<SoundDevice> sound = makeMixerDevice();
  g.sound = sound.get();
  return runProgram(g);
}
