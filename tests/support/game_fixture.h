// Games on the scripted host: a bare one for rule tests and a whole one for scenario
// tests. Every test program works in the build folder (tests/support/test_main.cpp goes
// there), where graphics/ and mp3/ sit beside the binaries.
#pragma once
#include "core/field.h"
#include "core/game.h"
#include "core/game_frame.h"
#include "core/startup.h"
#include "gfx/image.h"
#include "platform/scripted/scripted_host.h"

// A game with two blank pages and nothing else: no sheet, no artwork, no settings, no
// stars. The rules run on it as they do in play, and what they draw lands on a page.
struct BareGame {
  ScriptedHost host;
  Game g{host};
  GameState& gs = g.gs;
  BareGame() {
    g.silentBuild = true;
    for (Image& page : g.screen.pages) page = createImage(kScreenW, kScreenH);
  }
};

struct TestGame {
  ScriptedHost host;
  Game g{host};
  TestGame() { g.silentBuild = true; }
  // The real start-up (sheet, screen, slots, artwork, settings, stars); the virtual
  // clock makes the random seed fixed.
  bool startUp() { return ::startUp(g); }
};

// Ship n of a campaign in its place, its intro over and the panels settled.
inline void campaignOnShip(Game& g, int ship) {
  startCampaign(g);
  g.gs.level = ship;
  startShip(g);
  g.gs.introTimer = 0;
  g.gs.viewOffsetX = 0;
  g.gs.viewOffsetY = 0;
  g.gs.slidingIn = false;
  g.gs.panelSlide = 0;
}
// A classic game in its place, its field slid in.
inline void classicInPlace(Game& g) {
  startClassicGame(g);
  g.gs.viewOffsetX = 0;
  g.gs.slidingIn = false;
}
