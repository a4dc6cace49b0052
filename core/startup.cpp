#include "core/startup.h"

#include <string>

#include "campaign/starfield.h"
#include "core/file_places.h"
#include "core/frame_clock.h"
#include "core/game_frame.h"
#include "frontend/menu.h"
#include "frontend/options.h"
#include "frontend/sound_effects.h"
#include "frontend/window_icon.h"
#include "gfx/artwork.h"
#include "gfx/draw.h"

namespace {
// The window's icon at 64x64: what docks and task switchers show without scaling much.
constexpr int kWindowIconScale = 2;
}  // namespace

void createImageSlots(Game& g) {
  for (size_t i = 1; i < g.blockImages.size(); ++i) {
    g.blockImages[i] = createImage(32, 32);
    if (i < g.classicBlockImages.size()) g.classicBlockImages[i] = createImage(32, 32);
  }
  for (int i = kFirstMenuLabel; i <= kGameOverLabel; ++i) g.labelImages[i] = createImage(210, 26);
  for (int i = kQuitQuestionLabel; i <= kHighScoresHeading; ++i) g.labelImages[i] = createImage(450, 100);
  g.labelImages[kTheEndLabel] = createImage(250, 100);
  g.labelImages[kPausedLabel] = createImage(450, 100);
  g.backdropImage = createImage(640, 480);
  g.sidePanelImages[kLeftPanel] = createImage(300, 480);
  g.sidePanelImages[kRightPanel] = createImage(300, 480);
}

namespace {
void releaseImages(Game& g) {
  for (auto& img : g.blockImages) destroyImage(img);
  for (auto& img : g.classicBlockImages) destroyImage(img);
  for (auto& img : g.labelImages) destroyImage(img);
  destroyImage(g.backdropImage);
  for (auto& img : g.sidePanelImages) destroyImage(img);
  g.backdropRuns = {};
  for (auto& runs : g.sidePanelRuns) runs = {};
}
}  // namespace

bool startUp(Game& g) {
  const AssetPlace place = settleFolders(g);
  // Before the real screen exists. Without its sheet the game would show no text at
  // all, so it says what is missing and stops.
  if (!loadSheet(g)) {
    g.host.showFatalError(messagePrefix(g) + sheetProblem(g.host, place));
    return false;
  }
  if (!g.host.openScreen(false)) {
    // The display's own reason where there is one; with none named, what to do about it.
    const std::string why = g.host.screenFailure();
    // A line only: with no display there is nowhere to show a box.
    if (why.empty())
      g.host.showWarning(messagePrefix(g) + "cannot open a window (is a display available?)");
    else
      g.host.showWarning(oneLine(messagePrefix(g) + "cannot start the display: " + why));
    return false;
  }
  for (auto& page : g.screen.pages) {
    page = createImage(kScreenW, kScreenH);
    clearPage(page);
  }
  g.host.hideMouseCursor();
  seedRandom(g.rng, g.host.timerSeconds());
  soundStartUp(g);
  createImageSlots(g);
  g.gs.viewOffsetX = 0;  // the artwork is built unshifted
  g.gs.viewOffsetY = 0;
  buildArtwork(g);
  // Frames draw the backdrop and the side panels from their runs; the Images would be a
  // second copy of them, mostly mask, for the whole run.
  destroyImage(g.backdropImage);
  for (int i : {kLeftPanel, kRightPanel}) destroyImage(g.sidePanelImages[i]);
  setDefaultSettings(g);
  initStarfield(g);
  g.host.setWindowIcon(drawIcon(g, kWindowIconScale), kIconSize * kWindowIconScale);
  g.host.startUpDone();
  return true;
}

void mainLoop(Game& g) {
  while (!g.quitRequested) {
    runMainMenu(g);
    if (g.quitProgram || g.quitRequested) break;
    do {
      runGame(g);
    } while (!g.quitRequested && g.gs.gameMode == GameMode::Classic && g.gs.playAgain);
  }
  releaseImages(g);
}

int runProgram(Game& g) {
  if (!startUp(g)) return 1;
  mainLoop(g);
  return 0;
}
