// Which effect the real game plays at each moment, and in which frame: the campaign
// driven frame by frame on the scripted host, heard through the recording device.
#include <gtest/gtest.h>

#include "campaign/effects.h"
#include "core/field.h"
#include "core/game_frame.h"
#include "tests/support/game_fixture.h"
#include "tests/support/recording_sound.h"

namespace {

struct SoundMoments : ::testing::Test {
  TestGame tg;
  Game& g = tg.g;
  GameState& gs = tg.g.gs;
  RecordingSound rec;

  void SetUp() override {
    rec.host = &tg.host;
    g.sound = &rec;  // before start-up, which opens the device
    ASSERT_TRUE(tg.startUp());
    ASSERT_TRUE(g.soundAvailable);
    g.settings.sfxLevel = 4;
    startCampaign(g);
    rec.clear();
  }

  // One frame of play; returns the effects it started, in order.
  std::vector<int> frame() {
    gameFrame(g);
    return rec.effectsInFrame(tg.host.frame());
  }

  // The opening cut short by Enter, then the battle cry and cable until the first
  // piece is in play.
  void skipOpening() {
    tg.host.press(Key::Enter);
    frame();
    tg.host.release(Key::Enter);
    for (int i = 0; i < 400 && gs.introTimer > 0; ++i) frame();
    ASSERT_EQ(gs.introTimer, 0);
    rec.clear();
  }

  // Fills every empty cell of row r, so the row is full.
  void fillRow(int r) {
    for (int c = 1; c <= gs.fieldWidth; ++c)
      if (cellAt(gs.field, c, r).state == CellState::Empty) setCellState(gs.field, c, r, CellState::Filled);
  }
  // Row r becomes conquered across the hull.
  void conquerRow(int r) {
    for (int c = 1; c <= gs.fieldWidth; ++c)
      if (cellAt(gs.field, c, r).state != CellState::OutsideHull) setCellState(gs.field, c, r, CellState::Conquered);
  }
};

TEST_F(SoundMoments, StartUpOpensTheDeviceAndLoadsTheFourEffects) {
  TestGame other;
  RecordingSound r;
  other.g.sound = &r;
  ASSERT_TRUE(other.startUp());
  ASSERT_EQ(r.calls.size(), 5u);
  EXPECT_EQ(r.calls[0].kind, SoundCall::Init);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(r.calls[i].kind, SoundCall::Load);
  EXPECT_GE(other.g.sampleHandles[8], 0);
}

TEST_F(SoundMoments, OpeningEndsWithOneZapInTheFrameTheIntroRunsOut) {
  tg.host.press(Key::Enter);
  frame();
  tg.host.release(Key::Enter);
  int zapFrame = -1, lastOneFrame = -1;
  for (int i = 0; i < 400 && gs.introTimer > 0; ++i) {
    if (gs.introTimer == 1) lastOneFrame = tg.host.frame() + 1;
    std::vector<int> heard = frame();
    if (!heard.empty()) {
      ASSERT_EQ(zapFrame, -1) << describe(rec.plays());
      EXPECT_EQ(heard, std::vector<int>{2});
      zapFrame = tg.host.frame();
    }
  }
  EXPECT_EQ(gs.introTimer, 0);
  EXPECT_EQ(zapFrame, lastOneFrame) << describe(rec.plays());
}

TEST_F(SoundMoments, ALandingThudsOnceInTheFrameThePieceLands) {
  skipOpening();
  const int before = gs.piecesSinceLine;
  for (int i = 0; i < 3000 && gs.piecesSinceLine == before; ++i) {
    std::vector<int> heard = frame();
    if (gs.piecesSinceLine == before) {
      ASSERT_TRUE(heard.empty()) << describe(rec.plays());
    }
  }
  ASSERT_EQ(gs.piecesSinceLine, before + 1);
  EXPECT_EQ(rec.plays(), (std::vector<EffectPlay>{{tg.host.frame(), 4}})) << describe(rec.plays());
}

TEST_F(SoundMoments, ABlockedEntranceLosesWithZapAndBoomInOneFrame) {
  skipOpening();
  // Block row 1 under the gate (not the whole row, so no line is cleared).
  for (int c = gs.pieceCells[1].col - 3; c <= gs.pieceCells[1].col + 3; ++c)
    if (cellAt(gs.field, c, 1).state == CellState::Empty) setCellState(gs.field, c, 1, CellState::Filled);
  for (int i = 0; i < 3000 && !gs.gameOver; ++i) {
    std::vector<int> heard = frame();
    if (!gs.gameOver) {
      ASSERT_TRUE(heard.empty()) << describe(rec.plays());
    }
  }
  ASSERT_TRUE(gs.gameOver);
  EXPECT_EQ(rec.plays(), (std::vector<EffectPlay>{{tg.host.frame(), 2}, {tg.host.frame(), 0}}))
      << describe(rec.plays());
}

// Full rows found by the re-check: the flash's end zaps, each row removed at or below
// the target line booms, in the frame the flash ends.
struct ClearCase {
  const char* name;
  std::vector<int> rowsFromTarget;  // full rows, relative to targetRow
  std::vector<int> heardAtFlashEnd;
};
void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.name; }

class SoundClearMoments : public SoundMoments, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(SoundClearMoments, FlashEndZapsAndRowsAtOrBelowTheLineBoom) {
  skipOpening();
  for (int d : GetParam().rowsFromTarget) fillRow(gs.targetRow + d);
  // The re-check finds the rows in the next frame; the 50 flash frames follow it.
  gs.phase = Phase::RecheckLines;
  EXPECT_TRUE(frame().empty());
  ASSERT_EQ(gs.phase, Phase::ClearFlash);
  for (int i = 1; i <= 49; ++i) ASSERT_TRUE(frame().empty()) << i;
  const int flashEnd = tg.host.frame() + 1;
  EXPECT_EQ(frame(), GetParam().heardAtFlashEnd);
  EXPECT_EQ(gs.shipTakenTimer, 0);
  for (const EffectPlay& p : rec.plays()) EXPECT_EQ(p.frame, flashEnd) << describe(rec.plays());
}

INSTANTIATE_TEST_SUITE_P(Rows, SoundClearMoments,
                         ::testing::Values(ClearCase{"AboveTheLine", {-3}, {2}}, ClearCase{"OnTheLine", {0}, {2, 0}},
                                           ClearCase{"AboveAndBelow", {-2, 1}, {2, 0}},
                                           ClearCase{"TwoBelow", {1, 2}, {2, 0, 0}}),
                         [](const ::testing::TestParamInfo<ClearCase>& i) { return std::string(i.param.name); });

// The last row conquered: the flash's end and the removal sound, and in the next frame
// the ship is taken and the waiting piece bursts, all its cells in that one frame.
struct TakenCase {
  const char* name;
  PieceKind nextKind;
  std::vector<int> heardWhenTaken;
};
void PrintTo(const TakenCase& c, std::ostream* os) { *os << c.name; }

class SoundShipTaken : public SoundMoments, public ::testing::WithParamInterface<TakenCase> {};

TEST_P(SoundShipTaken, ZapThenTheNextPieceBursts) {
  skipOpening();
  for (int r = gs.targetRow + 1; r <= gs.fieldRows; ++r) conquerRow(r);
  fillRow(gs.targetRow);
  gs.nextPieceKind = GetParam().nextKind;  // waiting when the ship is taken
  gs.phase = Phase::RecheckLines;
  for (int i = 0; i <= 49; ++i) ASSERT_TRUE(frame().empty()) << i;
  EXPECT_EQ(frame(), (std::vector<int>{2, 0}));
  ASSERT_EQ(gs.shipTakenTimer, 1);
  EXPECT_EQ(frame(), GetParam().heardWhenTaken) << describe(rec.plays());
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(frame().empty()) << describe(rec.plays());
}

INSTANTIATE_TEST_SUITE_P(NextPiece, SoundShipTaken,
                         ::testing::Values(TakenCase{"Normal", PieceKind::Normal, {2, 8, 8, 8, 8}},
                                           TakenCase{"Bomb", PieceKind::Bomb, {2, 2, 2, 2, 2, 2, 2}}),
                         [](const ::testing::TestParamInfo<TakenCase>& i) { return std::string(i.param.name); });

TEST_F(SoundMoments, EveryFlashThatFindsASlotZapsAndAFullPoolIsSilent) {
  rec.frame = 0;
  rec.host = nullptr;
  for (int i = 1; i <= 50; ++i) spawnFlash(g, 100.0f, 100.0f, FlashKind::Blast, 10);
  EXPECT_EQ(rec.plays().size(), 50u);
  for (const EffectPlay& p : rec.plays()) EXPECT_EQ(p.effect, 2);
  spawnFlash(g, 100.0f, 100.0f, FlashKind::Blast, 10);
  EXPECT_EQ(rec.plays().size(), 50u);
}

TEST_F(SoundMoments, EachBombCellSpentZapsInItsFrame) {
  skipOpening();
  gs.nextPieceKind = PieceKind::Bomb;
  gs.nextBombSize = 3;          // six cells
  gs.phase = Phase::NextPiece;  // the next frame brings the bomb in
  frame();
  ASSERT_EQ(gs.pieceKind, PieceKind::Bomb);
  tg.host.press(Key::Down);
  int spentTotal = 0;
  for (int i = 0; i < 2000 && spentTotal < 6; ++i) {
    int liveBefore = 0, liveAfter = 0;
    for (int k = 1; k <= 6; ++k) liveBefore += gs.bombCells[k].state == BombCellState::Live;
    std::vector<int> heard = frame();
    for (int k = 1; k <= 6; ++k) liveAfter += gs.bombCells[k].state == BombCellState::Live;
    EXPECT_EQ(heard, std::vector<int>(liveBefore - liveAfter, 2)) << "frame " << tg.host.frame();
    spentTotal += liveBefore - liveAfter;
  }
  EXPECT_EQ(spentTotal, 6);
  EXPECT_EQ(rec.plays().size(), 6u) << describe(rec.plays());
}

TEST_F(SoundMoments, NothingReachesTheDeviceAtZeroPercent) {
  g.settings.sfxLevel = 0;
  skipOpening();
  for (int i = 0; i < 600; ++i) frame();
  EXPECT_TRUE(rec.calls.empty()) << describe(rec.calls[0]);
}

}  // namespace
