// The game frame's logic through the real loop: Esc, Enter and the quit question, the score
// panel, the falling piece drawn where it moved, a ship taken by a multi-line clear, the
// growing labels, the ending, and a line scored under the game-over countdown.
#include <map>
#include <set>
#include <utility>

#include "campaign/banner.h"
#include "campaign/preview.h"
#include "tests/support/play_fixture.h"
#include "tests/support/recording_sound.h"

namespace play {
namespace {

class Frame : public PlayTest {
 protected:
  // Every distinct banner text in the order it first shows, with the introTimer then.
  std::vector<std::pair<std::string, int>> bannerLog;
  void frameLoggingBanner() {
    gameFrame(g);
    if (g.banner.active && (bannerLog.empty() || bannerLog.back().first != g.banner.text))
      bannerLog.emplace_back(g.banner.text, gs.introTimer);
  }
  bool logged(const std::string& text) const {
    for (const auto& [t, timer] : bannerLog)
      if (t == text) return true;
    return false;
  }
  // Fills a row's hull span with the player's blocks.
  void fillRow(int row) {
    for (int c = hullSpanFirst(gs, row); c <= hullSpanLast(gs, row); ++c)
      setCell(gs.field, c, row, Cell{CellState::Filled, 1});
  }
  void conquerRow(int row) {
    for (int c = hullSpanFirst(gs, row); c <= hullSpanLast(gs, row); ++c)
      setCellState(gs.field, c, row, CellState::Conquered);
  }
};

// The clear that takes the ship also brings on the next piece, which replaces the waiting
// one; the burst must still come from the piece the player saw waiting above the gate.
TEST_F(Frame, TheShipTakenBurstComesFromThePieceThatWasWaiting) {
  struct Case {
    PieceKind kind;
    size_t cells;
  };
  for (const Case& c : {Case{PieceKind::Normal, 4}, Case{PieceKind::Bomb, 6}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    campaignOnShip(1);
    clearParticles(g);
    for (int r = 23; r <= 26; ++r) conquerRow(r);
    fillRow(22);
    // The waiting piece at rest above the gate: an L, or a bomb of six cells.
    gs.nextPieceKind = c.kind;
    gs.nextPieceType = 3;
    gs.pieceCells[5] = {25, -1.0f};
    layOutNextPiece(g);
    gs.nextBombSize = 3;
    gs.bombCells[7].col = 25;
    gs.bombCells[7].row = -1.0f;
    layOutNextBomb(g);
    std::set<std::pair<float, float>> waiting;
    for (size_t i = 0; i < c.cells; ++i) {
      const bool normal = c.kind == PieceKind::Normal;
      const int col = normal ? gs.pieceCells[5 + i].col : gs.bombCells[7 + i].col;
      const float row = normal ? gs.pieceCells[5 + i].row : gs.bombCells[7 + i].row;
      waiting.insert({static_cast<float>(cellLeft(gs, col) + 4), static_cast<float>(cellTop(gs, row) + 4)});
    }
    ASSERT_EQ(waiting.size(), c.cells);
    gs.phase = Phase::RecheckLines;  // the re-check finds row 22, the flash follows, the removal takes the ship
    ASSERT_GT(runUntil([&] { return gs.shipTakenTimer == 1; }, 200), 0);
    clearParticles(g);  // the clear's own sparks
    gameFrame(g);
    ASSERT_EQ(gs.shipTakenTimer, 2);
    // Eight sparks from each waiting cell, all alive, moved once by this frame's update.
    std::map<std::pair<float, float>, int> sparks;
    for (size_t i = 1; i < g.particles.size(); ++i) {
      const Particle& p = g.particles[i];
      if (p.active && p.kind == ParticleKind::Spark) ++sparks[{p.x - p.vx, p.y}];
    }
    EXPECT_EQ(sparks.size(), c.cells);
    for (const auto& [at, n] : sparks) {
      EXPECT_TRUE(waiting.count(at)) << "a burst at " << at.first << "," << at.second;
      EXPECT_EQ(n, 8) << at.first << "," << at.second;
    }
  }
}

TEST_F(Frame, EscIsIgnoredDuringTheDialogueAndAfterTheLoss) {
  startCampaign(g);
  t.host.press(Key::Esc);
  for (int i = 0; i < 30; ++i) ASSERT_FALSE(gameFrame(g)) << "introTimer " << gs.introTimer;
  gs.introTimer = 120;
  EXPECT_TRUE(gameFrame(g));  // the cry and the cable can be left
  gs.introTimer = 0;
  gs.gameOver = true;
  gs.gameOverTimer = 0;
  for (int i = 1; i < 160; ++i) ASSERT_FALSE(gameFrame(g)) << "countdown frame " << i;
  EXPECT_TRUE(gameFrame(g));  // frame 160 ends the game
  EXPECT_EQ(gs.gameOverTimer, 160);
}

TEST_F(Frame, TheDialogueRunsWithoutEnter) {
  startCampaign(g);
  while (gs.introTimer > 0) frameLoggingBanner();
  std::vector<std::string> texts;
  for (const auto& entry : bannerLog) texts.push_back(entry.first);
  ASSERT_GE(texts.size(), 8u);
  const std::vector<std::string> dialogue = {
      "OH, HI!",    "YOU DON'T KNOW ME, BUT", "I'M LORD OF SPACE SQUIDS.", "WE STEAL SPACE SHIPS",
      "BECUASE...", "BECAUSE WE ARE EVIL!",   "UH, JUST WORK WITH ME."};
  for (size_t i = 0; i < dialogue.size(); ++i) EXPECT_EQ(texts[i], dialogue[i]);
  const std::set<std::string> cries = {"PENETRATE!", " INVADE!", "INFILTRATE!"};
  EXPECT_TRUE(cries.count(texts[7])) << texts[7];
  EXPECT_EQ(bannerLog[7].second, 69);  // posted while the timer read 70
  // The square was lowered on its cable and snapped into the gate.
  EXPECT_FLOAT_EQ(gs.pieceCells[1].row, -1.0f);
}

TEST_F(Frame, EnterSkipsTheDialogueOnly) {
  startCampaign(g);
  for (int i = 0; i < 50; ++i) frameLoggingBanner();
  ASSERT_EQ(gs.introTimer, 1150);
  t.host.tapKey(Key::Enter, t.host.frame() + 1);
  frameLoggingBanner();
  EXPECT_EQ(gs.introTimer, 119);
  // Enter again at or below 120 changes nothing.
  t.host.tapKey(Key::Enter, t.host.frame() + 10);
  while (gs.introTimer > 0) frameLoggingBanner();
  EXPECT_FALSE(logged("OH, HI!"));
  ASSERT_FALSE(bannerLog.empty());
  const std::set<std::string> cries = {"PENETRATE!", " INVADE!", "INFILTRATE!"};
  EXPECT_TRUE(cries.count(bannerLog.front().first)) << bannerLog.front().first;
  EXPECT_EQ(bannerLog.front().second, 69);
  EXPECT_EQ(t.host.frame(), 51 + 119);
}

// Enter in the middle of a dialogue line takes the line off the screen at once.
TEST_F(Frame, EnterTakesTheLineOnScreenAway) {
  startCampaign(g);
  for (int i = 0; i < 200 && g.banner.text != "OH, HI!"; ++i) gameFrame(g);
  ASSERT_TRUE(g.banner.active);
  ASSERT_EQ(g.banner.text, "OH, HI!");
  t.host.tapKey(Key::Enter, t.host.frame() + 1);
  gameFrame(g);
  EXPECT_EQ(gs.introTimer, 119);
  EXPECT_FALSE(g.banner.active);
}

// The falling piece is drawn where this frame's move has put it: a step to the right and
// a gravity step show at once, and nothing stays where it was; the same for a bomb.
TEST_F(Frame, TheMovingPieceShowsWhereItMovedTo) {
  struct Case {
    const char* name;
    bool bomb;
    int key;  // 0: none
    int dc, dr;
  };
  const Case cases[] = {{"Right", false, Key::Right, 1, 0},
                        {"gravity", false, 0, 0, 1},
                        {"bomb, Right", true, Key::Right, 1, 0},
                        {"bomb, gravity", true, 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    campaignOnShip(1);
    hideStars();
    // A square (cells at pivot columns -1..0) or a bomb of four (0..1), rows 0..1, with its
    // left column at 25 and its top row at 10, in the empty upper hull.
    const int pivot = c.bomb ? 25 : 26, left = 25;
    if (c.bomb) {
      gs.pieceKind = PieceKind::Bomb;
      gs.pieceType = 2;
      for (int i = 1; i <= 6; ++i) gs.bombCells[i].state = i <= 4 ? BombCellState::Live : BombCellState::Spent;
      gs.bombCells[1].col = pivot;
      gs.bombCells[1].row = 10.0f;
      gs.bombMoveLock = 0;
    } else {
      gs.pieceKind = PieceKind::Normal;
      gs.pieceType = 2;
      gs.pieceCells[1] = {pivot, 10.0f};
    }
    gs.pieceRotation = 1;
    gs.phase = Phase::PieceInPlay;
    gs.keysReleased = true;
    gs.gravityTick = c.key ? 2 : gs.fallPeriod;
    if (c.key) t.host.tapKey(c.key, t.host.frame() + 1);
    gameFrame(g);
    ASSERT_EQ(c.bomb ? gs.bombCells[1].col : gs.pieceCells[1].col, pivot + c.dc);
    ASSERT_EQ(c.bomb ? gs.bombCells[1].row : gs.pieceCells[1].row, 10.0f + static_cast<float>(c.dr));
    const Image& tile = g.blockImages[c.bomb ? 17 : gs.pieceImage];
    auto tileAt = [&](int col, int row) {
      const int x0 = static_cast<int>(cellLeft(gs, col)), y0 = static_cast<int>(cellTop(gs, row));
      for (int y = 0; y < tile.height; ++y)
        for (int x = 0; x < tile.width; ++x)
          if (row16(tile, y)[x] != kMask565 && px(x0 + x, y0 + y) != row16(tile, y)[x]) return false;
      return true;
    };
    for (int dc : {0, 1})
      for (int dr : {0, 1}) EXPECT_TRUE(tileAt(left + c.dc + dc, 10 + c.dr + dr)) << dc << "," << dr;
    // The column or row the piece has left.
    for (int k : {0, 1}) EXPECT_FALSE(c.dc ? tileAt(left, 10 + k) : tileAt(left + k, 10)) << k;
  }
}

TEST_F(Frame, NWhileEscIsHeldKeepsTheQuestionAndYQuitsWithoutRecording) {
  campaignOnShip(1);
  gs.score = 5000;
  std::vector<int> blinkAtFrame;
  t.host.onFrame = [&](ScriptedHost&, int) { blinkAtFrame.push_back(gs.blinkTick); };
  t.host.holdKey(Key::Esc, 5, 12);
  t.host.holdKey(Key::N, 8, 9);  // Esc still down: the question stays
  t.host.tapKey(Key::N, 14);     // Esc up: play goes on
  t.host.tapKey(Key::Esc, 20);
  t.host.tapKey(Key::Y, 22);
  t.host.closeAt(200);  // a safety net only
  runGame(g);
  EXPECT_FALSE(g.quitRequested);
  EXPECT_EQ(t.host.frame(), 22);
  // Game frames ran on 1..5 and 15..20; the question froze the counters in between.
  ASSERT_EQ(blinkAtFrame.size(), 22u);
  int gameFrames = 0;
  for (size_t i = 1; i < blinkAtFrame.size(); ++i) gameFrames += blinkAtFrame[i] != blinkAtFrame[i - 1];
  EXPECT_EQ(gameFrames, 11);
  EXPECT_FALSE(gs.playAgain);
  EXPECT_EQ(gs.viewOffsetY, 0);
  EXPECT_FALSE(fs::exists("hi_score_file.dat"));
}

TEST_F(Frame, ClosingTheWindowLeavesAtOnce) {
  startCampaign(g);
  t.host.closeAt(7);
  runGame(g);
  EXPECT_TRUE(g.quitRequested);
  EXPECT_EQ(t.host.frame(), 7);
  EXPECT_EQ(gs.introTimer, 1200 - 6);
}

TEST_F(Frame, CampaignScoreIsPaddedToFiveDigitsUpToTenThousand) {
  useBlockFont();
  hideStars();
  struct Case {
    int score;
    const char* pad;
  };
  const Case cases[] = {{0, ""},     {7, ""},     {42, "000"}, {150, "00"},
                        {1200, "0"}, {9999, "0"}, {10000, ""}, {123456, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    campaignOnShip(1);
    gs.score = c.score;
    gameFrame(g);
    EXPECT_EQ(gs.scorePad, c.pad);
    const int chars =
        static_cast<int>(std::string("SCORE: ").size() + gs.scorePad.size() + std::to_string(c.score).size());
    EXPECT_EQ(px(70 + 7 * chars - 1, 203), 0xFFFF);
    EXPECT_NE(px(70 + 7 * chars, 203), 0xFFFF);
  }
  // The classic score is never padded.
  classicInPlace();
  gs.score = 150;
  gameFrame(g);
  EXPECT_EQ(gs.scorePad, "");
  // Nor is the panel drawn while the dialogue runs.
  startCampaign(g);
  gs.score = 150;
  gameFrame(g);
  EXPECT_EQ(gs.scorePad, "");
}

TEST_F(Frame, AMultiLineClearThatTakesTheShipScores2000ThenTheNextShip1000) {
  campaignOnShip(1);
  for (int r = 23; r <= 26; ++r) conquerRow(r);
  fillRow(21);
  fillRow(22);
  gs.pieceCells[1].row = 21.0f;
  gs.phase = Phase::FindLines;
  const int frames = runUntil([&] { return gs.phase == Phase::PieceInPlay; }, 200);
  ASSERT_GT(frames, 0);
  EXPECT_EQ(gs.score, 2000);
  EXPECT_EQ(gs.linesTotal, 2);
  EXPECT_GE(gs.shipTakenTimer, 1);
  gameFrame(g);
  EXPECT_EQ(g.banner.text, "THE SHIP IS OURS!");
  // The hull turns conquered from the target line up, then the screen sinks away.
  ASSERT_GT(runUntil([&] { return gs.conquerRow == 0; }, 200), 0);
  for (int r = 1; r <= 22; ++r) EXPECT_EQ(cellAt(gs.field, 30, r).state, CellState::Conquered) << r;
  ASSERT_GT(runUntil([&] { return gs.level == 2; }, 200), 0);
  EXPECT_EQ(gs.score, 3000);
  EXPECT_EQ(gs.viewOffsetY, 470);  // put above the screen, and already 10 on its way down
  EXPECT_EQ(gs.shipName, "TX MAURUDER");
  EXPECT_EQ(gs.introTimer, 120);
  // The new ship comes down from above into place.
  ASSERT_GT(runUntil([&] { return gs.viewOffsetY == 0; }, 60), 0);
}

TEST_F(Frame, TheLabelsStopGrowing) {
  struct Case {
    const char* what;
    int frames;
    float final;
  };
  const Case cases[] = {{"campaign game over", 51, 5.1f}, {"classic game over", 15, 3.0f}, {"the end", 10, 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string what = c.what;
    if (what == "classic game over") {
      classicInPlace();
    } else {
      campaignOnShip(1);
    }
    if (what == "the end") {
      gs.level = 6;
      gs.shipTakenTimer = 100;
      gs.conquerRow = 0;
      gs.viewOffsetY = 480;
    } else {
      gs.gameOver = true;
      gs.gameOverTimer = 0;
    }
    gs.labelScaleX = gs.labelScaleY = 0.0f;
    int grew = 0;
    for (int i = 0; i < 100; ++i) {
      const float before = gs.labelScaleX;
      gameFrame(g);
      if (gs.labelScaleX != before) ++grew;
    }
    EXPECT_EQ(grew, c.frames);
    EXPECT_NEAR(gs.labelScaleX, c.final, 1e-5);
    EXPECT_EQ(gs.labelScaleY, gs.labelScaleX);
  }
}

// The ship taken: from the target line up, one hull row turns conquered on each frame whose
// 8-frame counter reads 1 or 3; then the screen sinks 10 px a frame and the next ship comes
// down from above at the same speed.
TEST_F(Frame, ATakenShipIsConqueredRowByRowThenTheNextShipComesDown) {
  campaignOnShip(1);
  hideStars();
  gs.effectTick = 8;
  gs.shipTakenTimer = 1;
  gs.conquerRow = gs.targetRow;
  std::vector<int> ticksOfConquest;
  int frames = 0;
  while (gs.conquerRow > 0 && frames < 200) {
    const int row = gs.conquerRow;
    gameFrame(g);
    ++frames;
    if (gs.conquerRow != row) {
      ticksOfConquest.push_back(gs.effectTick);
      for (int c = 1; c <= 50; ++c)
        ASSERT_EQ(cellAt(gs.field, c, row).state, c >= hullSpanFirst(gs, row) && c <= hullSpanLast(gs, row)
                                                      ? CellState::Conquered
                                                      : CellState::OutsideHull)
            << c << "," << row;
    }
  }
  ASSERT_EQ(ticksOfConquest.size(), 22u);
  for (size_t i = 0; i < ticksOfConquest.size(); ++i) EXPECT_EQ(ticksOfConquest[i], i % 2 ? 3 : 1) << i;
  EXPECT_EQ(frames, 83);  // 11 rounds of 8 frames, less the 5 after the last row
  // The frame of the last row already sank the screen by 10.
  EXPECT_EQ(gs.viewOffsetY, -10);
  int sinking = 1;
  while (gs.level == 1 && sinking < 200) {
    gameFrame(g);
    ++sinking;
  }
  EXPECT_EQ(sinking, 49);
  EXPECT_EQ(gs.shipName, "TX MAURUDER");
  int comingDown = 0;
  while (gs.viewOffsetY > 0 && comingDown < 200) {
    gameFrame(g);
    ++comingDown;
  }
  EXPECT_EQ(comingDown, 47);  // from 480, already 10 lower on the frame the ship began
}

TEST_F(Frame, TheEndingsFarewellAndItsLastWords) {
  useBlockFont();
  hideStars();
  campaignOnShip(5);
  gs.level = 6;
  gs.shipTakenTimer = 100;
  gs.conquerRow = 0;
  gs.viewOffsetY = 480;
  struct Line {
    int timer;
    const char* text;
    int frames;
  };
  const Line lines[] = {{50, "THAT WOULD BE IT.", 100},
                        {250, "THANKS.", 100},
                        {490, "NIPPY HERE IN SPACE, EH?", 100},
                        {670, "WELL, I'M OFF. BYE!", 130}};
  for (const Line& l : lines) {
    ASSERT_GT(runUntil([&] { return gs.endingTimer == l.timer; }, 1000), 0);
    EXPECT_EQ(g.banner.text, l.text);
    EXPECT_EQ(g.banner.framesLeft, l.frames);
  }
  ASSERT_GT(runUntil([&] { return gs.endingTimer == 830; }, 1000), 0);
  const int slide = gs.panelSlide;
  EXPECT_NE(px(272, 407), 0xFFFF);
  gameFrame(g);
  EXPECT_EQ(gs.panelSlide, slide + 20);
  EXPECT_EQ(px(272, 407), 0xFFFF);  // "PRESS ESC TO END"
  EXPECT_EQ(gs.viewOffsetY, 480);   // set to 490 each frame, then it sinks 10
}

// The game-over countdown keeps the line check running under the growing label: a line
// the losing piece completed is found, scored and emptied, its flash shows for one frame
// and the rows above it stay where they are. What is heard and told is the loss itself:
// the landing's thud, the defeat's zap and boom and the squid lord's quip, and nothing
// of a row removal, which never comes.
class Countdown : public Frame {
 protected:
  RecordingSound rec;
  void SetUp() override {
    rec.host = &t.host;
    g.sound = &rec;  // before start-up, which opens the device
    Frame::SetUp();
    g.settings.sfxLevel = 4;
  }
};

TEST_F(Countdown, ALineTheLosingPieceCompletesIsStillScored) {
  campaignOnShip(1);
  hideStars();
  // Row 1 full but for the two gate columns, and blocked under them: the square drops
  // into row 1 with its top half still in the gate, and so lands and loses.
  fillRow(1);
  for (int c : {25, 26}) {
    setCellState(gs.field, c, 1, CellState::Empty);
    setCell(gs.field, c, 2, Cell{CellState::Filled, 1});
  }
  gs.pieceKind = PieceKind::Normal;
  gs.pieceType = 2;
  gs.pieceRotation = 1;
  gs.pieceCells[1] = {26, 0.0f};
  gs.gravityTick = gs.fallPeriod;  // the next frame's gravity step
  gs.effectTick = 0;               // the flash is bright red in the next frame
  gs.phase = Phase::PieceInPlay;
  rec.clear();
  const int flashX = static_cast<int>(cellLeft(gs, hullSpanFirst(gs, 1)));
  const int flashY = static_cast<int>(cellTop(gs, 1));

  gameFrame(g);  // the piece lands and loses; its line is found at once
  ASSERT_TRUE(gs.gameOver);
  EXPECT_EQ(rec.effectsInFrame(t.host.frame()), (std::vector<int>{4, 2, 0}));
  EXPECT_EQ(gs.linesTotal, 1);
  EXPECT_EQ(gs.pendingScore, 150);
  for (int c = hullSpanFirst(gs, 1); c <= hullSpanLast(gs, 1); ++c)
    EXPECT_EQ(cellAt(gs.field, c, 1).state, CellState::Empty) << c;
  EXPECT_EQ(px(flashX, flashY), toRgb565(0xFFFF0000));
  const std::string quip = g.banner.text;
  EXPECT_TRUE(
      (std::set<std::string>{"AARGH! STUPID SQUIDS!", "THERE GOES MY MASTERPLAN.", "I BLAME YOU."}.count(quip)))
      << quip;

  gameFrame(g);  // the check finds nothing more: the points reach the score
  EXPECT_EQ(gs.score, 150);
  EXPECT_EQ(gs.pendingScore, 0);
  EXPECT_NE(px(flashX, flashY), toRgb565(0xFFFF0000));
  EXPECT_NE(px(flashX, flashY), toRgb565(0xFF370000));
  for (int c : {25, 26}) {
    EXPECT_EQ(cellAt(gs.field, c, 0).state, CellState::Filled) << c;  // the gate half stays
    EXPECT_EQ(cellAt(gs.field, c, 1).state, CellState::Empty) << c;
    EXPECT_EQ(cellAt(gs.field, c, 2).state, CellState::Filled) << c;
  }

  std::set<std::string> told;
  for (int i = 0; i < 200 && !gameFrame(g); ++i)
    if (g.banner.active) told.insert(g.banner.text);
  EXPECT_EQ(gs.gameOverTimer, 160);
  EXPECT_EQ(gs.score, 150);
  EXPECT_EQ(gs.linesTotal, 1);
  EXPECT_EQ(told, std::set<std::string>{quip});
  EXPECT_EQ(rec.plays().size(), 3u) << describe(rec.plays());
}

}  // namespace
}  // namespace play
