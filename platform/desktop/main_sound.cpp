// zephalox: the game with its sound effects through SDL2_mixer.
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/replay_run.h"
#include "platform/desktop/safe_start.h"
#include "platform/desktop/sdl_host.h"
#include "platform/desktop/sound_mixer.h"

namespace {
int play(const std::vector<std::string>& args) {
  SdlHost host;
  // A replay checked without a window is checked without sound too.
  const bool verify = !args.empty() && args[0] == "--verify";
  // The player's controls, for play and for watching (a replay checked needs none).
  if (!verify) host.loadControls();
  std::unique_ptr<SoundDevice> sound = verify ? nullptr : makeMixerDevice();
  const CommandResult result = runCommandLine(host, sound.get(), false, args);
  if (!result.line.empty()) std::printf("%s\n", result.line.c_str());
  return result.status;
}
}  // namespace

int main(int argc, char** argv) {
  openStandardStreams();
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return runGuarded("zephalox", [&args] { return play(args); });
}
