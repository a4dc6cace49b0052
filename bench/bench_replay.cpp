// --verify's speed: a kept whole game (tests/replays/) played back without a window, from
// start-up (the artwork build) to its last frame, as zephalox_silent --verify plays it.
// frames_per_second is the replay's frames over the whole time.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "frontend/replay_format.h"
#include "frontend/replay_host.h"
#include "frontend/replay_run.h"
#include "platform/scripted/scripted_host.h"

namespace {

void BM_VerifyReplay(benchmark::State& state, const char* name) {
  std::ifstream in(std::string(ZEPHALOX_SOURCE_DIR) + "/tests/replays/" + name, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  Replay r;
  if (!decodeReplay(bytes, r).empty()) {
    state.SkipWithError("no replay to play");
    return;
  }
  uint64_t frames = 0;
  for (auto _ : state) {
    ScriptedHost files;
    PlaybackHost playback(files, r, false);
    Game g(playback);
    std::string why;
    const ReplayOutcome o = playReplay(g, r, why);
    if (!o.matched) state.SkipWithError("the replay did not match");
    frames += o.frames;
  }
  state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_VerifyReplay, campaign, "campaign.zxreplay")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VerifyReplay, classic, "classic.zxreplay")->Unit(benchmark::kMillisecond);

}  // namespace
