// Piece control: the key rule, gravity, soft drop, turning, landing, losing and bombs.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "campaign/effects.h"
#include "core/control.h"
#include "core/field.h"
#include "core/game.h"
#include "core/game_frame.h"
#include "core/lines.h"
#include "core/pieces.h"
#include "tests/support/game_fixture.h"

namespace {

struct RulesGame : ::testing::Test, BareGame {
  // A fresh game in play; the record is reused between the cases of a table.
  void classic() {
    startClassicGame(g);
    settle();
  }
  void campaign() {
    startCampaign(g);
    gs.introTimer = 0;
    settle();
  }
  void settle() {
    gs.viewOffsetX = gs.viewOffsetY = 0;
    gs.phase = Phase::PieceInPlay;
    for (Flash& f : g.flashes) f = Flash{};
    clearParticles(g);
    for (int k : {Key::Up, Key::Down, Key::Left, Key::Right}) host.release(k);
  }

  // The counters advance and the piece handler runs, as the game frame does it.
  void pieceStep() {
    host.pumpEvents();
    advanceCounters(gs);
    applySpeedUp(g);
    if (gs.phase != Phase::PieceInPlay || gs.gameOver || gs.shipTakenTimer != 0) return;
    if (gs.pieceKind == PieceKind::Normal) {
      layOutPiece(g);
      controlPiece(g);
    } else {
      layOutBomb(g);
      controlBomb(g);
    }
  }
  // One whole rules frame: the piece, then the play phases in their order.
  void frame() {
    pieceStep();
    playPhases(g);
  }
  void idleFrames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  void place(int type, int rotation, int col, float row) {
    gs.pieceKind = PieceKind::Normal;
    gs.pieceType = type;
    gs.pieceRotation = rotation;
    gs.pieceCells[1] = {col, row};
    layOutPiece(g);
  }
  void placeBomb(int size, int col, float row) {
    gs.pieceKind = PieceKind::Bomb;
    gs.pieceType = size;
    gs.pieceRotation = 1;
    gs.bombMoveLock = 0;
    for (int i = 1; i <= 12; ++i) gs.bombCells[i].state = i <= 2 * size ? BombCellState::Live : BombCellState::Spent;
    gs.bombCells[1].col = col;
    gs.bombCells[1].row = row;
    layOutBomb(g);
  }
  // Cell states as their stored numbers, so the tables below stay short.
  void fill(int col, int row, int state = 2) { setCell(gs.field, col, row, Cell{static_cast<CellState>(state), 1}); }
  int state(int col, int row) const { return static_cast<int>(cellAt(gs.field, col, row).state); }
  // The next frame brings a gravity step.
  void gravityNext() { gs.gravityTick = gs.fallPeriod; }
  // Gravity stays away for the next fallPeriod - 2 frames.
  void noGravity() { gs.gravityTick = 2; }
  std::set<std::pair<int, int>> pieceCellSet() const {
    std::set<std::pair<int, int>> s;
    for (int k = 1; k <= 4; ++k) s.insert({gs.pieceCells[k].col, static_cast<int>(gs.pieceCells[k].row)});
    return s;
  }
  int activeFlashes() const {
    int n = 0;
    for (size_t i = 1; i < g.flashes.size(); ++i) n += g.flashes[i].active;
    return n;
  }
  int sparksAt(double x, double y) const {
    int n = 0;
    for (size_t i = 1; i < g.particles.size(); ++i)
      n += g.particles[i].active && g.particles[i].kind == ParticleKind::Spark && g.particles[i].x == x &&
           g.particles[i].y == y;
    return n;
  }
  bool flashAt(double x, double y) const {
    for (size_t i = 1; i < g.flashes.size(); ++i)
      if (g.flashes[i].active && g.flashes[i].x == x && g.flashes[i].y == y) return true;
    return false;
  }
};

// ---- The key rule ----

TEST_F(RulesGame, HeldSidewaysKeyMovesAtOnceThenAfterFourFramesThenEveryFive) {
  for (int key : {Key::Right, Key::Left}) {
    SCOPED_TRACE(key == Key::Right ? "Right" : "Left");
    classic();
    // The square in columns 1..2 or 9..10: room for eight steps.
    place(2, 1, key == Key::Right ? 2 : 10, 5.0f);
    noGravity();
    idleFrames(3);  // no key held: the next press acts at once
    host.press(key);
    std::vector<int> moveFrames;
    for (int f = 1; f <= 21; ++f) {
      int before = gs.pieceCells[1].col;
      frame();
      if (gs.pieceCells[1].col != before) moveFrames.push_back(f);
    }
    host.release(key);
    EXPECT_EQ(moveFrames, (std::vector<int>{1, 5, 10, 15, 20}));
  }
}

TEST_F(RulesGame, RightWinsWhenBothSidewaysKeysArePressedTogether) {
  classic();
  place(2, 1, 5, 5.0f);
  noGravity();
  idleFrames(2);
  host.press(Key::Right);
  host.press(Key::Left);
  frame();
  EXPECT_EQ(gs.pieceCells[1].col, 6);
}

TEST_F(RulesGame, TurnsNeedAllThreeKeysReleased) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> keysByFrame;
    int rotation;
  };
  const std::vector<Case> cases = {
      {"Up held for ten frames turns once", std::vector<std::vector<int>>(10, {Key::Up}), 2},
      {"three taps turn three times", {{Key::Up}, {}, {Key::Up}, {}, {Key::Up}, {}}, 4},
      {"Up while Right is held does not turn",
       {{Key::Right}, {Key::Right}, {Key::Right, Key::Up}, {Key::Right, Key::Up}},
       1},
      {"Up while Left is held does not turn", {{Key::Left}, {Key::Left, Key::Up}}, 1},
      {"Up and Right in the same first frame turn", {{Key::Right, Key::Up}}, 2},
      {"a release between the keys lets Up turn", {{Key::Right}, {}, {Key::Up}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    classic();
    place(3, 1, 5, 5.0f);  // T, room on every side
    noGravity();
    idleFrames(2);
    for (const auto& keys : c.keysByFrame) {
      for (int k : keys) host.press(k);
      frame();
      for (int k : keys) host.release(k);
    }
    EXPECT_EQ(gs.pieceRotation, c.rotation);
  }
}

// ---- Gravity and soft drop ----

TEST_F(RulesGame, GravityAndSoftDrop) {
  // The frames, counted from the spawn, on which the pivot goes down one row.
  auto stepFrames = [&](bool down, int frames) {
    classic();
    gs.fallPeriod = 20;
    idleFrames(3);
    gs.nextPieceType = 2;
    gs.phase = Phase::NextPiece;
    frame();  // the square spawns; its gravity count restarts
    EXPECT_EQ(gs.gravityTick, 2);
    gs.softDropTick = 3;  // it reads 1 in the next frame
    if (down) host.press(Key::Down);
    std::vector<int> steps;
    for (int f = 1; f <= frames; ++f) {
      float before = gs.pieceCells[1].row;
      frame();
      if (gs.pieceCells[1].row != before) {
        EXPECT_EQ(gs.pieceCells[1].row, before + 1.0f);
        steps.push_back(f);
      }
    }
    host.release(Key::Down);
    return steps;
  };
  // Gravity: first step fallPeriod - 1 frames after the spawn, then every fallPeriod.
  EXPECT_EQ(stepFrames(false, 60), (std::vector<int>{19, 39, 59}));
  // Down held: a step every third frame, and gravity's own steps on top.
  std::vector<int> down = stepFrames(true, 40);
  ASSERT_FALSE(down.empty());
  std::vector<int> expected;
  for (int f = 1; f <= 40; ++f)
    if ((f - down[0]) % 3 == 0 || f == 19 || f == 39) expected.push_back(f);
  EXPECT_EQ(down[0], 1) << "Down acts on the frames where its counter reads 1";
  EXPECT_EQ(down, expected);
}

// ---- Turning ----

TEST_F(RulesGame, ABlockedTurnDoesNotHappen) {
  struct Case {
    const char* name;
    int type, rotation, col;
    std::vector<std::pair<int, int>> blocks;
    int rotationAfter;
  };
  const std::vector<Case> cases = {
      {"free line turns", 1, 1, 5, {}, 2},
      {"line over a block stays flat", 1, 1, 5, {{5, 7}}, 1},
      {"upright line at the left wall is not nudged", 1, 2, 1, {}, 2},  // flat needs column 0
      {"T with a block where its turn goes", 3, 1, 5, {{5, 9}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    classic();
    for (auto [col, row] : c.blocks) fill(col, row);
    place(c.type, c.rotation, c.col, 8.0f);
    noGravity();
    idleFrames(1);
    auto before = pieceCellSet();
    host.press(Key::Up);
    frame();
    host.release(Key::Up);
    EXPECT_EQ(gs.pieceRotation, c.rotationAfter);
    EXPECT_EQ(gs.pieceCells[1].col, c.col);  // the pivot never moves when turning
    if (c.rotationAfter == c.rotation) {
      EXPECT_EQ(pieceCellSet(), before);
    }
  }
}

// Each press of Up, from every rotation of every piece, lands on the next rotation and
// from the last back on the first. The shapes are written out here as the game describes
// them (offsets of the cells around the pivot, rows counting downwards), not read from
// the game's own table.
TEST_F(RulesGame, UpTurnsEveryPieceThroughItsRotationsAndBackToTheFirst) {
  using Shape = std::set<std::pair<int, int>>;
  struct Case {
    const char* name;
    bool bomb;
    int type;                    // normal type, or bomb size
    std::vector<Shape> shapes;   // by rotation, around the pivot
    std::vector<int> rotations;  // the rotation after 0, 1, 2, ... presses
  };
  const std::vector<Case> cases = {
      {"line", false, 1, {{{-1, 0}, {0, 0}, {1, 0}, {2, 0}}, {{0, -1}, {0, 0}, {0, 1}, {0, 2}}}, {1, 2, 1}},
      {"square", false, 2, {{{-1, 0}, {0, 0}, {-1, 1}, {0, 1}}}, {1, 1}},
      {"T",
       false,
       3,
       {{{-1, 0}, {0, 0}, {1, 0}, {0, -1}},
        {{0, -1}, {0, 0}, {0, 1}, {-1, 0}},
        {{1, 0}, {0, 0}, {-1, 0}, {0, 1}},
        {{0, -1}, {0, 0}, {0, 1}, {1, 0}}},
       {1, 2, 3, 4, 1}},
      {"L",
       false,
       4,
       {{{-1, 0}, {0, 0}, {1, 0}, {1, -1}},
        {{-1, -1}, {0, -1}, {0, 0}, {0, 1}},
        {{-1, 0}, {-1, 1}, {0, 0}, {1, 0}},
        {{0, -1}, {0, 0}, {0, 1}, {1, 1}}},
       {1, 2, 3, 4, 1}},
      {"J",
       false,
       5,
       {{{-1, 0}, {0, 0}, {1, 0}, {1, 1}},
        {{1, -1}, {0, -1}, {0, 0}, {0, 1}},
        {{-1, -1}, {-1, 0}, {0, 0}, {1, 0}},
        {{0, -1}, {0, 0}, {0, 1}, {-1, 1}}},
       {1, 2, 3, 4, 1}},
      {"S", false, 6, {{{-1, 0}, {-1, -1}, {0, 0}, {0, 1}}, {{0, 1}, {-1, 1}, {0, 0}, {1, 0}}}, {1, 2, 1}},
      {"Z", false, 7, {{{-1, -1}, {0, -1}, {0, 0}, {1, 0}}, {{-1, 0}, {-1, 1}, {0, 0}, {0, -1}}}, {1, 2, 1}},
      {"bomb of 2", true, 1, {{{0, 0}, {1, 0}}, {{0, 0}, {0, 1}}}, {1, 2, 1}},
      {"bomb of 4", true, 2, {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}, {1, 1}},
      {"bomb of 6",
       true,
       3,
       {{{0, 0}, {1, 0}, {0, -1}, {1, -1}, {0, 1}, {1, 1}}, {{0, 0}, {-1, 0}, {1, 0}, {0, 1}, {-1, 1}, {1, 1}}},
       {1, 2, 1}},
  };
  const int col = 25, row = 10;  // the empty upper hull of the first ship: room on every side
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    campaign();
    if (c.bomb)
      placeBomb(c.type, col, static_cast<float>(row));
    else
      place(c.type, 1, col, static_cast<float>(row));
    noGravity();
    idleFrames(1);
    for (size_t press = 0; press < c.rotations.size(); ++press) {
      SCOPED_TRACE(testing::Message() << press << " presses");
      if (press > 0) {
        host.press(Key::Up);
        frame();
        host.release(Key::Up);
        frame();
      }
      Shape cells;
      if (c.bomb) {
        for (int i = 1; i <= 2 * c.type; ++i)
          cells.insert({gs.bombCells[i].col - col, static_cast<int>(gs.bombCells[i].row) - row});
      } else {
        for (auto [cc, cr] : pieceCellSet()) cells.insert({cc - col, cr - row});
      }
      ASSERT_EQ(gs.pieceRotation, c.rotations[press]);
      EXPECT_EQ(cells, c.shapes[gs.pieceRotation - 1]);
    }
  }
}

// ---- Landing and losing ----

TEST_F(RulesGame, LandingPutsThePieceWhereItWasBeforeTheLastStep) {
  struct Case {
    const char* name;
    int type, rotation, col;
    float row;
    std::vector<std::pair<int, int>> blocks;
  };
  const std::vector<Case> cases = {
      {"square on the floor", 2, 1, 6, 19.0f, {}},
      {"square on a block", 2, 1, 6, 10.0f, {{5, 12}}},
      {"upright line on the floor", 1, 2, 3, 18.0f, {}},
      {"T on a block", 3, 1, 5, 14.0f, {{6, 15}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    classic();
    for (auto [col, row] : c.blocks) fill(col, row);
    place(c.type, c.rotation, c.col, c.row);
    auto resting = pieceCellSet();
    int landed = gs.piecesSinceLine;
    gravityNext();
    pieceStep();
    EXPECT_EQ(gs.phase, Phase::FindLines);
    EXPECT_FALSE(gs.gameOver);
    EXPECT_EQ(gs.piecesSinceLine, landed + 1);
    EXPECT_EQ(pieceCellSet(), resting);
    for (auto [col, row] : resting) {
      EXPECT_EQ(state(col, row), 2);
      EXPECT_EQ(cellAt(gs.field, col, row).look, 1);
    }
  }
}

TEST_F(RulesGame, CampaignPieceStuckInTheGateLosesTheGame) {
  struct Case {
    const char* name;
    int type, rotation, col;
    float row;
    std::vector<std::pair<int, int>> blocks;
    bool counted;  // case B counts the piece; the blocked entrance does not
  };
  const std::vector<Case> cases = {
      {"entrance under the gate blocked", 1, 1, 25, 0.0f, {{24, 1}}, false},
      {"landing with a cell still in the gate", 1, 2, 25, 0.0f, {{25, 3}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    campaign();
    for (auto [col, row] : c.blocks) fill(col, row);
    place(c.type, c.rotation, c.col, c.row);
    auto resting = pieceCellSet();
    int landed = gs.piecesSinceLine;
    gravityNext();
    pieceStep();
    EXPECT_TRUE(gs.gameOver);
    EXPECT_EQ(gs.gameOverTimer, 0);
    EXPECT_EQ(gs.labelScaleX, 0.0f);
    EXPECT_EQ(gs.piecesSinceLine, landed + (c.counted ? 1 : 0));
    EXPECT_EQ(pieceCellSet(), resting);
    for (auto [col, row] : resting) EXPECT_EQ(state(col, row), 2) << col << "," << row;
  }
}

TEST_F(RulesGame, ClassicPieceSpawnedOverFilledCellsEndsTheGameInItsFirstFrame) {
  for (int type = 1; type <= 7; ++type) {
    SCOPED_TRACE(type);
    classic();
    for (int r = 1; r <= 3; ++r)
      for (int c = 4; c <= 7; ++c) fill(c, r);
    gs.nextPieceType = type;
    gs.phase = Phase::NextPiece;
    frame();  // the piece spawns over the blocks
    ASSERT_EQ(gs.pieceType, type);
    EXPECT_FALSE(gs.gameOver);
    frame();  // its first frame in play
    EXPECT_TRUE(gs.gameOver);
    for (int k = 1; k <= 4; ++k) EXPECT_LE(gs.pieceCells[k].row, 2.0f);  // moved back by one row
  }
}

TEST_F(RulesGame, ClassicPieceThatFitsButCannotFallLandsAndTheNextOneLoses) {
  classic();
  for (int c = 1; c <= 9; ++c) fill(c, 3);  // row 3 blocked, not full
  place(2, 1, 6, 1.0f);
  gs.nextPieceType = 1;
  gravityNext();
  frame();
  EXPECT_FALSE(gs.gameOver);
  EXPECT_EQ(gs.piecesSinceLine, 1);
  EXPECT_EQ(state(5, 1), 2);
  EXPECT_EQ(state(6, 2), 2);
  EXPECT_EQ(gs.phase, Phase::PieceInPlay);  // no line: the next piece came in the same frame
  frame();
  EXPECT_TRUE(gs.gameOver);
}

TEST_F(RulesGame, NothingMovesDuringTheIntroduction) {
  startCampaign(g);
  gs.introTimer = 500;
  place(2, 1, 26, -5.0f);
  host.press(Key::Down);
  host.press(Key::Left);
  gravityNext();
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(gs.pieceCells[1].col, 26);
  EXPECT_EQ(gs.pieceCells[1].row, -5.0f);
}

// ---- Bombs ----

TEST_F(RulesGame, BombMovedSidewaysDestroysFilledCells) {
  campaign();
  placeBomb(2, 25, 10.0f);  // cells (25..26, 10..11) in the empty upper hull
  fill(27, 10);
  fill(27, 11);
  noGravity();
  idleFrames(2);
  host.press(Key::Right);
  frame();
  host.release(Key::Right);
  EXPECT_EQ(state(27, 10), 1);
  EXPECT_EQ(state(27, 11), 1);
  EXPECT_EQ(gs.bombCells[2].state, BombCellState::Spent);
  EXPECT_EQ(gs.bombCells[4].state, BombCellState::Spent);
  EXPECT_EQ(gs.bombCells[1].state, BombCellState::Live);
  EXPECT_EQ(gs.bombCells[3].state, BombCellState::Live);
  EXPECT_EQ(gs.bombCells[1].col, 26);
  EXPECT_EQ(gs.bombMoveLock, 10);
  EXPECT_EQ(activeFlashes(), 2);
  EXPECT_TRUE(flashAt(cellLeft(gs, 27), cellTop(gs, 10)));
  EXPECT_TRUE(flashAt(cellLeft(gs, 27), cellTop(gs, 11)));
  for (size_t i = 1; i < g.flashes.size(); ++i) {
    if (g.flashes[i].active) {
      EXPECT_EQ(g.flashes[i].life, 10);
    }
  }
  // Four sparks from the middle of each destroyed cell.
  EXPECT_EQ(sparksAt(cellLeft(gs, 27) + 4, cellTop(gs, 10) + 4), 4);
  EXPECT_EQ(sparksAt(cellLeft(gs, 27) + 4, cellTop(gs, 11) + 4), 4);
  EXPECT_EQ(gs.phase, Phase::PieceInPlay);

  // While the lock runs down the bomb neither moves nor falls.
  host.press(Key::Down);
  host.press(Key::Left);
  for (int i = 0; i < 9; ++i) frame();
  EXPECT_EQ(gs.bombCells[1].col, 26);
  EXPECT_EQ(gs.bombCells[1].row, 10.0f);
  EXPECT_EQ(gs.bombMoveLock, 1);
}

TEST_F(RulesGame, WallsStopASidewaysBombWithoutHarm) {
  struct Case {
    const char* name;
    int col;
    float row;
    int key;
  };
  const std::vector<Case> cases = {
      {"hull wall on the left", 19, 10.0f, Key::Left},
      {"hull wall on the right", 31, 10.0f, Key::Right},
      {"side of the entry gate", 24, -1.0f, Key::Left},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    campaign();
    placeBomb(2, c.col, c.row);
    PlayField before = gs.field;
    noGravity();
    idleFrames(2);
    host.press(c.key);
    frame();
    host.release(c.key);
    EXPECT_EQ(gs.bombCells[1].col, c.col);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(gs.bombCells[i].state, BombCellState::Live);
    EXPECT_EQ(gs.bombMoveLock, 0);
    EXPECT_EQ(activeFlashes(), 0);
    for (int r = kFieldRowMin; r <= kFieldRowMax; ++r)
      for (int col = 0; col < kFieldCols; ++col)
        ASSERT_EQ(cellAt(gs.field, col, r).state, cellAt(before, col, r).state);
  }
}

TEST_F(RulesGame, FallingBombCellMeetsWhatIsBelowIt) {
  struct Case {
    const char* name;
    int below;       // state of the cell under the bomb's pivot
    int belowAfter;  // what is left there
    float pivotRow;  // where the spent pivot is left
    int blastRow;    // the row of the flash's corner and of the four sparks
    int sparkInset;  // sparks from the middle of a destroyed cell, from the corner of a stop
  };
  const std::vector<Case> cases = {
      {"filled cell destroyed", 2, 1, 12.0f, 12, 4},
      {"conquered cell stops it", 4, 4, 12.0f, 11, 0},
      {"outside-hull cell stops it", 3, 3, 12.0f, 11, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    campaign();
    placeBomb(1, 25, 11.0f);  // cells (25, 11) and (26, 11)
    fill(25, 12, c.below);
    gravityNext();
    frame();
    EXPECT_EQ(state(25, 12), c.belowAfter);
    EXPECT_EQ(gs.bombCells[1].state, BombCellState::Spent);
    EXPECT_EQ(gs.bombCells[2].state, BombCellState::Live);  // its neighbour falls on
    EXPECT_EQ(gs.bombCells[1].row, c.pivotRow);
    EXPECT_EQ(gs.bombMoveLock, 10);
    EXPECT_EQ(activeFlashes(), 1);
    EXPECT_TRUE(flashAt(cellLeft(gs, 25), cellTop(gs, c.blastRow)));
    EXPECT_EQ(sparksAt(cellLeft(gs, 25) + c.sparkInset, cellTop(gs, c.blastRow) + c.sparkInset), 4);
  }
}

TEST_F(RulesGame, BombCellFallingPastTheLastRowIsSpentWithAFlashOnIt) {
  campaign();
  for (int r = 1; r <= gs.fieldRows; ++r)
    for (int c = hullSpanFirst(gs, r); c <= hullSpanLast(gs, r); ++c) fill(c, r, 1);
  PlayField before = gs.field;
  placeBomb(1, 25, static_cast<float>(gs.fieldRows));
  gravityNext();
  frame();
  EXPECT_EQ(gs.bombCells[1].state, BombCellState::Spent);
  EXPECT_EQ(gs.bombCells[2].state, BombCellState::Spent);
  EXPECT_EQ(gs.bombCells[2].row, static_cast<float>(gs.fieldRows));
  EXPECT_TRUE(flashAt(cellLeft(gs, 25), cellTop(gs, gs.fieldRows)));
  EXPECT_TRUE(flashAt(cellLeft(gs, 26), cellTop(gs, gs.fieldRows)));
  for (int r = kFieldRowMin; r <= kFieldRowMax; ++r)
    for (int col = 0; col < kFieldCols; ++col)
      ASSERT_EQ(cellAt(gs.field, col, r).state, cellAt(before, col, r).state);
  // The last live cell spent ends the piece: the next one came in the same frame.
  EXPECT_EQ(gs.phase, Phase::PieceInPlay);
}

// The piece cycle ends in phase 7 and the next piece comes: normal or bomb, its first
// gravity step comes fallPeriod - 1 frames later, and a bomb is free to move at once even
// when the last one was spent in a blast.
TEST_F(RulesGame, ANewPieceFallsFirstAfterFallPeriodMinusOneFramesAndMovesAtOnce) {
  for (PieceKind kind : {PieceKind::Normal, PieceKind::Bomb}) {
    SCOPED_TRACE(kind == PieceKind::Normal ? "normal piece" : "bomb");
    campaign();
    gs.nextPieceKind = kind;
    gs.nextPieceType = 3;
    gs.nextBombSize = 2;
    gs.bombMoveLock = 10;  // left by the blast that spent the last bomb
    gs.phase = Phase::NextPiece;
    frame();
    ASSERT_EQ(gs.pieceKind, kind);
    auto pivotRow = [&] { return kind == PieceKind::Normal ? gs.pieceCells[1].row : gs.bombCells[1].row; };
    auto pivotCol = [&] { return kind == PieceKind::Normal ? gs.pieceCells[1].col : gs.bombCells[1].col; };
    const float row = pivotRow();
    const int col = pivotCol();
    frame();  // no key held: the next press acts at once
    host.press(Key::Right);
    frame();
    host.release(Key::Right);
    EXPECT_EQ(pivotCol(), col + 1) << "moved in its second frame";
    int frames = 2;
    while (pivotRow() == row && frames < 200) {
      frame();
      ++frames;
    }
    EXPECT_EQ(frames, gs.fallPeriod - 1);
    EXPECT_EQ(gs.fallPeriod, 60);
  }
}

// The pivot of a tall bomb falls out of the bottom first; the cells above it keep falling
// from the pivot's place as if it were still there, and go one gravity step later.
TEST_F(RulesGame, CellsAboveASpentPivotKeepFalling) {
  campaign();
  for (int r = 1; r <= gs.fieldRows; ++r)
    for (int c = hullSpanFirst(gs, r); c <= hullSpanLast(gs, r); ++c) fill(c, r, 1);
  const int bottom = gs.fieldRows;
  placeBomb(3, 25, bottom - 1.0f);  // two columns, rows bottom-2 .. bottom
  gs.nextPieceKind = PieceKind::Normal;
  auto gravityStep = [&] {
    gravityNext();
    frame();
    const int lock = gs.bombMoveLock;
    gs.bombMoveLock = 0;  // each blast holds the bomb for 10 frames; skip the wait
    return lock;
  };
  auto live = [&] {
    std::vector<int> cells;
    for (int i = 1; i <= 6; ++i)
      if (gs.bombCells[i].state == BombCellState::Live) cells.push_back(i);
    return cells;
  };
  EXPECT_EQ(gravityStep(), 10);  // the lowest pair leaves the field
  EXPECT_EQ(live(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(gravityStep(), 10);  // the pivot's pair leaves; the pair above reaches the last row
  EXPECT_EQ(live(), (std::vector<int>{3, 4}));
  EXPECT_EQ(gs.bombCells[3].row, static_cast<float>(bottom));
  gravityStep();  // the last pair leaves: the next piece comes in the same frame
  EXPECT_EQ(gs.pieceKind, PieceKind::Normal);
  EXPECT_EQ(gs.phase, Phase::PieceInPlay);
  EXPECT_TRUE(flashAt(cellLeft(gs, 25), cellTop(gs, bottom)));
}

}  // namespace
