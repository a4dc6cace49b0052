// Golden frames: scripted runs of every screen (keys fixed by frame, the seed fixed by the
// virtual clock). For every presented page the kept file tests/golden/frames.txt holds a
// hash of the page and a short line of the game state (mode, phase, score, timers, view
// offsets); both are compared, so a failure names the field that changed as well as the
// frame. The drawing code may be rewritten for speed; these runs hold every pixel of it.
//
// ZEPHALOX_UPDATE_GOLDEN=1 writes the file instead of comparing; a missing file fails.
// A failed run writes its first differing page (PPM) and all its actual lines into
// golden-failures/ in the build folder, and names them.
// ZEPHALOX_GOLDEN_PAGES=<folder> writes every page of the runs there, to look at.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/field.h"
#include "core/game_frame.h"
#include "frontend/controls_screen.h"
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
fs::path failureFolder() { return fs::path(ZEPHALOX_BUILD_DIR) / "golden-failures"; }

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

// The game state a page was drawn from, as "name=value" words in a fixed order.
std::string stateLine(const GameState& gs) {
  std::ostringstream s;
  s << "mode=" << static_cast<int>(gs.gameMode) << " level=" << gs.level << " phase=" << static_cast<int>(gs.phase)
    << " score=" << gs.score << " lines=" << gs.linesTotal << " intro=" << gs.introTimer
    << " taken=" << gs.shipTakenTimer << " ending=" << gs.endingTimer << " over=" << static_cast<int>(gs.gameOver)
    << " countdown=" << gs.gameOverTimer << " clear=" << gs.clearAnimStep << " view=" << gs.viewOffsetX << ","
    << gs.viewOffsetY << " panel=" << gs.panelSlide;
  return s.str();
}

// The fields of two state lines that differ, as "score 120 -> 140, phase 0 -> 1".
std::string stateChanges(const std::string& want, const std::string& got) {
  auto fields = [](const std::string& line) {
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream words(line);
    std::string w;
    while (words >> w) {
      const auto eq = w.find('=');
      out.emplace_back(w.substr(0, eq), eq == std::string::npos ? "" : w.substr(eq + 1));
    }
    return out;
  };
  const auto a = fields(want), b = fields(got);
  std::map<std::string, std::string> wanted(a.begin(), a.end());
  std::string out;
  for (const auto& [name, value] : b) {
    auto it = wanted.find(name);
    const std::string before = it == wanted.end() ? "(none)" : it->second;
    if (before != value) out += (out.empty() ? "" : ", ") + name + " " + before + " -> " + value;
    if (it != wanted.end()) wanted.erase(it);
  }
  for (const auto& [name, value] : wanted) out += (out.empty() ? "" : ", ") + name + " " + value + " -> (none)";
  return out;
}

// One presented page: the run, the frame that presented it, its hash and the state line;
// the screen the script says it shows goes along as a comment (not compared).
struct Shot {
  std::string run;
  int frame;
  std::string hash;
  std::string state;
  std::string screen;
};

std::string fileLine(const Shot& s) {
  return s.run + ' ' + std::to_string(s.frame) + ' ' + s.hash + ' ' + s.state + "  # " + s.screen;
}

struct Kept {
  std::string hash;
  std::string state;
};
using Expected = std::map<std::string, std::map<int, Kept>>;  // run -> frame -> kept

Expected readExpected(const fs::path& file) {
  Expected out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::string body = line.substr(0, line.find('#'));
    std::istringstream fields(body);
    std::string run, hash, word, state;
    int frame = 0;
    if (!(fields >> run >> frame >> hash)) continue;
    while (fields >> word) state += (state.empty() ? "" : " ") + word;
    out[run][frame] = {hash, state};
  }
  return out;
}

void writePpm(const fs::path& file, const std::vector<uint16_t>& page) {
  std::ofstream out(file, std::ios::binary);
  out << "P6\n640 480\n255\n";
  for (uint16_t px : page) {
    const int r = (px >> 11) & 31, gr = (px >> 5) & 63, b = px & 31;
    out.put(static_cast<char>(r << 3 | r >> 2))
        .put(static_cast<char>(gr << 2 | gr >> 4))
        .put(static_cast<char>(b << 3 | b >> 2));
  }
}

// Only the explicit switch writes the kept file.
bool updating() {
  static const bool update = [] {
    const char* v = std::getenv("ZEPHALOX_UPDATE_GOLDEN");
    return v != nullptr && std::string(v) == "1";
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
    const std::string run = runName();
    const Shot shot{run, frame, hex(fnv1a64(t.host.lastPage())), stateLine(gs), screen};
    shots.push_back(shot);
    if (const char* dump = std::getenv("ZEPHALOX_GOLDEN_PAGES"))
      writePpm(fs::path(dump) / (run + "-" + std::to_string(frame) + ".ppm"), t.host.lastPage());
    if (updating()) return;
    const auto& mine = expected()[run];
    auto it = mine.find(frame);
    const bool kept = it != mine.end();
    const bool pageDiffers = !kept || it->second.hash != shot.hash;
    const bool stateDiffers = !kept || it->second.state != shot.state;
    if (!pageDiffers && !stateDiffers) return;
    ++mismatches;
    if (!firstMismatch.empty()) return;
    firstMismatch = "frame " + std::to_string(frame) + " (" + screen + "): ";
    if (!kept) {
      firstMismatch += "the kept file has no such frame";
    } else {
      if (stateDiffers) firstMismatch += "state " + stateChanges(it->second.state, shot.state) + "; ";
      firstMismatch += pageDiffers ? "page " + it->second.hash + " -> " + shot.hash : "page unchanged";
    }
    if (pageDiffers) {
      firstBadPage = t.host.lastPage();
      firstBadFrame = frame;
    }
  }
  std::string runName() const { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
  std::string firstMismatch;
  std::vector<uint16_t> firstBadPage;
  int firstBadFrame = 0;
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
    const std::string run = runName();
    for (const Shot& s : shots) allShots().push_back(s);
    if (updating()) return;
    // This run's pictures and lines from an earlier failure are stale now.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(failureFolder(), ec))
      if (entry.path().filename().string().rfind(run + "-", 0) == 0) fs::remove(entry.path(), ec);
    if (!fs::exists(goldenFile())) {
      ADD_FAILURE() << goldenFile().string() << " is missing; ZEPHALOX_UPDATE_GOLDEN=1 ctest -R GoldenRun writes it";
      return;
    }
    const auto& mine = expected()[run];
    const bool sameCount = mine.size() == shots.size();
    EXPECT_TRUE(sameCount) << run << ": the kept file has " << mine.size() << " frames, the run " << shots.size()
                           << " (last frame " << t.host.frame() << ")";
    EXPECT_EQ(mismatches, 0) << run << ": " << mismatches << " of " << shots.size()
                             << " frames differ; first: " << firstMismatch;
    if (mismatches == 0 && sameCount) return;
    fs::create_directories(failureFolder(), ec);
    const fs::path actual = failureFolder() / (run + "-actual.txt");
    {
      std::ofstream out(actual);
      for (const Shot& s : shots) out << fileLine(s) << '\n';
    }
    std::string where =
        "every line of this run is in " + actual.string() + " (diff it with " + goldenFile().string() + ")";
    if (!firstBadPage.empty()) {
      const fs::path pic = failureFolder() / (run + "-" + std::to_string(firstBadFrame) + ".ppm");
      writePpm(pic, firstBadPage);
      where += "; the first differing page is " + pic.string();
    }
    ADD_FAILURE() << run << ": " << where;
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
    for (const Shot& s : allShots()) lines[s.run].push_back(fileLine(s));
    const fs::path temp = file.string() + ".new";
    {
      std::ofstream out(temp);
      out << "# run, frame, FNV-1a 64 of the page that frame presented, the game state it was drawn from;\n"
             "# after '#' what the script says is on screen (not compared)\n";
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

// The controls screen: J bound to RIGHT, a rebind on LEFT let go with Esc, WASD chosen,
// then Esc leaves.
TEST_F(GoldenRun, ControlsScreen) {
  auto& h = t.host;
  screen = "controls";
  h.tapKey(Key::Down, 10);
  h.tapKey(Key::Enter, 14);  // right: press a key
  h.tapKey(36, 20);          // J
  h.tapKey(Key::Up, 26);
  h.tapKey(Key::Enter, 30);                         // left: press a key
  h.tapKey(Key::Esc, 36);                           // keeps Left
  for (int f : {42, 45, 48}) h.tapKey(Key::Up, f);  // from LEFT round to KEYS: WASD
  h.tapKey(Key::Enter, 56);
  h.tapKey(Key::Esc, 62);
  h.closeAt(120);
  play([&] { runControlsScreen(g); });
  EXPECT_FALSE(g.quitRequested);
  EXPECT_EQ(h.controlNames(ControlAction::Right, false), "D");
  EXPECT_EQ(h.controlNames(ControlAction::Left, false), "A");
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

// The campaign paused by P and gone on with Pause, paused by a lost focus, Esc from the
// pause to the quit question, N back to play, Esc and Y leave.
TEST_F(GoldenRun, PausedCampaign) {
  auto& h = t.host;
  startCampaign(g);
  gs.introTimer = 1;  // the dialogue over
  screen = "campaign play";
  h.holdKey(Key::Left, 20, 23);
  h.tapKey(Key::P, 40);
  h.tapKey(Key::Pause, 70);
  h.loseFocusAt(90);
  h.tapKey(Key::Esc, 110);
  h.tapKey(Key::N, 120);
  h.tapKey(Key::Esc, 135);
  h.tapKey(Key::Y, 140);
  h.closeAt(400);  // a safety net only
  play([&] { runGame(g); },
       [&](int frame) {
         if (frame == 41 || frame == 91) screen = "paused";
         if (frame == 71 || frame == 121) screen = "campaign play";
         if (frame == 111 || frame == 136) screen = "quit question";
       });
  EXPECT_FALSE(g.quitRequested);
  EXPECT_EQ(t.host.frame(), 140);
}

// The classic game paused by Pause and gone on with Enter, paused by P and left by Esc and Y.
TEST_F(GoldenRun, PausedClassic) {
  auto& h = t.host;
  startClassicGame(g);
  screen = "classic play";
  h.holdKey(Key::Right, 40, 44);
  h.tapKey(Key::Pause, 50);
  h.tapKey(Key::Enter, 75);
  h.tapKey(Key::P, 100);
  h.tapKey(Key::Esc, 115);
  h.tapKey(Key::Y, 125);
  h.closeAt(400);  // a safety net only
  play([&] { runGame(g); },
       [&](int frame) {
         if (frame == 51 || frame == 101) screen = "paused, classic";
         if (frame == 76) screen = "classic play";
         if (frame == 116) screen = "quit question, classic";
       });
  EXPECT_FALSE(g.quitRequested);
  EXPECT_EQ(t.host.frame(), 125);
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
  play(
      [&] {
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
