// Golden frames: scripted runs of every screen (keys fixed by frame, the seed fixed by the
// virtual clock) with a hash of every presented page, compared with tests/golden/frames.txt.
// The drawing code may be rewritten for speed; these runs hold every pixel of it.
//
// ZEPHALOX_UPDATE_GOLDEN=1 (or a missing file) writes the file instead of comparing.
// On a mismatch the first differing page of each run is written as a PPM picture beside
// the actual hashes, in the temporary folder, and the screen and frame are named.
// ZEPHALOX_GOLDEN_PAGES=<folder> writes every page of the runs there, to look at.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/field.h"
#include "core/game_frame.h"
#include "frontend/game_over.h"
#include "frontend/high_scores.h"
#include "frontend/menu.h"
#include "frontend/options.h"
#include "tests/support/game_fixture.h"
#include "tests/support/temp_folder.h"

namespace golden {
namespace {

namespace fs = std::filesystem;

fs::path goldenFile() { return fs::path(__FILE__).parent_path() / "golden" / "frames.txt"; }

uint64_t fnv1a64(const std::vector<uint16_t>& page) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint16_t px : page) {
    h = (h ^ (px & 0xFF)) * 0x100000001b3ull;
    h = (h ^ (px >> 8)) * 0x100000001b3ull;
  }
  return h;
}

std::string hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// One presented page: the run, the frame that presented it and its hash. The screen and a
// few numbers of the game state go along to help find a fault; only the hash is compared.
struct Shot {
  std::string run;
  int frame;
  std::string hash;
  std::string screen;
};

using Expected = std::map<std::string, std::map<int, std::string>>;  // run -> frame -> hash

Expected readExpected(const fs::path& file) {
  Expected out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string run, hash;
    int frame = 0;
    if (fields >> run >> frame >> hash) out[run][frame] = hash;
  }
  return out;
}

void writePpm(const fs::path& file, const std::vector<uint16_t>& page) {
  std::ofstream out(file, std::ios::binary);
  out << "P6\n640 480\n255\n";
  for (uint16_t px : page) {
    const int r = (px >> 11) & 31, gr = (px >> 5) & 63, b = px & 31;
    out.put(static_cast<char>(r << 3 | r >> 2)).put(static_cast<char>(gr << 2 | gr >> 4))
        .put(static_cast<char>(b << 3 | b >> 2));
  }
}

// Decided once per process, before this process writes anything.
bool updating() {
  static const bool update = [] {
    const char* v = std::getenv("ZEPHALOX_UPDATE_GOLDEN");
    return (v != nullptr && std::string(v) == "1") || !fs::exists(goldenFile());
  }();
  return update;
}

// The lowest row at or below the target line that holds no conquered cell, or 0.
int lowestOpenRow(const GameState& gs) {
  for (int r = gs.fieldRows; r >= gs.targetRow; --r) {
    bool conquered = false;
    for (int c = hullSpanFirst(gs, r); c <= hullSpanLast(gs, r); ++c)
      conquered |= cellAt(gs.field, c, r).state == CellState::Conquered;
    if (!conquered) return r;
  }
  return 0;
}

// The falling piece "lands" on a row that is made full, so the clear cycle runs.
void completeRowUnderPiece(GameState& gs, int row) {
  for (int c = hullSpanFirst(gs, row); c <= hullSpanLast(gs, row); ++c)
    setCell(gs.field, c, row, Cell{CellState::Filled, 1});
  gs.pieceCells[1].row = static_cast<float>(row);
  gs.phase = Phase::FindLines;
}

bool pieceInPlay(const GameState& gs) {
  return gs.phase == Phase::PieceInPlay && gs.gameOver == 0 && gs.introTimer == 0 && gs.shipTakenTimer == 0;
}

// A scripted run: a fresh game after the real start-up, in a fresh working folder.
class GoldenRun : public ::testing::Test {
 protected:
  TestGame t;
  Game& g = t.g;
  GameState& gs = t.g.gs;
  std::unique_ptr<TempFolder> folder;
  std::vector<Shot> shots;
  std::string screen = "?";  // what the run is showing, set by its script
  int seen = 0;

  static Expected& expected() {
    static Expected e = readExpected(goldenFile());
    return e;
  }
  static std::vector<Shot>& allShots() {
    static std::vector<Shot> all;
    return all;
  }

  void SetUp() override {
    ASSERT_TRUE(t.startUp());
    folder = std::make_unique<TempFolder>();
  }
  void TearDown() override { folder.reset(); }

  // A page presented since the last look belongs to the frame before this one.
  void look(int frame) {
    if (t.host.presentCount == seen) return;
    seen = t.host.presentCount;
    record(frame);
  }
  void record(int frame) {
    const std::string run = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string hash = hex(fnv1a64(t.host.lastPage()));
    std::ostringstream where;
    where << screen << " (level " << gs.level << ", phase " << static_cast<int>(gs.phase) << ", view "
          << gs.viewOffsetX << "," << gs.viewOffsetY << ")";
    shots.push_back({run, frame, hash, where.str()});
    if (const char* dump = std::getenv("ZEPHALOX_GOLDEN_PAGES"))
      writePpm(fs::path(dump) / (run + "-" + std::to_string(frame) + ".ppm"), t.host.lastPage());
    if (updating()) return;
    const auto& mine = expected()[run];
    auto it = mine.find(frame);
    const bool differs = it == mine.end() || it->second != hash;
    if (differs && firstMismatch.empty()) {
      firstMismatch = run + " frame " + std::to_string(frame) + " on " + where.str() + ": expected " +
                      (it == mine.end() ? std::string("no frame") : it->second) + ", got " + hash;
      const fs::path pic = fs::temp_directory_path() / ("zephalox-golden-" + run + "-" + std::to_string(frame) + ".ppm");
      writePpm(pic, t.host.lastPage());
      firstMismatch += " (page written to " + pic.string() + ")";
    }
    if (differs) ++mismatches;
  }
  std::string firstMismatch;
  int mismatches = 0;

  // Runs the script: `step` may press keys or change the game before each frame's keys are read.
  void play(const std::function<void()>& body, const std::function<void(int)>& step = nullptr) {
    t.host.onFrame = [&, step](ScriptedHost&, int frame) {
      look(frame - 1);
      if (step) step(frame);
    };
    body();
    look(t.host.frame());
    finish();
  }

  void finish() {
    const std::string run = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (const Shot& s : shots) allShots().push_back(s);
    if (updating()) return;
    const auto& mine = expected()[run];
    EXPECT_EQ(mine.size(), shots.size()) << run << ": the kept file has " << mine.size() << " frames, the run "
                                          << shots.size() << " (last frame " << t.host.frame() << ")";
    if (mismatches > 0 || mine.size() != shots.size()) {
      const fs::path actual = fs::temp_directory_path() / ("zephalox-golden-" + run + "-actual.txt");
      std::ofstream out(actual);
      for (const Shot& s : shots) out << s.run << ' ' << s.frame << ' ' << s.hash << "  " << s.screen << '\n';
      ADD_FAILURE() << run << ": every hash of this run is in " << actual.string() << " (diff it with " << goldenFile().string() << ")";
    }
    EXPECT_EQ(mismatches, 0) << run << ": " << mismatches << " of " << shots.size()
                             << " pages differ; first: " << firstMismatch;
  }

 public:
  // After the runs: fold this process's runs into the kept file (when updating). ctest runs
  // each case in its own process, so the file is locked while it is read and rewritten.
  static void TearDownTestSuite() {
    if (!updating() || allShots().empty()) return;
    const fs::path file = goldenFile();
    fs::create_directories(file.parent_path());
    const int lock = ::open((file.string() + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
    if (lock >= 0) ::flock(lock, LOCK_EX);
    std::map<std::string, std::vector<std::string>> lines;  // run -> its lines, kept in order
    {
      std::ifstream in(file);
      std::string line;
      while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') lines[line.substr(0, line.find(' '))].push_back(line);
    }
    for (const Shot& s : allShots()) lines.erase(s.run);
    for (const Shot& s : allShots()) lines[s.run].push_back(s.run + ' ' + std::to_string(s.frame) + ' ' + s.hash + "  " + s.screen);
    const fs::path temp = file.string() + ".new";
    {
      std::ofstream out(temp);
      out << "# run, frame, FNV-1a 64 of the page that frame presented; then what was on screen (not compared)\n";
      for (const auto& [run, rows] : lines)
        for (const std::string& row : rows) out << row << '\n';
    }
    fs::rename(temp, file);
    if (lock >= 0) {
      ::close(lock);
      std::error_code ec;
      fs::remove(file.string() + ".lock", ec);
    }
    std::printf("golden frames: wrote %zu pages to %s\n", allShots().size(), file.string().c_str());
  }
};

// The menu slides in, the cursor moves (wrapping both ways) and zooms its items, QUIT ends it.
TEST_F(GoldenRun, MainMenu) {
  auto& h = t.host;
  screen = "main menu";
  h.tapKey(Key::Down, 40);
  h.tapKey(Key::Down, 46);
  h.tapKey(Key::Up, 60);
  h.tapKey(Key::Up, 64);
  h.tapKey(Key::Up, 68);  // wraps to 5, QUIT
  h.holdKey(Key::Enter, 90, 92);
  h.closeAt(200);  // a safety net only
  play([&] { runMainMenu(g); });
  EXPECT_TRUE(g.quitProgram);
}

// Every row of the options screen is changed once, then EXIT slides it away.
TEST_F(GoldenRun, Options) {
  auto& h = t.host;
  screen = "options";
  gs.slidingIn = 1;
  gs.viewOffsetY = 0;
  h.tapKey(Key::Enter, 40);  // style
  h.tapKey(Key::Down, 44);
  h.tapKey(Key::Enter, 56);  // volume
  h.tapKey(Key::Down, 60);
  h.tapKey(Key::Enter, 72);  // full screen
  h.tapKey(Key::Down, 76);
  h.tapKey(Key::Enter, 90);  // exit
  h.closeAt(200);
  play([&] { runOptions(g); });
  EXPECT_FALSE(g.quitRequested);
  EXPECT_EQ(g.settings.playfieldStyle, PlayfieldStyle::Transparent);
}

// The table read from a small score file made here.
TEST_F(GoldenRun, HighScores) {
  {
    std::ofstream f("hi_score_file.dat", std::ios::binary);
    f << "ZORG\r\nACE\r\nBOB\r\nQ\r\n98765\r\n4200\r\n150\r\n7\r\n";
  }
  auto& h = t.host;
  screen = "high scores";
  gs.slidingIn = 1;
  gs.viewOffsetY = 0;
  h.holdKey(Key::Enter, 50, 52);
  h.closeAt(200);
  play([&] { runHighScores(g); });
  EXPECT_FALSE(g.quitRequested);
  EXPECT_EQ(g.scoreTable[1], "ZORG");
}

// The opening dialogue, skipped; pieces moved, turned and dropped until they land; one line
// cleared; Esc asks to quit, N goes on, Esc and Y leave.
TEST_F(GoldenRun, CampaignIntroAndPlay) {
  auto& h = t.host;
  startCampaign(g);
  screen = "campaign intro";
  constexpr int kSkip = 260, kPlay = kSkip + 125;  // the ship slides in after the skip
  h.tapKey(Key::Enter, kSkip);
  h.holdKey(Key::Left, kPlay + 5, kPlay + 8);
  h.tapKey(Key::Up, kPlay + 12);
  h.holdKey(Key::Down, kPlay + 20, kPlay + 90);
  h.holdKey(Key::Right, kPlay + 95, kPlay + 100);
  h.tapKey(Key::Up, kPlay + 102);
  h.holdKey(Key::Down, kPlay + 105, kPlay + 175);
  int landings = 0, clearAt = 0, escAt = 0;
  h.closeAt(2000);  // a safety net only
  play([&] { runGame(g); },
       [&](int frame) {
         if (frame > kSkip && gs.introTimer == 0 && screen == "campaign intro") screen = "campaign play";
         if (frame == kPlay + 180) landings = gs.piecesSinceLine;
         // After the natural landings the next piece completes the lowest row.
         if (clearAt == 0 && frame > kPlay + 180 && pieceInPlay(gs)) {
           clearAt = frame;
           screen = "campaign line clear";
           completeRowUnderPiece(gs, lowestOpenRow(gs));
         }
         if (clearAt > 0 && escAt == 0 && frame == clearAt + 90) {
           escAt = frame;
           h.tapKey(Key::Esc, frame + 1);
           h.tapKey(Key::N, frame + 15);
           h.tapKey(Key::Esc, frame + 40);
           h.tapKey(Key::Y, frame + 55);
         }
         if (escAt > 0 && frame == escAt + 2) screen = "quit question";
         if (escAt > 0 && frame == escAt + 16) screen = "campaign play";
         if (escAt > 0 && frame == escAt + 41) screen = "quit question";
       });
  EXPECT_FALSE(g.quitRequested);
  EXPECT_GE(landings, 1);
  EXPECT_GT(gs.linesTotal, 0);
  EXPECT_GT(escAt, 0);
}

// The first ship is taken row by row, the view slides to the second ship, shown in the
// plain playfield style.
TEST_F(GoldenRun, ShipChange) {
  auto& h = t.host;
  startCampaign(g);
  gs.introTimer = 1;  // the dialogue over
  screen = "campaign play";
  int takenAt = 0;
  play([&] { runGame(g); },
       [&](int frame) {
         if (gs.level == 1 && pieceInPlay(gs) && frame % 7 == 0) {
           const int r = lowestOpenRow(gs);
           if (r > 0) completeRowUnderPiece(gs, r);
         }
         if (takenAt == 0 && gs.shipTakenTimer > 0) {
           takenAt = frame;
           screen = "ship change";
         }
         if (takenAt > 0 && frame == takenAt + 100)
           g.settings.playfieldStyle = PlayfieldStyle::Transparent;  // the plain style too
         if (takenAt > 0 && frame == takenAt + 160) h.closeAt(frame + 1);
         if (frame > 3000) h.closeAt(frame + 1);  // a safety net only
       });
  EXPECT_GT(takenAt, 0);
  EXPECT_EQ(gs.level, 2);
}

// The farewell to its end, Esc records the score: campaign name entry (typing, a backspace,
// Enter) and the high-score screen after it.
TEST_F(GoldenRun, EndingAndCampaignNameEntry) {
  auto& h = t.host;
  startCampaign(g);
  gs.level = 5;
  startShip(g);
  gs.introTimer = 0;
  gs.panelSlide = 0;
  gs.level = 6;
  gs.viewOffsetY = 490;
  gs.labelScaleX = gs.labelScaleY = 0.0f;
  gs.endingTimer = 760;  // the last farewell line is still on
  gs.score = 23450;
  screen = "ending";
  int escAt = 0, entryAt = 0, scoresAt = 0;
  h.closeAt(3000);  // a safety net only
  play([&] { runGame(g); },
       [&](int frame) {
         if (escAt == 0 && gs.endingTimer >= 831 + 10) {
           escAt = frame;
           h.tapKey(Key::Esc, frame + 1);
         }
         if (escAt > 0 && entryAt == 0 && frame == escAt + 2) {
           entryAt = frame;
           screen = "name entry, campaign";
           h.typeText(frame + 5, "ACX");
           h.typeText(frame + 12, "\b");
           h.typeText(frame + 16, "e!7");
           h.holdKey(Key::Enter, frame + 30, frame + 32);
         }
         if (entryAt > 0 && scoresAt == 0 && gs.viewOffsetX > 600) {
           scoresAt = frame;
           screen = "high scores after entry";
           h.holdKey(Key::Enter, frame + 45, frame + 47);
         }
       });
  EXPECT_FALSE(g.quitRequested);
  EXPECT_EQ(g.scoreTable[1], "ACE");
  EXPECT_GT(scoresAt, 0);
}

// Classic: slide in, pieces moved and landing, a line cleared, Esc and N; then a field
// filled to the top ends the game, the countdown runs, a name is entered for the classic
// table, and play again starts the next game (in the plain style), left by Esc and Y.
TEST_F(GoldenRun, ClassicToPlayAgain) {
  auto& h = t.host;
  startClassicGame(g);
  screen = "classic play";
  h.holdKey(Key::Right, 30, 36);
  h.tapKey(Key::Up, 40);
  h.holdKey(Key::Down, 45, 110);
  h.holdKey(Key::Left, 120, 130);
  h.holdKey(Key::Down, 131, 200);
  int clearAt = 0, fillAt = 0, overAt = 0, entryAt = 0, againAt = 0, secondGameAt = 0;
  h.closeAt(3000);  // a safety net only
  play([&] {
         runGame(g);
         if (gs.playAgain == 1 && !g.quitRequested) runGame(g);
       },
       [&](int frame) {
         if (clearAt == 0 && frame > 210 && pieceInPlay(gs)) {
           clearAt = frame;
           screen = "classic line clear";
           completeRowUnderPiece(gs, gs.fieldRows);
           h.tapKey(Key::Esc, frame + 70);
           h.tapKey(Key::N, frame + 80);
         }
         if (clearAt > 0 && frame == clearAt + 70) screen = "quit question, classic";
         if (clearAt > 0 && frame == clearAt + 81) screen = "classic play";
         // Columns 2..10 filled from row 3 down: no full row, and the next piece cannot fit.
         if (clearAt > 0 && fillAt == 0 && frame > clearAt + 120 && pieceInPlay(gs)) {
           fillAt = frame;
           for (int r = 3; r <= gs.fieldRows; ++r)
             for (int c = 2; c <= gs.fieldWidth; ++c) setCell(gs.field, c, r, Cell{CellState::Filled, 1});
         }
         if (overAt == 0 && gs.gameOver == 1) {
           overAt = frame;
           screen = "game-over countdown";
         }
         if (overAt > 0 && entryAt == 0 && gs.gameOverTimer == 160) {
           entryAt = frame;
           screen = "name entry, classic";
           h.typeText(frame + 6, "zed");
           h.holdKey(Key::Enter, frame + 30, frame + 31);
         }
         if (entryAt > 0 && againAt == 0 && frame == entryAt + 32) {
           againAt = frame;
           screen = "play again";
           h.tapKey(Key::Y, frame + 20);
         }
         if (againAt > 0 && secondGameAt == 0 && gs.gameOver == 0 && gs.gameOverTimer == 0 && frame > againAt + 20) {
           secondGameAt = frame;
           screen = "classic play, again, plain style";
           g.settings.playfieldStyle = PlayfieldStyle::Transparent;
           h.tapKey(Key::Esc, frame + 60);
           h.tapKey(Key::Y, frame + 70);
         }
       });
  EXPECT_FALSE(g.quitRequested);
  EXPECT_GT(clearAt, 0);
  EXPECT_GT(overAt, 0);
  EXPECT_GT(secondGameAt, 0);
  EXPECT_EQ(g.scoreTable[1], "ZED");
}

}  // namespace
}  // namespace golden
