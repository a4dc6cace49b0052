// zephalox_silent: the game without any sound library.
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/replay_run.h"
#include "platform/desktop/safe_start.h"
#include "platform/desktop/sdl_host.h"

namespace {
constexpr const char* kName = "zephalox_silent";

int play(const std::vector<std::string>& args) {
  SdlHost host(nullptr, kName);
  // The player's controls, for play and for watching (a replay checked needs none).
  if (args.empty() || args[0] != "--verify") host.loadControls();
  const CommandResult result = runCommandLine(host, nullptr, true, args);
  if (!result.line.empty()) std::printf("%s\n", result.line.c_str());
  return result.status;
}
}  // namespace

int main(int argc, char** argv) {
  openStandardStreams();
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return runGuarded(kName, [&args] { return play(args); });
}
