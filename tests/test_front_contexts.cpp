// What each screen tells the host it reads (a host gives a pad's buttons their keys by
// it): the menu, options and high scores a menu, the game play, the quit question and
// play-again a question, name entry name entry.
#include <map>
#include <set>

#include "core/field.h"
#include "core/game_frame.h"
#include "frontend/game_over.h"
#include "frontend/high_scores.h"
#include "frontend/menu.h"
#include "frontend/name_entry.h"
#include "frontend/options.h"
#include "tests/support/front_fixture.h"

namespace {

using Ctx = InputContext;

std::set<Ctx> contextsOf(const std::map<int, Ctx>& byFrame) {
  std::set<Ctx> s;
  for (const auto& [frame, c] : byFrame) s.insert(c);
  return s;
}

TEST(InputContexts, MenusTellMenu) {
  for (void (*screen)(Game&) : {runMainMenu, runOptions, runHighScores}) {
    FrontGame t;
    ASSERT_TRUE(t.started);
    std::map<int, Ctx> seen;
    t.h.onFrame = [&](ScriptedHost& h, int frame) { seen[frame] = h.context; };
    t.g.gs.slidingIn = true;
    t.h.closeAt(40);
    screen(t.g);
    EXPECT_EQ(contextsOf(seen), std::set<Ctx>{Ctx::Menu});
  }
}

TEST(InputContexts, PlayThenTheQuitQuestionThenPlayAgain) {
  {  // each game starts in the build folder, beside the artwork
    FrontGame t;
    ASSERT_TRUE(t.started);
    std::map<int, Ctx> seen;
    t.h.onFrame = [&](ScriptedHost& h, int frame) { seen[frame] = h.context; };
    startClassicGame(t.g);
    t.h.tapKey(Key::Esc, 60);  // the question from frame 61, answered no at 70
    t.h.tapKey(Key::N, 70);
    t.h.closeAt(90);
    runGame(t.g);
    EXPECT_EQ(seen[59], Ctx::Play);
    EXPECT_EQ(seen[61], Ctx::Question);
    EXPECT_EQ(seen[69], Ctx::Question);
    EXPECT_EQ(seen[72], Ctx::Play);
  }

  FrontGame again;
  ASSERT_TRUE(again.started);
  std::map<int, Ctx> asked;
  again.h.onFrame = [&](ScriptedHost& h, int frame) { asked[frame] = h.context; };
  again.h.closeAt(10);
  runPlayAgain(again.g);
  EXPECT_EQ(contextsOf(asked), std::set<Ctx>{Ctx::Question});
}

TEST(InputContexts, NameEntryTellsNameEntry) {
  FrontGame t;
  ASSERT_TRUE(t.started);
  std::map<int, Ctx> seen;
  t.h.onFrame = [&](ScriptedHost& h, int frame) { seen[frame] = h.context; };
  t.g.gs.gameMode = GameMode::Classic;
  t.h.closeAt(10);
  runNameEntry(t.g, 1);
  EXPECT_EQ(contextsOf(seen), std::set<Ctx>{Ctx::NameEntry});
}

}  // namespace
