// One frame of the play screen at its heaviest, to compare with BM_PageClearAndCopy
// (bench_draw.cpp): the campaign with panels, starfield, a full hull, decorations with
// their fills, the portrait and a full particle pool; and the classic game.
#include <benchmark/benchmark.h>

#include "campaign/effects.h"
#include "core/field.h"
#include "core/game_frame.h"
#include "tests/support/game_fixture.h"

namespace {

// Every hull cell holds a player's block (tile and fill) except one gap per row, so no
// row is ever full and nothing clears.
void fillHull(GameState& gs) {
  for (int r = 1; r <= gs.fieldRows; ++r)
    for (int c = hullSpanFirst(gs, r) + 1; c <= hullSpanLast(gs, r); ++c)
      setCell(gs.field, c, r, Cell{CellState::Filled, 1});
}

// A full pool of puffs, the costlier kind, low enough to live through the frame.
void fillParticles(Game& g) {
  clearParticles(g);
  for (int i = 1; i <= 100; ++i) spawnParticle(g, 110.0f + 4 * i, 100.0f + 3 * i, ParticleKind::Puff, 30);
}

void runFrames(benchmark::State& state, TestGame& t) {
  Game& g = t.g;
  t.host.keepPresented = false;
  const GameState frozen = g.gs;
  for (auto _ : state) {
    g.gs = frozen;  // every frame starts from the same state
    fillParticles(g);
    gameFrame(g);
    benchmark::DoNotOptimize(workImage(g).pixels.data());
    benchmark::ClobberMemory();
  }
}

void BM_PlayFrameCampaign(benchmark::State& state) {
  TestGame t;
  t.startUp();
  GameState& gs = t.g.gs;
  startCampaign(t.g);
  gs.level = static_cast<int>(state.range(0));
  startShip(t.g);
  gs.introTimer = 0;
  gs.viewOffsetY = 0;
  gs.slidingIn = false;
  gs.panelSlide = 0;
  gs.effectTick = 0;
  fillHull(gs);
  gs.pieceCells[1].row = -1.0f;  // a piece in the gate, the preview waiting above
  runFrames(state, t);
}
BENCHMARK(BM_PlayFrameCampaign)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);

void BM_PlayFrameClassic(benchmark::State& state) {
  TestGame t;
  t.startUp();
  GameState& gs = t.g.gs;
  startClassicGame(t.g);
  gs.viewOffsetX = 0;
  gs.slidingIn = false;
  for (int r = 6; r <= 20; ++r)
    for (int c = 2; c <= 10; ++c) setCell(gs.field, c, r, Cell{CellState::Filled, 1});
  runFrames(state, t);
}
BENCHMARK(BM_PlayFrameClassic)->Unit(benchmark::kMicrosecond);

}  // namespace
