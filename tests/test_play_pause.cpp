// The game standing still: the quit question and the pause (P, Pause, a lost focus) hold one
// picture on the screen, nothing in the game moves meanwhile, and play goes on exactly where
// it stopped; where play is not under way the keys freeze nothing.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/field.h"
#include "core/game_frame.h"
#include "frontend/menu.h"
#include "tests/support/game_fixture.h"
#include "tests/support/temp_folder.h"

namespace play {
namespace {

uint64_t hashOf(const std::vector<uint16_t>& page) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint16_t px : page) h = (h ^ px) * 0x100000001b3ull;
  return h;
}

// Everything a frame advances: counters, timers, the pieces, the scroll, the generator, the
// stars, particles and banner.
std::string snapshot(const Game& g) {
  const GameState& gs = g.gs;
  std::ostringstream s;
  s << gs.blinkTick << ' ' << gs.gravityTick << ' ' << gs.effectTick << ' ' << gs.softDropTick << ' '
    << gs.repeatTick << " phase " << static_cast<int>(gs.phase) << " score " << gs.score << " intro "
    << gs.introTimer << " taken " << gs.shipTakenTimer << " ending " << gs.endingTimer << " over "
    << gs.gameOverTimer << " view " << gs.viewOffsetX << ',' << gs.viewOffsetY << " panel " << gs.panelSlide << ','
    << gs.panelScroll << " bob " << gs.bobOffset << " rng " << g.rng.state << " pieces";
  for (size_t i = 1; i < gs.pieceCells.size(); ++i) s << ' ' << gs.pieceCells[i].col << ':' << gs.pieceCells[i].row;
  double stars = 0, sparks = 0;
  for (size_t i = 1; i < g.stars.size(); ++i) stars += g.stars[i].x + 3.0 * g.stars[i].y;
  for (size_t i = 1; i < g.particles.size(); ++i)
    if (g.particles[i].active) sparks += g.particles[i].x + 3.0 * g.particles[i].y + g.particles[i].life;
  s << " stars " << stars << " particles " << sparks << " banner " << g.banner.framesLeft;
  return s.str();
}

// A game set up in one of the places play can be, from the frame the script counts from.
enum class Place { Campaign, Classic, Dialogue, ShipArriving, ShipTaken, Ending, Countdown };

const char* nameOf(Place p) {
  switch (p) {
    case Place::Campaign: return "campaign play";
    case Place::Classic: return "classic play";
    case Place::Dialogue: return "opening dialogue";
    case Place::ShipArriving: return "next ship coming down";
    case Place::ShipTaken: return "ship being taken";
    case Place::Ending: return "ending";
    default: return "game-over countdown";
  }
}

// One game run frame by frame: for every frame (counted from the setup) the page it
// presented, the state after it and the screen's context.
struct Record {
  std::map<int, uint64_t> page;
  std::map<int, std::vector<uint16_t>> kept;  // the pages of the frames asked for
  std::map<int, std::string> state;
  std::map<int, InputContext> context;
  bool quitRequested = false;
  int lastFrame = 0;  // the frame runGame returned in
};

// One game after the real start-up, in a fresh working folder while it lives.
struct Runner {
  TestGame t;
  Game& g = t.g;
  GameState& gs = t.g.gs;
  std::unique_ptr<TempFolder> folder;
  Runner() {
    EXPECT_TRUE(t.startUp());
    folder = std::make_unique<TempFolder>();
  }

  void campaignOnShip(int ship) { ::campaignOnShip(g, ship); }
  void classicInPlace() { ::classicInPlace(g); }
  void setUp(Place place) {
    switch (place) {
      case Place::Classic: classicInPlace(); break;
      case Place::Dialogue: startCampaign(g); break;
      case Place::ShipArriving:
        campaignOnShip(2);
        gs.introTimer = 110;
        gs.viewOffsetY = 300;
        break;
      case Place::ShipTaken:
        campaignOnShip(1);
        gs.shipTakenTimer = 2;
        gs.conquerRow = gs.targetRow;
        break;
      case Place::Ending:
        campaignOnShip(5);
        gs.level = 6;
        gs.viewOffsetY = 490;
        gs.endingTimer = 100;
        break;
      case Place::Countdown:
        classicInPlace();
        gs.gameOver = true;
        break;
      default: campaignOnShip(1);
    }
  }

  // Sets up the place, lets `script` press keys (frames counted from the setup), runs the
  // game to frame `frames` (or its end) and records it.
  Record run(Place place, const std::function<void(ScriptedHost&, int start)>& script, int frames,
             const std::set<int>& keep = {}) {
    setUp(place);
    const int start = t.host.frame();
    script(t.host, start);
    Record r;
    t.host.onFrame = [&](ScriptedHost& host, int frame) {
      const int n = frame - start;
      if (n > 1) {
        r.page[n - 1] = hashOf(host.lastPage());
        if (keep.count(n - 1)) r.kept[n - 1] = host.lastPage();
      }
      r.state[n - 1] = snapshot(g);
      r.context[n] = host.context;
    };
    t.host.closeAt(start + frames + 1);
    runGame(g);
    t.host.onFrame = nullptr;
    r.quitRequested = g.quitRequested;
    r.lastFrame = t.host.frame() - start;
    return r;
  }
};

// Where two pages differ: nowhere but inside one box the size of a doubled label (the
// label images are 201 by 18).
struct Difference {
  int pixels = 0;
  bool withinOneLabel = true;
};
Difference differenceOf(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  Difference d;
  int x0 = 640, x1 = -1, y0 = 480, y1 = -1;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (a[static_cast<size_t>(y) * 640 + x] != b[static_cast<size_t>(y) * 640 + x]) {
        ++d.pixels;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  d.withinOneLabel = d.pixels == 0 || (x1 - x0 < 2 * 201 && y1 - y0 < 2 * 18);
  return d;
}

// How play is stopped at frame 4 and made to go on at frame `on`.
struct Freeze {
  const char* what;
  std::function<void(ScriptedHost&, int at)> stop, goOn;
  InputContext context;
};

std::vector<Freeze> freezes() {
  const auto tap = [](int key) { return [key](ScriptedHost& h, int at) { h.tapKey(key, at); }; };
  const auto hold = [](int key, int frames) {
    return [key, frames](ScriptedHost& h, int at) { h.holdKey(key, at, at + frames); };
  };
  return {
      {"Esc, then N", tap(Key::Esc), tap(Key::N), InputContext::Question},
      {"P, then P", tap(Key::P), tap(Key::P), InputContext::Paused},
      {"Pause, then Pause", tap(Key::Pause), tap(Key::Pause), InputContext::Paused},
      {"P, then Enter", tap(Key::P), tap(Key::Enter), InputContext::Paused},
      {"Pause, then P", tap(Key::Pause), tap(Key::P), InputContext::Paused},
      {"a lost focus, then Enter", [](ScriptedHost& h, int at) { h.loseFocusAt(at); }, tap(Key::Enter),
       InputContext::Paused},
      // A key still down from the press before neither ends the pause nor starts another.
      {"P held 6 frames, then P held 6 frames", hold(Key::P, 5), hold(Key::P, 5), InputContext::Paused},
      {"Pause with Enter held, then Enter",
       [](ScriptedHost& h, int at) {
         h.holdKey(Key::Enter, at - 2, at + 3);
         h.tapKey(Key::Pause, at);
       },
       tap(Key::Enter), InputContext::Paused},
  };
}

// The piece moves at frame 3 and play stops at frame 4; frames 5 to `on` stand still, then
// the game goes on as a run without the stop does from frame 5: the same pages and the same
// state, pieces, timers, stars and generator, for long enough to see pieces fall and land.
TEST(Pause, PlayStandsStillOnOnePictureAndGoesOnExactlyWhereItStopped) {
  constexpr int kStop = 4, kOn = 40, kHeld = kOn - kStop, kAfter = 240;
  const auto moveLeft = [](ScriptedHost& h, int s) { h.tapKey(Key::Left, s + 3); };
  for (Place place : {Place::Campaign, Place::Classic, Place::ShipArriving}) {
    const Record without = Runner().run(place, moveLeft, kAfter);
    ASSERT_NE(without.page.at(kStop), without.page.at(kStop - 1)) << "the last two frames look alike";
    for (const Freeze& f : freezes()) {
      SCOPED_TRACE(std::string(nameOf(place)) + ", " + f.what);
      const Record with = Runner().run(place,
                                       [&](ScriptedHost& h, int s) {
                                         moveLeft(h, s);
                                         f.stop(h, s + kStop);
                                         f.goOn(h, s + kOn);
                                       },
                                       kAfter + kHeld, {kStop, kStop + 1});
      ASSERT_EQ(with.lastFrame, kAfter + kHeld + 1) << "the game ended";
      // Up to the stop, the two runs are one.
      for (int n = 1; n <= kStop; ++n) ASSERT_EQ(with.page.at(n), without.page.at(n)) << "frame " << n;
      // One picture while it stands still: the frame play stopped on, under the label.
      for (int n = kStop + 1; n <= kOn; ++n) {
        ASSERT_EQ(with.context.at(n), f.context) << "frame " << n;
        ASSERT_EQ(with.page.at(n), with.page.at(kStop + 1)) << "the screen moved at frame " << n;
        ASSERT_EQ(with.state.at(n), with.state.at(kStop)) << "the game moved at frame " << n;
      }
      const Difference label = differenceOf(with.kept.at(kStop), with.kept.at(kStop + 1));
      EXPECT_GT(label.pixels, 0) << "no label";
      EXPECT_TRUE(label.withinOneLabel) << "not the frame play stopped on";
      // Then the game as it would have been.
      EXPECT_EQ(with.context.at(kOn + 1), InputContext::Play);
      EXPECT_EQ(with.state.at(kOn), without.state.at(kStop));
      for (int n = kStop + 1; n <= kAfter; ++n)
        ASSERT_EQ(with.page.at(n + kHeld), without.page.at(n)) << "frame " << n << " of the run without the stop";
      EXPECT_EQ(with.state.at(kAfter + kHeld), without.state.at(kAfter));
    }
  }
}

// Which keys stop the game where: play, wherever Esc asks to quit, stands still; the
// dialogue, the ending and the lost game's countdown run on.
TEST(Pause, PlayStandsStillWhereEscWouldAskAndNowhereElse) {
  struct Press {
    const char* what;
    std::function<void(ScriptedHost&, int)> press;
    InputContext frozen;
  };
  const Press presses[] = {
      {"P", [](ScriptedHost& h, int at) { h.tapKey(Key::P, at); }, InputContext::Paused},
      {"Pause", [](ScriptedHost& h, int at) { h.tapKey(Key::Pause, at); }, InputContext::Paused},
      {"a lost focus", [](ScriptedHost& h, int at) { h.loseFocusAt(at); }, InputContext::Paused},
      {"Esc", [](ScriptedHost& h, int at) { h.tapKey(Key::Esc, at); }, InputContext::Question},
  };
  struct Case {
    Place place;
    bool frozen;
  };
  const Case cases[] = {
      {Place::Campaign, true},  {Place::Classic, true}, {Place::ShipArriving, true}, {Place::ShipTaken, true},
      {Place::Dialogue, false}, {Place::Ending, false}, {Place::Countdown, false},
  };
  for (const Case& c : cases) {
    for (const Press& k : presses) {
      // Esc in the ending records the score at once; the ending's own tests hold that.
      if (c.place == Place::Ending && k.frozen == InputContext::Question) continue;
      SCOPED_TRACE(std::string(nameOf(c.place)) + ", " + k.what);
      const Record r = Runner().run(
          c.place, [&](ScriptedHost& h, int s) { k.press(h, s + 3); }, 12);
      const InputContext want = c.frozen ? k.frozen : InputContext::Play;
      EXPECT_EQ(r.context.at(3), InputContext::Play);
      for (int n = 4; n <= 12; ++n) EXPECT_EQ(r.context.at(n), want) << "frame " << n;
      EXPECT_EQ(r.state.at(10) == r.state.at(4), c.frozen) << r.state.at(4) << "\n" << r.state.at(10);
      EXPECT_EQ(r.page.at(10) == r.page.at(5), c.frozen);
    }
  }
}

// Esc while paused asks to quit over the same picture; N then goes back to play, Y quits
// without a score.
TEST(Pause, EscWhilePausedAsksToQuitOverTheSameGame) {
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Y" : "N");
    const Record r = Runner().run(Place::Classic,
                                  [&](ScriptedHost& h, int s) {
                                    h.tapKey(Key::P, s + 4);
                                    h.tapKey(Key::Esc, s + 10);
                                    h.tapKey(Key::Enter, s + 15);  // no answer to the question
                                    h.tapKey(yes ? Key::Y : Key::N, s + 20);
                                    h.tapKey(Key::P, s + 30);
                                  },
                                  40, {8, 15});
    for (int n = 5; n <= 10; ++n) EXPECT_EQ(r.context.at(n), InputContext::Paused) << n;
    for (int n = 11; n <= 20; ++n) EXPECT_EQ(r.context.at(n), InputContext::Question) << n;
    EXPECT_EQ(r.state.at(19), r.state.at(4));
    // The label changed, the game under it did not.
    const Difference labels = differenceOf(r.kept.at(8), r.kept.at(15));
    EXPECT_GT(labels.pixels, 0);
    EXPECT_TRUE(labels.withinOneLabel);
    if (yes) {
      EXPECT_FALSE(r.quitRequested);
      EXPECT_EQ(r.lastFrame, 20) << "Y did not end the game";
    } else {
      EXPECT_EQ(r.context.at(21), InputContext::Play);
      EXPECT_EQ(r.context.at(31), InputContext::Paused) << "P after the question does not pause";
    }
  }
}

// On the menu the pause keys and a lost focus change nothing.
TEST(Pause, TheMenuIgnoresThePauseKeysAndALostFocus) {
  const auto menuPages = [](const std::function<void(ScriptedHost&, int)>& press) {
    TestGame other;
    EXPECT_TRUE(other.startUp());
    const int start = other.host.frame();
    press(other.host, start + 5);
    std::set<InputContext> contexts;
    other.host.onFrame = [&](ScriptedHost& h, int) { contexts.insert(h.context); };
    other.host.closeAt(start + 30);
    runMainMenu(other.g);
    EXPECT_EQ(contexts, std::set<InputContext>{InputContext::Menu});
    return other.host.lastPage();
  };
  const auto untouched = menuPages([](ScriptedHost&, int) {});
  EXPECT_EQ(menuPages([](ScriptedHost& h, int at) { h.tapKey(Key::P, at); }), untouched);
  EXPECT_EQ(menuPages([](ScriptedHost& h, int at) { h.tapKey(Key::Pause, at); }), untouched);
  EXPECT_EQ(menuPages([](ScriptedHost& h, int at) { h.loseFocusAt(at); }), untouched);
}

}  // namespace
}  // namespace play
