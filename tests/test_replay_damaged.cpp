// Replays that are not what they should be: none is played wrong. A file that is not a
// replay, a later version's, a truncated or damaged one is refused with its reason; one
// edited with its checksum made good again plays, but is found not to match, or its state
// is refused.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "core/field.h"
#include "core/startup.h"
#include "frontend/replay_format.h"
#include "frontend/replay_host.h"
#include "frontend/replay_run.h"
#include "frontend/replay_state.h"
#include "platform/scripted/scripted_host.h"

namespace replay {
namespace {

std::string fixture(const char* name) {
  std::ifstream in(std::string(ZEPHALOX_SOURCE_DIR) + "/tests/replays/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The checksum at the end made good again, as a careful hand would.
std::string resealed(std::string bytes) {
  bytes.resize(bytes.size() - 4);
  const uint32_t sum = replayChecksum(bytes);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(sum >> (8 * i)));
  return bytes;
}

struct BadBytes {
  const char* what;
  std::function<std::string(const std::string&)> damage;
  const char* says;  // the start of decodeReplay's reason
};

TEST(DamagedReplays, EachIsRefusedWithItsReason) {
  const std::string good = fixture("classic.zxreplay");
  ASSERT_GT(good.size(), 100u);
  const BadBytes cases[] = {
      {"an empty file", [](const std::string&) { return std::string(); }, "not a replay"},
      {"a picture", [](const std::string&) { return std::string("BM\x36\0\0\0\0\0\0\0\x36\0\0\0", 14); },
       "not a replay"},
      {"the magic alone", [](const std::string& b) { return b.substr(0, 5); }, "truncated"},
      {"a later version", [](std::string b) { return b[4] = 2, b; }, "made by a later version"},
      {"version 0", [](std::string b) { return b[4] = 0, b; }, "an unknown replay version"},
      {"cut in half", [](const std::string& b) { return b.substr(0, b.size() / 2); }, "damaged or truncated"},
      {"its last byte gone", [](const std::string& b) { return b.substr(0, b.size() - 1); }, "damaged or truncated"},
      {"a byte changed in the input", [](std::string b) { return b[b.size() / 2] ^= 0x10, b; },
       "damaged or truncated"},
      {"a byte added", [](const std::string& b) { return b + "x"; }, "damaged or truncated"},
      {"an unknown mode, resealed", [](std::string b) { return b[5] = 7, resealed(b); },
       "damaged (an unknown game mode)"},
      {"an unknown program, resealed", [](std::string b) { return b[6] = 9, resealed(b); },
       "damaged (an unknown program)"},
      {"no frames, resealed", [](std::string b) { return b[8] = b[9] = b[10] = b[11] = 0, resealed(b); },
       "damaged (its length)"},
      {"one frame more than its input, resealed", [](std::string b) { return b[8] = char(b[8] + 1), resealed(b); },
       "damaged (its input)"},
      {"a huge state, resealed", [](std::string b) { return b[27] = 0x7F, resealed(b); }, "damaged (its state)"},
  };
  for (const BadBytes& c : cases) {
    Replay r;
    const std::string why = decodeReplay(c.damage(good), r);
    EXPECT_EQ(why.rfind(c.says, 0), 0u) << c.what << ": " << why;
  }
  Replay r;
  EXPECT_EQ(decodeReplay(good, r), "");
}

// Plays r without a window from the build folder's artwork; why as playReplay sets it.
ReplayOutcome played(const Replay& r, std::string& why) {
  ScriptedHost files;
  PlaybackHost playback(files, r, false);
  Game g(playback);
  return playReplay(g, r, why);
}

struct Edit {
  const char* what;
  std::function<void(Replay&)> edit;
  enum { Refused, Unmatched, Either } comes;  // its state refused, or it plays and does not match
};

TEST(DamagedReplays, AnEditedReplayPlaysButDoesNotMatchOrItsStateIsRefused) {
  Replay good;
  ASSERT_EQ(decodeReplay(fixture("campaign.zxreplay"), good), "");
  std::string why;
  ASSERT_TRUE(played(good, why).matched) << why;
  const Edit edits[] = {
      {"a higher score claimed", [](Replay& r) { r.score += 1000; }, Edit::Unmatched},
      {"more lines claimed", [](Replay& r) { r.lines += 4; }, Edit::Unmatched},
      {"a key held longer", [](Replay& r) { r.runs[r.runs.size() / 2].input ^= 1u << 5; }, Edit::Unmatched},
      {"a page hash changed", [](Replay& r) { r.hashes[r.hashes.size() / 2] ^= 1; }, Edit::Unmatched},
      {"the last page changed", [](Replay& r) { r.lastHash ^= 1; }, Edit::Unmatched},
      {"a byte of state changed", [](Replay& r) { r.state[r.state.size() / 3] ^= 0x40; }, Edit::Either},
      {"state cut short", [](Replay& r) { r.state.resize(r.state.size() - 10); }, Edit::Refused},
      {"no state", [](Replay& r) { r.state.clear(); }, Edit::Refused},
      {"a classic game's mode on a campaign", [](Replay& r) { r.mode = 2; }, Edit::Refused},
  };
  for (const Edit& e : edits) {
    Replay r = good;
    e.edit(r);
    Replay back;
    ASSERT_EQ(decodeReplay(encodeReplay(r), back), "") << e.what;
    why.clear();
    const ReplayOutcome o = played(back, why);
    EXPECT_FALSE(o.matched) << e.what;
    if (e.comes == Edit::Refused) {
      EXPECT_EQ(why, "damaged (its state)") << e.what;
    }
    if (e.comes == Edit::Unmatched) {
      EXPECT_EQ(why, "") << e.what;
    }
  }
}

// Values no game reaches, in a state with everything else right: each is refused before a
// frame is drawn (a piece image past the slots would be drawn from outside them).
TEST(DamagedReplays, AStateWithAValueNoGameReachesIsRefused) {
  ScriptedHost host;
  Game g(host);
  ASSERT_TRUE(startUp(g));
  startClassicGame(g);
  const std::string fine = saveGameState(g);
  Game back(host);
  EXPECT_TRUE(restoreGameState(back, fine));
  const std::function<void(Game&)> outOfRange[] = {
      [](Game& x) { x.gs.pieceImage = 27; },      [](Game& x) { x.gs.pieceType = 0; },
      [](Game& x) { x.gs.level = 40; },           [](Game& x) { x.gs.fieldRows = 500; },
      [](Game& x) { x.gs.hullRowWidth[3] = 99; }, [](Game& x) { x.gs.phase = static_cast<Phase>(9); },
      [](Game& x) { x.stars[5].kind = 0; },       [](Game& x) { x.gs.gameMode = GameMode::None; },
  };
  for (size_t i = 0; i < std::size(outOfRange); ++i) {
    Game edited(host);
    ASSERT_TRUE(restoreGameState(edited, fine));
    outOfRange[i](edited);
    Game target(host);
    target.gs.score = 123;
    EXPECT_FALSE(restoreGameState(target, saveGameState(edited))) << "case " << i;
    EXPECT_EQ(target.gs.score, 123) << "a refused state leaves the game as it was, case " << i;
  }
}

}  // namespace
}  // namespace replay
