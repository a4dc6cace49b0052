// What a desktop asks of the game beyond its screens: finding its files from anywhere,
// an installed copy keeping its scores in the user's data folder, F11 / Alt+Enter on
// every screen, and a lost focus pausing the game in the middle of play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_places.h"
#include "core/frame_clock.h"
#include "core/game_frame.h"
#include "core/startup.h"
#include "frontend/menu.h"
#include "frontend/options.h"
#include "frontend/window_icon.h"
#include "tests/support/play_fixture.h"

namespace {

const std::string kSheet = "graphics/graphics.bmp";

// ---- Where the files are ------------------------------------------------------------

TEST(FindAssets, WorkingDirectoryThenBesideTheProgramThenTheInstallsDataFolder) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    std::string programDir;
    std::string prefix;
    bool installed;
  };
  const std::string besides = "/opt/z/games/" + kSheet;
  const std::string data = "/opt/z/share/games/zephalox/" + kSheet;
  const Case cases[] = {
      {"working directory wins over both", {kSheet, besides, data}, "/opt/z/games", "", false},
      {"beside the program", {besides, data}, "/opt/z/games", "/opt/z/games/", false},
      {"the install's data folder", {data}, "/opt/z/games", "/opt/z/share/games/zephalox/", true},
      {"the program's folder as given",
       {"/opt/z/share/games/zephalox/" + kSheet},
       "/opt/z/./games//",
       "/opt/z/share/games/zephalox/",
       true},
      {"nowhere: the working directory, as before", {}, "/opt/z/games", "", false},
      {"program folder unknown", {besides, data}, "", "", false},
      {"a host that knows no files (the browser)", {}, "", "", false},
  };
  for (const Case& c : cases) {
    ScriptedHost host;
    host.files.insert(c.files.begin(), c.files.end());
    host.programDir = c.programDir;
    const AssetPlace place = findAssets(host);
    EXPECT_EQ(place.prefix, c.prefix) << c.what;
    EXPECT_EQ(place.installed, c.installed) << c.what;
  }
}

// The line a missing or unreadable sheet gives: every place looked at, as absolute,
// normalised paths where the host knows its folders.
TEST(SheetProblem, NamesEveryPlaceLookedAtAndTheFileThatWouldNotRead) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    std::string here, programDir, line;
  };
  const std::string here = "/home/me/run/" + kSheet, beside = "/opt/z/games/" + kSheet,
                    data = "/opt/z/share/games/zephalox/" + kSheet;
  const Case cases[] = {
      {"none anywhere",
       {},
       "/home/me/run",
       "/opt/z/games/",
       "cannot find the sprite sheet; looked for " + here + ", " + beside + " and " + data},
      {"only the install's, unreadable",
       {data},
       "/home/me/run/.",
       "/opt/z/games",
       "cannot read the sprite sheet " + data + " (none at " + here + " or " + beside + ")"},
      {"beside the program, unreadable",
       {beside},
       "/home/me/run",
       "/opt/z/games",
       "cannot read the sprite sheet " + beside + " (none at " + here + ")"},
      {"the working folder's, unreadable",
       {kSheet},
       "/home/me/run",
       "/opt/z/games",
       "cannot read the sprite sheet " + here},
      {"a host that knows no folders", {}, "", "", "cannot find the sprite sheet; looked for " + kSheet},
      {"started in the program's own folder",
       {},
       "/opt/z/games",
       "/opt/z/games",
       "cannot find the sprite sheet; looked for " + beside + " and " + data},
  };
  for (const Case& c : cases) {
    ScriptedHost host;
    host.files.insert(c.files.begin(), c.files.end());
    host.workingFolder = c.here;
    host.programDir = c.programDir;
    EXPECT_EQ(sheetProblem(host, findAssets(host)), c.line) << c.what;
  }
}

// Without its sheet the game would run without a single letter: start-up says where it
// looked, in the program's own name, once, and stops before any screen opens.
TEST(SheetProblem, StartUpStopsBeforeAnyScreenAndSaysItOnce) {
  TempFolder empty;
  ScriptedHost host;
  host.workingFolder = empty.path().string();
  host.programDir = "/nowhere/games";
  Game g(host);
  g.silentBuild = true;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(startUp(g));
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(host.fatalErrors.size(), 1u);
  const std::string& line = host.fatalErrors[0];
  EXPECT_EQ(err, line + "\n");
  EXPECT_EQ(
      line.rfind("zephalox_silent: cannot find the sprite sheet; looked for " + empty.path().string() + "/" + kSheet,
                 0),
      0u)
      << line;
  EXPECT_NE(line.find("/nowhere/share/games/zephalox/" + kSheet), std::string::npos) << line;
  EXPECT_EQ(host.openCount, 0) << "a screen was opened";
  EXPECT_EQ(runProgram(g), 1);
}

// The window's icon is the installed icon's design, at 64x64: opaque plate, cut corners.
TEST(WindowIcon, StartUpGivesTheHostTheIconAt64Pixels) {
  TestGame t;
  ASSERT_TRUE(t.startUp());
  const std::vector<uint32_t>& icon = t.host.windowIcon;
  ASSERT_EQ(icon.size(), 64u * 64u);
  EXPECT_EQ(icon[0] >> 24, 0u) << "the corner is not transparent";
  EXPECT_EQ(icon[32 * 64 + 32] >> 24, 0xFFu);
  EXPECT_EQ(icon, drawIcon(t.g, 2));
}

TEST(ScoreFolder, XdgDataHomeWhenAbsoluteElseHomesLocalShare) {
  struct Case {
    std::string xdg, home, folder;
  };
  const Case cases[] = {
      {"/data/me", "/home/me", "/data/me/zephalox"},
      {"", "/home/me", "/home/me/.local/share/zephalox"},
      {"relative/path", "/home/me", "/home/me/.local/share/zephalox"},
      {"", "", ""},
      {"", "relative/home", ""},
      {"", ".", ""},
      {"", "/", ""},
      {"", "//", ""},
      {"/data/me", "relative/home", "/data/me/zephalox"},
      // Ending slashes never give "//" before the game's own folder.
      {"/", "/home/me", "/zephalox"},
      {"/data/me/", "/home/me", "/data/me/zephalox"},
      {"", "/home/me/", "/home/me/.local/share/zephalox"},
  };
  for (const Case& c : cases) {
    ScriptedHost host;
    if (!c.xdg.empty()) host.environment["XDG_DATA_HOME"] = c.xdg;
    if (!c.home.empty()) host.environment["HOME"] = c.home;
    EXPECT_EQ(scoreFolder(host), c.folder) << "XDG_DATA_HOME=" << c.xdg << " HOME=" << c.home;
  }
}

// An installed layout: the sheet only in <prefix>/share/games/zephalox.
void installedLayout(ScriptedHost& host) {
  host.programDir = "/usr/games";
  host.files.insert("/usr/share/games/zephalox/" + kSheet);
  host.environment["HOME"] = "/home/me";
}

TEST(SettleFolders, AnInstalledGameWorksInItsPrivateScoreFolder) {
  ScriptedHost host;
  installedLayout(host);
  Game g(host);
  testing::internal::CaptureStderr();
  settleFolders(g);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(g.assetPrefix, "/usr/share/games/zephalox/");
  EXPECT_EQ(host.madeFolders, std::vector<std::string>{"/home/me/.local/share/zephalox"});
  EXPECT_EQ(host.workingFolder, "/home/me/.local/share/zephalox");
}

// No usable home: one line saying why, and the scores stay in the working directory.
TEST(SettleFolders, WithoutAnAbsoluteHomeTheGameSaysSoAndStaysPut) {
  for (const char* home : {"", "relative/home", "/"}) {
    ScriptedHost host;
    installedLayout(host);
    host.environment["HOME"] = home;
    Game g(host);
    testing::internal::CaptureStderr();
    settleFolders(g);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, std::string("zephalox: cannot make the score folder ~/.local/share/zephalox (") +
                       (*home ? "HOME is not the absolute path of a home folder" : "no home folder is known") +
                       "); scores stay in the working directory\n");
    EXPECT_TRUE(host.madeFolders.empty()) << home;
    EXPECT_EQ(host.workingFolder, "") << home;
  }
}

// A folder that cannot be made says so in one line, whatever its name holds.
TEST(SettleFolders, AFolderNameWithANewlineStaysOnOneLine) {
  ScriptedHost host;
  installedLayout(host);
  host.environment["XDG_DATA_HOME"] = "/data/two\nlines";
  host.failMakeFolder = true;
  Game g(host);
  testing::internal::CaptureStderr();
  settleFolders(g);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zephalox: cannot make the score folder /data/two?lines/zephalox (Permission denied); scores stay in "
            "the working directory\n");
}

TEST(SettleFolders, ArtworkFromTheWorkingDirectoryOrBesideTheProgramKeepsTheWorkingDirectory) {
  for (const std::string& file : {kSheet, "/usr/games/" + kSheet}) {
    ScriptedHost host;
    installedLayout(host);
    host.files.insert(file);
    Game g(host);
    settleFolders(g);
    EXPECT_TRUE(host.madeFolders.empty()) << file;
    EXPECT_EQ(host.workingFolder, "") << file;
  }
}

TEST(SettleFolders, AFolderThatCannotBeMadeIsOneLineOnStderrAndTheGameStaysPut) {
  ScriptedHost host;
  installedLayout(host);
  host.failMakeFolder = true;
  Game g(host);
  testing::internal::CaptureStderr();
  settleFolders(g);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("zephalox: ", 0), 0u) << err;
  EXPECT_NE(err.find("/home/me/.local/share/zephalox"), std::string::npos) << err;
  EXPECT_NE(err.find("Permission denied"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(host.workingFolder, "");
  // The artwork is still read from where it was found.
  EXPECT_EQ(g.assetPrefix, "/usr/share/games/zephalox/");
}

// ---- Full screen keys and focus, through the real screens ---------------------------

class Desktop : public play::PlayTest {};

TEST_F(Desktop, TheToggleSwitchesOnAnyScreenAndTheSettingFollows) {
  const int opens = t.host.openCount;
  t.host.toggleFullScreenAt(t.host.frame() + 3);
  t.host.toggleFullScreenAt(t.host.frame() + 9);
  bool fullSeen = false;
  t.host.onFrame = [&](ScriptedHost& host, int) {
    if (host.fullScreen && g.settings.screenMode == ScreenMode::FullScreen) fullSeen = true;
  };
  t.host.closeAt(t.host.frame() + 14);
  runMainMenu(g);
  EXPECT_TRUE(fullSeen);
  EXPECT_EQ(t.host.openCount, opens + 2);
  EXPECT_FALSE(t.host.fullScreen);
  EXPECT_EQ(g.settings.screenMode, ScreenMode::Window);
  EXPECT_FALSE(g.quitProgram) << "the toggle chose a menu item";
}

// The options screen after a toggle shows the same page as after choosing full screen on it.
TEST_F(Desktop, TheOptionsScreenShowsTheModeTheToggleSet) {
  const auto optionsPage = [&](bool toggled) {
    TestGame other;
    EXPECT_TRUE(startBeside(other));
    if (toggled)
      other.host.toggleFullScreenAt(other.host.frame() + 1);
    else
      switchScreenMode(other.g);
    other.host.closeAt(other.host.frame() + 40);
    runOptions(other.g);
    EXPECT_EQ(other.g.settings.screenMode, ScreenMode::FullScreen);
    EXPECT_TRUE(other.host.fullScreen);
    return other.host.lastPage();
  };
  EXPECT_EQ(optionsPage(true), optionsPage(false));
}

TEST_F(Desktop, AScreenThatCannotSwitchKeepsShowingTheModeInForce) {
  t.host.failOpen = true;
  switchScreenMode(g);
  EXPECT_EQ(g.settings.screenMode, ScreenMode::Window);
  EXPECT_FALSE(t.host.fullScreen);
}

// A classic game in play; the focus goes (or P is pressed) at frame `lost`. Returns the
// piece's row and the presented page `after` frames later, and whether the game went on
// after Enter.
struct AwayRun {
  float rowWhenLost = 0, rowLater = 0, rowAfterEnter = 0;
  std::vector<uint16_t> frozenPage;
  InputContext contextLater = InputContext::Menu;
  bool stillInGame = false;
};
AwayRun awayDuringClassic(TestGame& t, bool byP) {
  Game& g = t.g;
  startClassicGame(g);
  g.gs.viewOffsetX = 0;
  g.gs.slidingIn = 0;
  AwayRun run;
  const int lost = t.host.frame() + 30;
  if (byP)
    t.host.tapKey(Key::P, lost);
  else
    t.host.loseFocusAt(lost);
  t.host.tapKey(Key::Enter, lost + 100);
  t.host.onFrame = [&](ScriptedHost& host, int frame) {
    if (frame == lost) run.rowWhenLost = g.gs.pieceCells[1].row;
    if (frame == lost + 90) {
      run.rowLater = g.gs.pieceCells[1].row;
      run.frozenPage = host.lastPage();
      run.contextLater = host.context;
    }
    if (frame == lost + 400) run.rowAfterEnter = g.gs.pieceCells[1].row;
  };
  t.host.closeAt(lost + 401);
  runGame(g);
  run.stillInGame = t.host.frame() >= lost + 401 && g.gs.gameMode == GameMode::Classic;
  return run;
}

TEST_F(Desktop, LosingFocusInPlayPausesAsPDoesAndEnterGoesOn) {
  TestGame a, b;
  ASSERT_TRUE(startBeside(a));
  ASSERT_TRUE(startBeside(b));
  const AwayRun away = awayDuringClassic(a, false);
  const AwayRun p = awayDuringClassic(b, true);
  EXPECT_EQ(away.rowLater, away.rowWhenLost) << "the piece moved while the window was away";
  EXPECT_EQ(away.contextLater, InputContext::Paused);
  EXPECT_EQ(away.frozenPage, p.frozenPage) << "not the page P shows";
  EXPECT_GT(away.rowAfterEnter, away.rowLater) << "the game did not go on after Enter";
  EXPECT_TRUE(away.stillInGame);
}

TEST_F(Desktop, LosingFocusOnTheMenuChangesNothing) {
  const auto menuPages = [&](bool lose) {
    TestGame other;
    EXPECT_TRUE(startBeside(other));
    if (lose) other.host.loseFocusAt(other.host.frame() + 5);
    other.host.closeAt(other.host.frame() + 30);
    runMainMenu(other.g);
    return other.host.lastPage();
  };
  EXPECT_EQ(menuPages(true), menuPages(false));
}

}  // namespace

namespace {

// The frame clock tells the host the page it showed last, so a host can redraw only what
// changed; through screens that leave frames unshown (the options screen's exit) and
// a game with its quit question, that page is always the one last shown.
TEST_F(Desktop, ThePageBeforeGivenToTheHostIsAlwaysTheOneLastShown) {
  t.host.holdKey(Key::Down, t.host.frame() + 40, t.host.frame() + 44);
  t.host.holdKey(Key::Enter, t.host.frame() + 90, t.host.frame() + 92);  // leaves the options screen
  t.host.closeAt(t.host.frame() + 200);
  runOptions(g);
  const int base = t.host.frame();
  t.host.closeAt(-1);
  startClassicGame(g);
  t.host.tapKey(Key::Esc, base + 120);
  t.host.tapKey(Key::Y, base + 160);
  t.host.closeAt(base + 400);
  runGame(g);
  EXPECT_GT(t.host.presentsWithPrevious, 150);
  EXPECT_EQ(t.host.wrongPrevious, 0);
}

}  // namespace
