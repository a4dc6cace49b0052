#include "core/startup.h"

#include <cstdio>
#include <string>

#include "campaign/starfield.h"
#include "core/file_places.h"
#include "core/frame_clock.h"
#include "core/game_frame.h"
#include "frontend/menu.h"
#include "frontend/options.h"
#include "frontend/sound_effects.h"
#include "gfx/artwork.h"
#include "gfx/draw.h"

void createImageSlots(Game& g) {
  for (int i = 1; i <= 26; ++i) {
    g.blockImages[i] = createImage(32, 32);
    if (i <= 20) g.classicBlockImages[i] = createImage(32, 32);
  }
  for (int i = 1; i <= 7; ++i) g.labelImages[i] = createImage(210, 26);
  for (int i = 8; i <= 11; ++i) g.labelImages[i] = createImage(450, 100);
  g.labelImages[12] = createImage(250, 100);
  g.backdropImage = createImage(640, 480);
  g.sidePanelImages[1] = createImage(300, 480);
  g.sidePanelImages[2] = createImage(300, 480);
}

namespace {
void releaseImages(Game& g) {
  for (auto& img : g.blockImages) destroyImage(img);
  for (auto& img : g.classicBlockImages) destroyImage(img);
  for (auto& img : g.labelImages) destroyImage(img);
  destroyImage(g.backdropImage);
  for (auto& img : g.sidePanelImages) destroyImage(img);
  for (auto& runs : g.sidePanelRuns) runs = {};
}
}  // namespace

bool startUp(Game& g) {
  settleFolders(g);
  loadSheet(g);  // before the real screen exists
  if (!g.host.openScreen(false)) return false;
  for (auto& page : g.screen.pages) {
    page = createImage(kScreenW, kScreenH);
    clearPage(page);
  }
  g.screen.open = true;
  g.screen.fullScreen = false;
  setPages(g, 1, 0);
  g.host.hideMouseCursor();
  seedRandom(g.rng, g.host.timerSeconds());
  soundStartUp(g);
  createImageSlots(g);
  g.gs.viewOffsetX = 0;  // the artwork is built unshifted
  g.gs.viewOffsetY = 0;
  buildArtwork(g);
  setDefaultSettings(g);
  initStarfield(g);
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
  if (!startUp(g)) {
    const std::string why = g.host.screenFailure();
    if (why.empty())
      std::fprintf(stderr, "zephalox: cannot open a window (is a display available?)\n");
    else
      std::fprintf(stderr, "zephalox: cannot start the display: %s\n", why.c_str());
    return 1;
  }
  mainLoop(g);
  return 0;
}
