// A whole game on the scripted host, for scenario tests. Tests run in the build
// folder, where graphics/ and mp3/ sit beside the binaries.
#pragma once
#include "core/game.h"
#include "core/startup.h"
#include "platform/scripted/scripted_host.h"

struct TestGame {
  ScriptedHost host;
  Game g{host};
  TestGame() { g.silentBuild = true; }
  // The real start-up (sheet, screen, slots, artwork, settings, stars); the virtual
  // clock makes the random seed fixed.
  bool startUp() { return ::startUp(g); }
};
