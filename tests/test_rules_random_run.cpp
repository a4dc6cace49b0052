// Thousands of pieces under random keys in both modes: the field stays well formed.
#include <gtest/gtest.h>

#include <string>

#include "core/control.h"
#include "core/field.h"
#include "core/game.h"
#include "core/game_frame.h"
#include "core/lines.h"
#include "core/pieces.h"
#include "tests/support/game_fixture.h"

namespace {

struct RandomRun : BareGame {
  uint64_t keyBits = 0x2545F4914F6CDD1Dull;
  int pieces = 0, games = 0, ships = 0, bombs = 0, lines = 0, conquered = 0;

  // The keys have their own generator so the game's draws stay the game's.
  bool chance(int percent) {
    keyBits ^= keyBits << 13;
    keyBits ^= keyBits >> 7;
    keyBits ^= keyBits << 17;
    return static_cast<int>(keyBits % 100) < percent;
  }
  void setKey(int key, bool down) {
    if (down)
      host.press(key);
    else
      host.release(key);
  }

  // Campaigns start on any of the five ships, so every hull gets played.
  void start(int mode) {
    if (mode == 1) {
      startCampaign(g);
      gs.level = 1 + pick(5);
      startShip(g);
    } else {
      startClassicGame(g);
    }
    gs.introTimer = 0;
    gs.phase = Phase::PieceInPlay;
    ++games;
  }

  int targetCol = 0, targetRotation = 1;

  bool freeAt(int col, int row) const { return cellAt(gs.field, col, row).state == CellState::Empty; }

  // Where the piece would come to rest in column col and this rotation, scored by how low
  // it lies and how few holes it leaves; a very low score when it does not fit.
  int placementScore(int col, int rotation) const {
    const Offset* off = pieceOffsets(gs.pieceType, rotation);
    int dc[4] = {0, off[0].dc, off[1].dc, off[2].dc}, dr[4] = {0, off[0].dr, off[1].dr, off[2].dr};
    auto fits = [&](int row) {
      for (int k = 0; k < 4; ++k)
        if (!freeAt(col + dc[k], row + dr[k])) return false;
      return true;
    };
    int row = 2;
    if (!fits(row)) return -100000;
    while (fits(row + 1)) ++row;
    int score = 0;
    for (int k = 0; k < 4; ++k) {
      score += 4 * (row + dr[k]);
      int below = row + dr[k] + 1;
      bool own = false;
      for (int j = 0; j < 4; ++j) own |= col + dc[j] == col + dc[k] && row + dr[j] == below;
      if (!own && freeAt(col + dc[k], below)) score -= 10;
    }
    return score;
  }

  // A rough player: the best placement now and then, a random one otherwise, with random
  // key noise on top, so pieces spread over the field and lines get cleared.
  void aimNewPiece() {
    targetCol = 1 + pick(gs.fieldWidth);
    targetRotation = 1;
    if (gs.pieceKind != PieceKind::Normal || chance(15)) return;
    int best = -1000000;
    for (int r = 1; r <= pieceRotationCount(gs.pieceType); ++r)
      for (int c = 1; c <= gs.fieldWidth; ++c) {
        int score = placementScore(c, r);
        if (score > best) best = score, targetCol = c, targetRotation = r;
      }
  }
  int pick(int n) {
    chance(0);
    return static_cast<int>(keyBits % static_cast<uint64_t>(n));
  }
  void chooseKeys() {
    bool normal = gs.pieceKind == PieceKind::Normal;
    int col = normal ? gs.pieceCells[1].col : gs.bombCells[1].col;
    float row = normal ? gs.pieceCells[1].row : gs.bombCells[1].row;
    bool toggle = chance(50);  // let go now and then so the next press acts at once
    bool aligned = col == targetCol && (!normal || gs.pieceRotation == targetRotation);
    setKey(Key::Up, (normal && gs.pieceRotation != targetRotation && toggle) || chance(2));
    setKey(Key::Right, (col < targetCol && toggle) || chance(3));
    setKey(Key::Left, (col > targetCol && toggle) || chance(3));
    setKey(Key::Down, aligned || row < 2.0f || chance(10));
  }

  void frame() {
    chooseKeys();
    host.pumpEvents();
    advanceCounters(gs);
    applySpeedUp(g);
    if (gs.phase == Phase::PieceInPlay && !gs.gameOver && gs.shipTakenTimer == 0) {
      if (gs.pieceKind == PieceKind::Normal) {
        layOutPiece(g);
        controlPiece(g);
      } else {
        layOutBomb(g);
        controlBomb(g);
      }
    }
    if (gs.gameOver) gs.phase = Phase::FindLines;  // the countdown keeps the line check running
    // The phases reach PieceInPlay only through the next piece.
    const bool cycleRunning = gs.phase != Phase::PieceInPlay;
    playPhases(g);
    if (cycleRunning && gs.phase == Phase::PieceInPlay) {
      aimNewPiece();
      ++pieces;
      bombs += gs.pieceKind == PieceKind::Bomb;
    }
  }

  // Every cell a known state, and nothing outside the field in use.
  void check() {
    for (int r = kFieldRowMin; r <= kFieldRowMax; ++r)
      for (int c = 0; c < kFieldCols; ++c) {
        const int s = static_cast<int>(cellAt(gs.field, c, r).state);
        ASSERT_TRUE(s >= 0 && s <= 4) << c << "," << r;
        if (c < 1 || c > gs.fieldWidth || r > gs.fieldRows) {
          ASSERT_EQ(s, 0) << c << "," << r;
        }
        conquered += s == 4;
      }
    ASSERT_GE(gs.fallPeriod, 5);
    ASSERT_GE(gs.score, 0);
    for (int i = 1; i <= 12; ++i)
      ASSERT_TRUE(gs.bombCells[i].state == BombCellState::Live || gs.bombCells[i].state == BombCellState::Spent);
  }

  void play(int mode, int piecesWanted) {
    start(mode);
    int endFrames = 0;
    while (pieces < piecesWanted) {
      int before = pieces;
      frame();
      if (pieces != before) {
        check();
        if (::testing::Test::HasFatalFailure()) return;
      }
      if (gs.gameOver && ++endFrames >= 3) {
        lines += gs.linesTotal;
        endFrames = 0;
        start(mode);
      } else if (gs.shipTakenTimer > 0 && gs.phase == Phase::PieceInPlay) {
        // The next ship, as the game frame brings it in once the hull is conquered.
        ++ships;
        gs.level += 1;
        gs.score += 1000;
        if (gs.level <= 5) {
          startShip(g);
          gs.introTimer = 0;
        } else {
          lines += gs.linesTotal;
          start(mode);
        }
      }
    }
  }
};

TEST(RulesRandomRun, CampaignKeepsTheFieldWellFormed) {
  RandomRun run;
  seedRandom(run.g.rng, 11.0);
  run.play(1, 1500);
  EXPECT_GT(run.games, 1);
  EXPECT_GT(run.bombs, 100);
  EXPECT_GT(run.lines, 0);
  EXPECT_GT(run.conquered, 0);
}

TEST(RulesRandomRun, ClassicKeepsTheFieldWellFormed) {
  RandomRun run;
  seedRandom(run.g.rng, 12.0);
  run.play(2, 1500);
  EXPECT_GT(run.games, 1);
  EXPECT_EQ(run.bombs, 0);
  EXPECT_GT(run.lines, 0);
}

}  // namespace
