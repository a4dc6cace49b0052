// One copy of the game saving rows into the classic table in a loop, for
// bench/score_races.py: each row loaded first, as game over does, then recorded. Prints
// "S <score>" after every save that reported success (flushed at once, so a kill loses no
// report of a save that happened) and at the end "done <failed> <lost>": saves that failed,
// and rows of its own that its next save no longer found although they still ranked.
// Built twice: against the save of today and, with ZX_BEFORE, against the one before saves
// waited for each other (whole-table save of what was loaded).
// Scores are BASE + k * COPIES + ID + 1 for the k-th save; with BASE "t<T0>" they follow
// the clock instead (microseconds since T0, CLOCK_REALTIME, times COPIES plus ID), so that
// copies started at different times all keep saving rows that rank.
// Usage: score_races FOLDER ID COPIES SAVES BASE
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/score_file.h"
#include "platform/scripted/scripted_host.h"

namespace {

std::string nameFor(int32_t score) {
  std::string name(8, 'A');
  for (int i = 7; i >= 0; --i, score /= 26) name[static_cast<size_t>(i)] = static_cast<char>('A' + score % 26);
  return name;
}

#if defined(ZX_BEFORE)
// The recording of before: the row placed into the table as loaded, the whole table saved.
bool record(Game& g, const char* file, const std::string& name, int32_t score) {
  constexpr int n = 10;
  std::array<int32_t, n + 1> rowScore{};
  for (int k = 1; k <= n; ++k) rowScore[k] = scoreValue(g.scoreTable[n + k]);
  if (score <= rowScore[n]) return true;
  int p = 1;
  while (rowScore[p] >= score) ++p;
  for (int k = n - 1; k >= p; --k) {
    g.scoreTable[k + 1] = g.scoreTable[k];
    rowScore[k + 1] = rowScore[k];
  }
  g.scoreTable[p] = name;
  rowScore[p] = score;
  for (int k = 1; k <= n; ++k) g.scoreTable[n + k] = scoreText(rowScore[k]);
  return saveScoreTable(g, file, n);
}
#else
bool record(Game& g, const char* file, const std::string& name, int32_t score) {
  return recordScoreRow(g, file, 10, name, score);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6 || ::chdir(argv[1]) != 0) {
    std::fprintf(stderr, "usage: score_races FOLDER ID COPIES SAVES BASE\n");
    return 2;
  }
  const int id = std::atoi(argv[2]), copies = std::atoi(argv[3]), saves = std::atoi(argv[4]);
  const bool byClock = argv[5][0] == 't';
  const int64_t t0 = byClock ? std::atoll(argv[5] + 1) : 0;
  const int32_t base = byClock ? 0 : std::atoi(argv[5]);
  const char* file = kClassicScoreFile;
  ScriptedHost host;
  Game g{host};
  int failed = 0, lost = 0;
  int32_t previous = 0;
  for (int k = 0; k < saves; ++k) {
    int32_t score = base + k * copies + id + 1;
    if (byClock) {
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      const int64_t us = static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000 - t0;
      score = std::max(previous + copies, static_cast<int32_t>(us * copies + id + 1));
    }
    loadScoreTable(g, file, 10);
    if (!record(g, file, nameFor(score), score)) {
      ++failed;
      continue;
    }
    std::printf("S %d\n", score);
    std::fflush(stdout);
    // What the save left: read again, as the save of before does not leave it in memory.
    loadScoreTable(g, file, 10);
    bool found = previous == 0 || previous <= scoreValue(g.scoreTable[20]);
    for (int r = 1; r <= 10 && !found; ++r)
      found = g.scoreTable[r] == nameFor(previous) && g.scoreTable[10 + r] == scoreText(previous);
    if (!found) ++lost;
    previous = score;
  }
  std::printf("done %d %d\n", failed, lost);
  return 0;
}
