// Fresh starts and the ends of a cycle: every new piece and bomb enters in its first
// rotation, a new game starts with nothing left over from the one before, rows at several
// heights cleared in one cycle leave what removing them from the bottom up leaves, and
// what each frame of the defeat countdown shows.
#include <set>
#include <utility>
#include <vector>

#include "campaign/banner.h"
#include "campaign/effects.h"
#include "core/lines.h"
#include "core/pieces.h"
#include "tests/support/play_fixture.h"

namespace play {
namespace {

using CellSet = std::set<std::pair<int, int>>;

// A shape as the cells' places around the first cell.
CellSet shapeAround(const std::vector<std::pair<int, float>>& cells) {
  CellSet s;
  for (const auto& [col, row] : cells) s.insert({col - cells[0].first, static_cast<int>(row - cells[0].second)});
  return s;
}
CellSet firstTurnOfPiece(int type) {
  CellSet s{{0, 0}};
  const Offset* off = pieceOffsets(type, 1);
  for (int k = 0; k < 3; ++k) s.insert({off[k].dc, off[k].dr});
  return s;
}
CellSet firstTurnOfBomb(int size) {
  CellSet s{{0, 0}};
  const Offset* off = bombOffsets(size, 1);
  for (int k = 0; k < 2 * size - 1; ++k) s.insert({off[k].dc, off[k].dr});
  return s;
}

class FreshStart : public PlayTest {
 protected:
  CellSet fallingPiece() const {
    std::vector<std::pair<int, float>> c;
    for (int k = 1; k <= 4; ++k) c.push_back({gs.pieceCells[k].col, gs.pieceCells[k].row});
    return shapeAround(c);
  }
  CellSet fallingBomb() const {
    std::vector<std::pair<int, float>> c;
    for (int k = 1; k <= 2 * gs.pieceType; ++k) c.push_back({gs.bombCells[k].col, gs.bombCells[k].row});
    return shapeAround(c);
  }
};

// Whatever turn the piece before ended in, the next piece or bomb comes in unturned.
TEST_F(FreshStart, EveryNewPieceAndBombEntersInItsFirstRotation) {
  for (const bool classic : {false, true})
    for (int type = 1; type <= 7; ++type)
      for (int lastTurn = 1; lastTurn <= 4; ++lastTurn) {
        SCOPED_TRACE(::testing::Message() << (classic ? "classic" : "campaign") << ", type " << type
                                          << ", the piece before in turn " << lastTurn);
        if (classic)
          classicInPlace();
        else
          campaignOnShip(1);
        gs.pieceRotation = lastTurn;
        gs.nextPieceKind = PieceKind::Normal;
        gs.nextPieceType = type;
        chooseNextPiece(g);
        EXPECT_EQ(gs.pieceType, type);
        EXPECT_EQ(fallingPiece(), firstTurnOfPiece(type));
      }
  for (int size = 1; size <= 3; ++size)
    for (int lastTurn = 1; lastTurn <= 4; ++lastTurn) {
      SCOPED_TRACE(::testing::Message() << "bomb of size " << size << ", the piece before in turn " << lastTurn);
      campaignOnShip(2);
      gs.pieceRotation = lastTurn;
      gs.nextPieceKind = PieceKind::Bomb;
      gs.nextBombSize = size;
      chooseNextPiece(g);
      ASSERT_EQ(gs.pieceKind, PieceKind::Bomb);
      EXPECT_EQ(fallingBomb(), firstTurnOfBomb(size));
      // And the piece after a turned bomb comes in unturned too.
      gs.pieceRotation = 2;
      gs.nextPieceKind = PieceKind::Normal;
      gs.nextPieceType = 5;
      chooseNextPiece(g);
      EXPECT_EQ(fallingPiece(), firstTurnOfPiece(5));
    }
}

// Sparks, a blast's flash and a banner still live when a game ends are gone when the next
// one starts, however it starts.
TEST_F(FreshStart, ANewGameStartsWithNoParticleFlashOrBannerLeftOver) {
  struct Case {
    const char* what;
    void (*start)(Game&);
  };
  const Case cases[] = {
      {"a campaign from the menu", [](Game& gm) { startCampaign(gm); }},
      {"a classic game, from the menu or played again", [](Game& gm) { startClassicGame(gm); }},
  };
  for (const Case& c : cases) {
    campaignOnShip(3);
    spawnParticle(g, 300, 300, ParticleKind::Spark, 40);
    spawnParticle(g, 320, 200, ParticleKind::Puff, 40);
    spawnFlash(g, 310, 250, FlashKind::Blast, 10);
    postBanner(g, 438, 230, "STOP WASTING TIME!", 100);
    c.start(g);
    int particles = 0, flashes = 0;
    for (size_t i = 1; i < g.particles.size(); ++i) particles += g.particles[i].active;
    for (size_t i = 1; i < g.flashes.size(); ++i) flashes += g.flashes[i].active;
    EXPECT_EQ(particles, 0) << c.what;
    EXPECT_EQ(flashes, 0) << c.what;
    EXPECT_FALSE(g.banner.active) << c.what;
  }
}

// ---- Rows at several heights in one cycle ------------------------------------------------

// Classic rows (all above the target line): full rows are marked, every other row has a
// cell of its own look; after the whole cycle (flash, removal, the recheck) the field must
// be the old one with the full rows taken out and everything above moved down.
TEST_F(FreshStart, RowsClearedTogetherLeaveWhatRemovingThemBottomUpLeaves) {
  struct Case {
    const char* what;
    std::vector<int> full;  // rows, ascending; the piece landed with its pivot at pivot
    float pivot;
  };
  const Case cases[] = {
      {"two adjacent rows", {18, 19}, 18.0f},
      {"three adjacent rows", {17, 18, 19}, 18.0f},
      {"four rows, a tetris", {17, 18, 19, 20}, 18.0f},
      {"two rows with one between", {17, 19}, 18.0f},
      {"rows at the top and under it", {1, 2}, 1.0f},
      {"the bottom row and the one above its neighbour", {18, 20}, 19.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    classicInPlace();
    hideStars();
    const std::set<int> full(c.full.begin(), c.full.end());
    // Each row that stays has one cell, at a column and with a look that name the row.
    std::vector<int> kept;  // the rows that stay, top to bottom
    for (int r = 1; r <= 20; ++r) {
      if (full.count(r)) {
        for (int col = hullSpanFirst(gs, r); col <= hullSpanLast(gs, r); ++col)
          setCell(gs.field, col, r, Cell{CellState::Filled, 1});
      } else if (r >= 12) {
        setCell(gs.field, 1 + r % 10, r, Cell{CellState::Filled, 1 + r % 7});
        kept.push_back(r);
      }
    }
    gs.pieceCells[1].row = c.pivot;
    gs.phase = Phase::FindLines;
    const int lines = gs.linesTotal;
    ASSERT_GT(runUntil([&] { return gs.phase == Phase::PieceInPlay; }, 300), 0);
    EXPECT_EQ(gs.linesTotal - lines, static_cast<int>(c.full.size()));
    // Bottom up: the kept rows fill the field from row 20 upwards, in their order.
    std::vector<std::pair<int, int>> want, got;  // (row, column)
    for (int r : kept) {
      int below = 0;
      for (int f : c.full) below += f > r;
      want.push_back({r + below, 1 + r % 10});
    }
    for (int r = 1; r <= 20; ++r)
      for (int col = 1; col <= 10; ++col)
        if (cellAt(gs.field, col, r).state == CellState::Filled) got.push_back({r, col});
    EXPECT_EQ(got, want);
    for (int r : kept) {
      int below = 0;
      for (int f : c.full) below += f > r;
      EXPECT_EQ(cellAt(gs.field, 1 + r % 10, r + below).look, 1 + r % 7) << "row " << r;
    }
  }
}

// ---- The defeat countdown ----------------------------------------------------------------

// Two games alike but for the next piece: a frame that shows the preview differs between
// them, a frame that does not is the same.
class Countdown : public FreshStart {
 protected:
  TestGame other;
  void SetUp() override {
    FreshStart::SetUp();
    ASSERT_TRUE(startBeside(other));
  }
  static void lose(Game& gm, bool classic, int nextType) {
    if (classic)
      ::classicInPlace(gm);
    else
      ::campaignOnShip(gm, 2);
    for (size_t i = 1; i < gm.stars.size(); ++i) gm.stars[i] = Star{5000.0f, 5000.0f, 1, 0.1f};
    gm.gs.nextPieceKind = PieceKind::Normal;
    gm.gs.nextPieceType = nextType;
    gm.gs.gameOver = true;
    gm.gs.gameOverTimer = 0;
    gm.gs.labelScaleX = 0.0f;
    gm.gs.labelScaleY = 0.0f;
  }
};

TEST_F(Countdown, NoFrameOfTheCountdownShowsTheNextPiece) {
  for (const bool classic : {false, true}) {
    SCOPED_TRACE(classic ? "classic" : "campaign");
    lose(g, classic, 1);
    lose(other.g, classic, 4);
    // While play goes on the two differ by their previews: the comparison can see one.
    g.gs.gameOver = other.g.gs.gameOver = false;
    gameFrame(g);
    gameFrame(other.g);
    EXPECT_NE(t.host.lastPage(), other.host.lastPage()) << "the previews differ while playing";
    lose(g, classic, 1);
    lose(other.g, classic, 4);
    for (int frame = 1; frame <= kGameOverFrames; ++frame) {
      const bool leaveA = gameFrame(g), leaveB = gameFrame(other.g);
      ASSERT_EQ(t.host.lastPage(), other.host.lastPage()) << "countdown frame " << frame;
      EXPECT_EQ(gs.gameOverTimer, frame);
      // The game ends with the last frame of the countdown, not before.
      EXPECT_EQ(leaveA, frame == kGameOverFrames) << frame;
      EXPECT_EQ(leaveB, leaveA);
    }
  }
}

}  // namespace
}  // namespace play
