// Game over: recording a score, name entry and the play-again question.
#include <vector>

#include "core/field.h"
#include "frontend/game_over.h"
#include "frontend/high_scores.h"
#include "frontend/menu.h"
#include "frontend/name_entry.h"
#include "frontend/options.h"
#include "frontend/score_file.h"
#include "tests/support/front_fixture.h"

namespace {

// Joins the lines in the order the score file holds them: the names first, then the scores, each
// ended by CR LF. An empty string still yields its line end, so an unused row keeps its place and
// the counts stay in step.
std::string invasionFile(const std::vector<std::string>& names, const std::vector<std::string>& scores) {
  std::string bytes;
  for (const auto& n : names) bytes += n + "\r\n";
  for (const auto& s : scores) bytes += s + "\r\n";
  return bytes;
}

// ---- Recording --------------------------------------------------------------------------

TEST(Recording, TheNewScoreTakesItsRow) {
  // A full table in falling order, so a recorded score must push D out. The rows are 100 apart,
  // which leaves room to test just at, just below and just above one of them.
  const std::string before = invasionFile({"A", "B", "C", "D"}, {"500", "400", "300", "200"});
  struct Case {
    const char* what;
    std::string file;  // empty: no file
    int score;
    std::string after;  // empty: nothing recorded, the file as before
  };
  // A score takes the first row, read from the top, whose value it strictly beats. So 400 goes
  // below the stored 400 into row 3, and 200 against a last row of 200 gets nothing. In the last
  // case 13 beats the 12 of row 1 and goes there, although row 2 holds &H10, which counts as 16.
  // Rewriting turns 0012 into 12, &H10 into 16 and an empty score into 0.
  const Case cases[] = {
      {"equal to the last row", before, 200, ""},
      {"below the last row", before, 150, ""},
      {"one more than the last row", before, 201,
       invasionFile({"A", "B", "C", "ZED"}, {"500", "400", "300", "201"})},
      {"equal to row 2, above row 3", before, 400,
       invasionFile({"A", "B", "ZED", "C"}, {"500", "400", "400", "300"})},
      {"above row 1", before, 501, invasionFile({"ZED", "A", "B", "C"}, {"501", "500", "400", "300"})},
      {"no file, first game", "", 1500, invasionFile({"ZED", "", "", ""}, {"1500", "0", "0", "0"})},
      {"no file, score 0", "", 0, ""},
      {"stored texts rewritten in the stored form", invasionFile({"A", "B", "", ""}, {"0012", "&H10", "", ""}), 13,
       invasionFile({"ZED", "A", "B", ""}, {"13", "12", "16", "0"})},
  };
  for (const Case& c : cases) {
    // A fresh game for each case: the two cases without a file follow cases that wrote one, so
    // they hold only if a new FrontGame starts with no score file left over.
    FrontGame t;
    ASSERT_TRUE(t.started);
    if (!c.file.empty()) writeBytes(kInvasionScoreFile, c.file);
    t.g.gs.gameMode = GameMode::Campaign;
    t.g.gs.score = c.score;
    // A marker: it must survive when no row is gained and give way to ZED when one is.
    t.g.enteredName = "OLD";
    t.h.typeText(1, "ZED");
    // One long press serves both screens. Name entry needs Enter with a letter typed, and the
    // high-score screen accepts a key that is still down once it has settled.
    t.h.holdKey(Key::Enter, 1, 1000);
    // Only a backstop against a hang; the check on quitRequested below shows that the screens
    // ended by themselves.
    t.h.closeAt(1000);
    gameOverAndRecord(t.g, GameMode::Campaign);
    EXPECT_FALSE(t.g.quitRequested) << c.what;
    if (c.after.empty()) {
      EXPECT_EQ(t.h.frame(), 0) << c.what << ": no screen of its own";
      EXPECT_EQ(t.h.presentCount, 0) << c.what;
      // The file must exist exactly when the case supplied one, so a score that gains no row must
      // not create a table either.
      EXPECT_EQ(fs::exists(kInvasionScoreFile), !c.file.empty()) << c.what;
      if (!c.file.empty()) {
        EXPECT_EQ(readBytes(kInvasionScoreFile), c.file) << c.what;
      }
      EXPECT_EQ(t.g.enteredName, "OLD") << c.what;
    } else {
      EXPECT_EQ(readBytes(kInvasionScoreFile), c.after) << c.what;
      // Name entry ends in frame 35 (Enter seen in frame 1), then the high-score screen
      // settles in frame 67 with Enter held and leaves 32 frames later.
      EXPECT_EQ(t.h.frame(), 99) << c.what;
      EXPECT_EQ(t.g.enteredName, "ZED") << c.what;
    }
  }
}

// The 26 bytes are 5 for ACE with its line end, 6 for three empty names, 6 for 1500 and 9 for
// three zeros. Unused names stay empty while unused scores are written as 0.
TEST(Recording, TheFirstInvasionGameLeaves26Bytes) {
  FrontGame t;
  ASSERT_TRUE(t.started);
  t.g.gs.gameMode = GameMode::Campaign;
  t.g.gs.score = 1500;
  t.h.typeText(1, "ace");
  t.h.holdKey(Key::Enter, 1, 1000);
  gameOverAndRecord(t.g, GameMode::Campaign);
  EXPECT_EQ(readBytes(kInvasionScoreFile), "ACE\r\n\r\n\r\n\r\n1500\r\n0\r\n0\r\n0\r\n");
}

TEST(Recording, AClassicGameRecordsInItsOwnTable) {
  FrontGame t;
  ASSERT_TRUE(t.started);
  std::string classic;
  // Ten names, then ten scores from 1000 down to 100 (1100 - 100 x k), the same names-then-scores
  // order as the campaign table but with ten rows.
  for (int k = 1; k <= 10; ++k) classic += "P" + std::to_string(k) + "\r\n";
  for (int k = 1; k <= 10; ++k) classic += std::to_string(1100 - 100 * k) + "\r\n";
  writeBytes(kClassicScoreFile, classic);
  t.g.gs.gameMode = GameMode::Classic;
  t.g.gs.score = 750;  // between 800 (row 3) and 700 (row 4)
  t.h.typeText(1, "KIM");
  t.h.holdKey(Key::Enter, 3, 3);  // the third letter arrives in frame 3
  t.h.holdKey(Key::N, 4, 4);      // in the play-again screen's first frame
  std::vector<uint16_t> typing;   // frame 2: two letters typed, in the new row's name column
  t.h.onFrame = [&](ScriptedHost& h, int frame) {
    // The hook runs before its own frame is drawn, so in frame 3 the last page is still that of
    // frame 2.
    if (frame == 3) typing = h.lastPage();
  };
  gameOverAndRecord(t.g, GameMode::Classic);
  // Row k of the classic table is drawn at y = 60 + 15 x k, so the new row 4 stands at 120, with
  // names at x = 405 and scores at x = 475.
  EXPECT_GT(textShownAt(typing, t.g.font, 405, 60 + 15 * 4, "KI"), 0);
  EXPECT_GT(textShownAt(typing, t.g.font, 475, 60 + 15 * 4, "750"), 0);
  EXPECT_GT(textShownAt(typing, t.g.font, 405, 400, "PLEASE INPUT YOUR NAME"), 0);
  std::string expected;
  // KIM moves P4 to P9 down one row each, and P10 with its 100 drops off the end.
  const char* names[] = {"P1", "P2", "P3", "KIM", "P4", "P5", "P6", "P7", "P8", "P9"};
  const char* scores[] = {"1000", "900", "800", "750", "700", "600", "500", "400", "300", "200"};
  for (const char* n : names) expected += std::string(n) + "\r\n";
  for (const char* s : scores) expected += std::string(s) + "\r\n";
  EXPECT_EQ(readBytes(kClassicScoreFile), expected);
  // Guards against the mode being mixed up when the table is saved.
  EXPECT_FALSE(fs::exists(kInvasionScoreFile));
  EXPECT_FALSE(t.g.gs.playAgain);
  EXPECT_EQ(t.h.frame(), 3 + 33);  // name entry ends in frame 3, play-again 33 frames later
}

// A quit from outside during name entry (the window closed, SIGTERM, a hang-up) ends the
// program at once, and the row is saved under the letters typed so far, none included.
TEST(Recording, AQuitDuringNameEntrySavesTheRowWithTheNameSoFar) {
  struct Case {
    const char* what;
    GameMode mode;
    const char* typed;
    const char* saved;  // the new row's name on disk
  };
  const Case cases[] = {
      {"campaign, two letters", GameMode::Campaign, "AB", "AB"},
      {"campaign, none", GameMode::Campaign, "", ""},
      {"classic, three letters", GameMode::Classic, "xyz", "XYZ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrontGame t;
    ASSERT_TRUE(t.started);
    t.g.gs.gameMode = c.mode;
    t.g.gs.score = 10;
    t.h.typeText(1, c.typed);
    // By frame 5 even the three letters of the longest case have been taken, so the saved name
    // doesn't depend on the frame in which the last one arrived.
    t.h.closeAt(5);
    gameOverAndRecord(t.g, c.mode);
    EXPECT_TRUE(t.g.quitRequested);
    // Ending in the closing frame itself shows that neither the high-score screen nor the
    // play-again question ran afterwards.
    EXPECT_EQ(t.h.frame(), 5);
    const bool classic = c.mode == GameMode::Classic;
    // The table starts out missing, so the new row comes first and the rest of the ten or four
    // rows are filled with empty names and zero scores.
    const int rows = classic ? 10 : 4;
    std::string want = std::string(c.saved) + "\r\n";
    for (int k = 2; k <= rows; ++k) want += "\r\n";
    want += "10\r\n";
    for (int k = 2; k <= rows; ++k) want += "0\r\n";
    EXPECT_EQ(readBytes(classic ? kClassicScoreFile : kInvasionScoreFile), want);
  }
}

// ---- Play again -----------------------------------------------------------------------

TEST(PlayAgain, TheAnswerWhenTheSlidePassesDecides) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> taps;  // (key, frame)
    int playAgain;
    int endFrame;
  };
  // The page slides 20 pixels a frame, the frame of the key included. Y ends the screen on
  // reaching -640, the 32nd step: pressed in 1 it ends in 32, in 50 in 81. N must go past -640 and
  // takes a 33rd step. So after N in frame 1, a Y in frame 33 still counts, while one in frame 34
  // comes after the screen has ended.
  const Case cases[] = {
      {"Y", {{Key::Y, 1}}, 1, 32},
      {"N", {{Key::N, 1}}, 0, 33},
      {"both: N wins", {{Key::Y, 1}, {Key::N, 1}}, 0, 33},
      {"Y changed to N while sliding", {{Key::Y, 1}, {Key::N, 20}}, 0, 33},
      {"N changed to Y while sliding", {{Key::N, 1}, {Key::Y, 20}}, 1, 32},
      {"Y after waiting", {{Key::Y, 50}}, 1, 81},
      {"Y only once -640 has gone by", {{Key::N, 1}, {Key::Y, 33}}, 1, 33},
      {"Y after N in the last frame", {{Key::N, 1}, {Key::Y, 34}}, 0, 33},
  };
  for (const Case& c : cases) {
    FrontGame t;
    ASSERT_TRUE(t.started);
    // The remains of a finished game. Y must clear the lines, the flag and the timer, while N must
    // leave the score alone, so these start at values a new game would not have.
    t.g.gs.gameMode = GameMode::Classic;
    t.g.gs.viewOffsetX = 0;
    t.g.gs.score = 5000;
    t.g.gs.linesTotal = 30;
    t.g.gs.gameOver = true;
    t.g.gs.gameOverTimer = 160;
    for (auto [key, frame] : c.taps) t.h.tapKey(key, frame);
    t.h.closeAt(300);
    runPlayAgain(t.g);
    EXPECT_FALSE(t.g.quitRequested) << c.what;
    EXPECT_EQ(t.g.gs.playAgain, c.playAgain) << c.what;
    EXPECT_EQ(t.h.frame(), c.endFrame) << c.what;
    // Unlike the menu screens, whose acting frame is not shown, this one presents its last frame
    // too.
    EXPECT_EQ(t.h.presentCount, c.endFrame) << c.what << ": every frame is shown";
    if (c.playAgain == 1) {
      // The next classic game starts with 7000 points on the board.
      EXPECT_EQ(t.g.gs.gameMode, GameMode::Classic) << c.what;
      EXPECT_EQ(t.g.gs.score, 7000) << c.what;
      EXPECT_EQ(t.g.gs.linesTotal, 0) << c.what;
      EXPECT_FALSE(t.g.gs.gameOver) << c.what;
      EXPECT_EQ(t.g.gs.gameOverTimer, 0) << c.what;
      EXPECT_EQ(t.g.gs.fieldWidth, 10) << c.what;
    } else {
      EXPECT_EQ(t.g.gs.score, 5000) << c.what;
      // 33 steps of 20 pixels: the slide stops one step beyond -640.
      EXPECT_EQ(t.g.gs.viewOffsetX, -660) << c.what;
    }
  }
}

TEST(PlayAgain, AClassicGameWithoutANewRowStillAsks) {
  FrontGame t;
  ASSERT_TRUE(t.started);
  std::string classic;
  for (int k = 1; k <= 10; ++k) classic += "P" + std::to_string(k) + "\r\n";
  // Ten equal scores make the player's 1000 a tie with the last row, which earns no row. Name
  // entry is skipped and the file must stay byte for byte the same.
  for (int k = 1; k <= 10; ++k) classic += "1000\r\n";
  writeBytes(kClassicScoreFile, classic);
  startClassicGame(t.g);  // the classic layout the screen draws
  // The texts below are looked for at their resting places and the end frame is counted from
  // offset 0, so the page must start settled.
  t.g.gs.viewOffsetX = 0;
  t.g.gs.slidingIn = false;
  t.g.gs.score = 1000;
  t.g.gs.level = 3;
  std::vector<uint16_t> shown;
  t.h.onFrame = [&](ScriptedHost& h, int frame) {
    // This is the page of frame 4, before Y in frame 10 starts the slide and before the score is
    // replaced by the next game's 7000.
    if (frame == 5) shown = h.lastPage();
  };
  t.h.tapKey(Key::Y, 10);
  gameOverAndRecord(t.g, GameMode::Classic);
  EXPECT_TRUE(t.g.gs.playAgain);
  EXPECT_EQ(t.g.gs.score, 7000);
  EXPECT_EQ(readBytes(kClassicScoreFile), classic);
  // Y in frame 10 plus 31 more frames. No name was asked for, so the question began in frame 1.
  EXPECT_EQ(t.h.frame(), 41);
  const BitmapFont& f = t.g.font;
  EXPECT_GT(textShownAt(shown, f, 405, 400, "PLAY AGAIN(Y/N)"), 0);
  EXPECT_GT(textShownAt(shown, f, 385, 40, "H I G H  S C O R E S"), 0);
  EXPECT_GT(textShownAt(shown, f, 405, 75, "P1"), 0);
  EXPECT_GT(textShownAt(shown, f, 475, 210, "1000"), 0);
  EXPECT_GT(textShownAt(shown, f, 405, 280, "SCORE: 1000"), 0);
  EXPECT_GT(textShownAt(shown, f, 405, 320, "LEVEL:3"), 0);
}

// ---- Name entry -------------------------------------------------------------------------

TEST(NameEntry, LettersBackspaceAndEnter) {
  struct Case {
    const char* what;
    GameMode mode;
    std::string waiting;  // typed before the screen appeared
    std::vector<std::pair<int, std::string>> typed;
    std::vector<std::pair<int, int>> enter;  // held from..to
    std::string name;
    int endFrame;
  };
  const std::string noChar = "\xff\x3b";  // a key with no character (F1)
  const Case cases[] = {
      {"classic", GameMode::Classic, "", {{1, "ABC"}}, {{3, 3}}, "ABC", 3},
      {"a ninth letter is ignored, backspace removes the eighth",
       GameMode::Classic,
       "",
       {{1, "ABCDEFGHI\b"}},
       {{20, 20}},
       "ABCDEFG",
       20},
      {"backspace with no letters", GameMode::Classic, "", {{1, "\b\bXY"}}, {{20, 20}}, "XY", 20},
      {"lower case stored as upper", GameMode::Classic, "", {{1, "zed"}}, {{20, 20}}, "ZED", 20},
      {"other keys ignored", GameMode::Classic, "", {{1, "a1 -." + noChar + "b"}}, {{20, 20}}, "AB", 20},
      {"letters typed before are discarded", GameMode::Classic, "QQQ", {{1, "OK"}}, {{20, 20}}, "OK", 20},
      {"classic Enter with no letters does nothing",
       GameMode::Classic,
       "",
       {{10, "M"}},
       {{1, 5}, {12, 12}},
       "M",
       12},
      {"classic Enter held ends with the first letter", GameMode::Classic, "", {{10, "M"}}, {{1, 30}}, "M", 10},
      {"campaign: the slide ends the entry", GameMode::Campaign, "", {{1, "ACE"}}, {{5, 5}}, "ACE", 39},
      // Enter with no letter typed leaves the prompt where it is, as in the classic game.
      {"campaign: Enter with no letters does nothing",
       GameMode::Campaign,
       "",
       {{10, "J"}},
       {{1, 5}, {20, 20}},
       "J",
       54},
      {"campaign: Enter held slides once a letter is typed",
       GameMode::Campaign,
       "",
       {{10, "M"}},
       {{1, 30}},
       "M",
       44},
      {"campaign: letters while sliding count", GameMode::Campaign, "", {{1, "A"}, {20, "B"}}, {{5, 5}}, "AB", 39},
  };
  for (const Case& c : cases) {
    FrontGame t;
    ASSERT_TRUE(t.started);
    t.g.gs.gameMode = c.mode;
    t.g.gs.viewOffsetX = 0;
    t.g.gs.slidingIn = false;
    // Queued before the screen runs, unlike the scripted letters below, so name entry must empty
    // the keyboard queue when it starts.
    t.h.type(c.waiting);
    for (const auto& [frame, text] : c.typed) t.h.typeText(frame, text);
    for (auto [from, to] : c.enter) t.h.holdKey(Key::Enter, from, to);
    t.h.closeAt(200);
    // A name left from an earlier game; it must not show up in front of the letters typed now.
    t.g.enteredName = "OLD";
    runNameEntry(t.g, 4);
    EXPECT_FALSE(t.g.quitRequested) << c.what;
    EXPECT_EQ(t.g.enteredName, c.name) << c.what;
    EXPECT_EQ(t.h.frame(), c.endFrame) << c.what;
  }
}

TEST(NameEntry, TheCursorBlinksEveryEightFrames) {
  FrontGame t;
  ASSERT_TRUE(t.started);
  t.g.gs.gameMode = GameMode::Campaign;
  std::vector<std::vector<uint16_t>> pages;
  t.h.onFrame = [&](ScriptedHost& h, int frame) {
    // Each hook sees the page of the frame before, so these four are frames 8, 9, 16 and 17: the
    // two edges of one eight-frame spell with the cursor on.
    if (frame == 9 || frame == 10 || frame == 17 || frame == 18) pages.push_back(h.lastPage());
  };
  t.h.typeText(1, "AB");
  t.h.closeAt(19);
  runNameEntry(t.g, 1);
  ASSERT_EQ(pages.size(), 4u);
  const BitmapFont& f = t.g.font;
  // Frames 8 and 17 show a space after the name, frames 9 and 16 the underscore.
  EXPECT_EQ(textShownAt(pages[0], f, 375, 220, "AB_"), -1);
  // The name alone must match here; otherwise the mismatch above could come from a missing name
  // and not from the hidden cursor.
  EXPECT_GT(textShownAt(pages[0], f, 375, 220, "AB"), 0);
  EXPECT_GT(textShownAt(pages[1], f, 375, 220, "AB_"), 0);
  EXPECT_GT(textShownAt(pages[2], f, 375, 220, "AB_"), 0);
  EXPECT_EQ(textShownAt(pages[3], f, 375, 220, "AB_"), -1);
  EXPECT_GT(textShownAt(pages[1], f, 205, 220, "PLEASE INPUT YOUR NAME:"), 0);
}

// A pad's picker letter stands where the next letter goes, the cursor blinking under it;
// with all eight letters typed there is no place for it.
TEST(NameEntry, ThePickedLetterStandsWhereTheNextLetterGoes) {
  struct Case {
    const char* what;
    GameMode mode;
    std::string typed;
    int x, y;
  };
  // The classic cases draw in row 3 of the table, at y = 105. The campaign prompt has a fixed
  // place whatever the row number.
  const Case cases[] = {
      {"classic, in the new row", GameMode::Classic, "AB", 405, 60 + 15 * 3},
      {"campaign, beside the prompt", GameMode::Campaign, "AB", 375, 220},
      {"before any letter", GameMode::Classic, "", 405, 60 + 15 * 3},
  };
  for (const Case& c : cases) {
    FrontGame t;
    ASSERT_TRUE(t.started);
    t.g.gs.gameMode = c.mode;
    t.h.picking = 'K';
    std::vector<std::vector<uint16_t>> pages;
    t.h.onFrame = [&](ScriptedHost& h, int frame) {
      if (frame == 9 || frame == 10) pages.push_back(h.lastPage());  // cursor off, then on
    };
    t.h.typeText(1, c.typed);
    t.h.closeAt(11);
    runNameEntry(t.g, 3);
    ASSERT_EQ(pages.size(), 2u);
    const BitmapFont& f = t.g.font;
    int cursorX = c.x;
    // Steps over the typed letters as the text drawing does: each glyph's advance plus one pixel.
    // The advance table starts at the space, character 32, so A is entry 33. With nothing typed
    // the cursor stays at the start of the name.
    for (unsigned char ch : c.typed) cursorX += f.advance[ch - 32] + 1;
    EXPECT_GT(textShownAt(pages[0], f, c.x, c.y, c.typed + "K"), 0) << c.what;
    // The cursor is looked for two pixels lower than the text, since it shares its column with the
    // picked letter. The letter itself must show in both phases of the blink.
    EXPECT_EQ(textShownAt(pages[0], f, cursorX, c.y + 2, "_"), -1) << c.what;
    EXPECT_GT(textShownAt(pages[1], f, c.x, c.y, c.typed + "K"), 0) << c.what;
    EXPECT_GT(textShownAt(pages[1], f, cursorX, c.y + 2, "_"), 0) << c.what;
  }
  FrontGame full;
  ASSERT_TRUE(full.started);
  full.g.gs.gameMode = GameMode::Classic;
  full.h.picking = 'K';
  // Eight letters fill the name by frame 8, well before the page checked after the close in frame
  // 12.
  full.h.typeText(1, "ABCDEFGH");
  full.h.closeAt(12);
  runNameEntry(full.g, 3);
  EXPECT_GT(textShownAt(full.h.lastPage(), full.g.font, 405, 105, "ABCDEFGH"), 0);
  EXPECT_EQ(textShownAt(full.h.lastPage(), full.g.font, 405, 105, "ABCDEFGHK"), -1);
}

// ---- A window closed during any screen ----------------------------------------------------

TEST(FrontEnd, EveryScreenLeavesAtOnceWhenTheWindowCloses) {
  struct Case {
    const char* what;
    void (*run)(Game&);
  };
  // The lambdas give the screens one signature, which name entry needs because it also takes a row
  // number.
  const Case cases[] = {
      {"menu", [](Game& g) { runMainMenu(g); }},          {"options", [](Game& g) { runOptions(g); }},
      {"high scores", [](Game& g) { runHighScores(g); }}, {"name entry", [](Game& g) { runNameEntry(g, 1); }},
      {"play again", [](Game& g) { runPlayAgain(g); }},
  };
  for (const Case& c : cases) {
    FrontGame t;
    ASSERT_TRUE(t.started);
    t.g.gs.gameMode = GameMode::Campaign;
    // Enter is down and a letter is typed so that screens that react to them are busy when the
    // window closes. Left alone, campaign name entry would run to frame 35 and the high scores to
    // 64, so an end in frame 5 can only come from the close.
    t.h.holdKey(Key::Enter, 1, 100);
    t.h.typeText(1, "A");
    t.h.closeAt(5);
    c.run(t.g);
    EXPECT_TRUE(t.g.quitRequested) << c.what;
    EXPECT_EQ(t.h.frame(), 5) << c.what;
    // Frames 1 to 4 are shown; the frame in which the close is seen is not.
    EXPECT_EQ(t.h.presentCount, 4) << c.what;
  }
}

}  // namespace
