// Start-up and playing of the four effects, through the recording device.
#include <gtest/gtest.h>

#include "frontend/sound_effects.h"
#include "platform/scripted/scripted_host.h"
#include "tests/support/recording_sound.h"

namespace {

// Checks that start-up opens the device, loads the effects in a fixed order and files each handle
// under its effect's own number, and that playing sends a start followed by two volume calls. The
// tests drive soundStartUp and playSoundEffect on a real Game and then read back the ordered call
// list kept by the recorder. Most tests clear that list after start-up, so index 0 is then the
// first play call rather than Init.
constexpr SoundEffect kEffects[] = {SoundEffect::Boom, SoundEffect::Zap, SoundEffect::Thud, SoundEffect::Pop};

// SetUp attaches the recorder but leaves soundStartUp to each test, because initSucceeds and
// missingFiles must be set before it runs.
struct SoundFixture : ::testing::Test {
  ScriptedHost host;
  Game g{host};
  RecordingSound recorder;
  void SetUp() override { g.sound = &recorder; }
};

std::vector<SoundCall::Kind> kinds(const std::vector<SoundCall>& calls) {
  std::vector<SoundCall::Kind> out;
  for (const SoundCall& c : calls) out.push_back(c.kind);
  return out;
}

TEST_F(SoundFixture, StartUpInitsThenLoadsTwoFourZeroEight) {
  soundStartUp(g);
  EXPECT_TRUE(g.soundAvailable);
  ASSERT_EQ(recorder.calls.size(), 5u);
  EXPECT_EQ(recorder.calls[0].kind, SoundCall::Init);
  EXPECT_EQ(recorder.calls[0].a, 44100);
  EXPECT_EQ(recorder.calls[0].b, 16);
  const char* order[] = {"mp3/2.mp3", "mp3/4.mp3", "mp3/0.mp3", "mp3/8.mp3"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(recorder.calls[1 + i].kind, SoundCall::Load);
    EXPECT_EQ(recorder.calls[1 + i].path, order[i]);
  }
  // Each handle is stored under its own effect.
  EXPECT_EQ(g.sampleHandles[2], 100);
  EXPECT_EQ(g.sampleHandles[4], 101);
  EXPECT_EQ(g.sampleHandles[0], 102);
  EXPECT_EQ(g.sampleHandles[8], 103);
}

TEST_F(SoundFixture, FailedStartUpMakesNoFurtherCallEver) {
  recorder.initSucceeds = false;
  soundStartUp(g);
  EXPECT_FALSE(g.soundAvailable);
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].kind, SoundCall::Init);
  // Starts at 1 because level 0 makes no device call anyway and would prove nothing here.
  for (int level = 1; level <= 4; ++level) {
    g.settings.sfxLevel = level;
    for (SoundEffect effect : kEffects) playSoundEffect(g, effect);
  }
  EXPECT_EQ(recorder.calls.size(), 1u);
}

// Uses plain TEST, since the fixture's SetUp would attach a recorder.
TEST(SoundSilentBuild, NoDeviceMeansSilentAndNoCrash) {
  ScriptedHost host;
  Game g{host};
  g.soundAvailable = true;  // start-up must clear it
  soundStartUp(g);
  EXPECT_FALSE(g.soundAvailable);
  g.settings.sfxLevel = 4;
  for (SoundEffect effect : kEffects) playSoundEffect(g, effect);
}

TEST_F(SoundFixture, MissingFileSilencesOnlyThatEffect) {
  recorder.missingFiles = {"mp3/4.mp3"};
  soundStartUp(g);
  EXPECT_TRUE(g.soundAvailable);
  EXPECT_EQ(g.sampleHandles[4], -1);
  recorder.clear();
  g.settings.sfxLevel = 2;
  playSoundEffect(g, SoundEffect::Thud);
  playSoundEffect(g, SoundEffect::Pop);
  // Each pair is frame, then effect number; the failed handle shows up as effect -1.
  std::vector<EffectPlay> expected = {{0, -1}, {0, 8}};
  EXPECT_EQ(recorder.plays(), expected) << describe(recorder.plays());
  // The failed handle still goes to the device, which ignores it.
  EXPECT_EQ(recorder.calls[0].a, -1);
}

TEST_F(SoundFixture, PlayStartsThenSetsMasterThenChannelOne) {
  soundStartUp(g);
  recorder.clear();
  g.settings.sfxLevel = 3;
  playSoundEffect(g, SoundEffect::Pop);
  // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
  ASSERT_EQ(kinds(recorder.calls),
            (std::vector<SoundCall::Kind>{SoundCall::Play, SoundCall::Master, SoundCall::Channel}));
  EXPECT_EQ(recorder.calls[0].a, g.sampleHandles[8]);
  EXPECT_EQ(recorder.calls[0].effect, 8);
  EXPECT_EQ(recorder.calls[2].a, 1);
}

// The level chosen on the options screen decides the volume applied after each start.
struct LevelCase {
  int level;
  int volume;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class SoundVolumeByLevel : public SoundFixture, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(SoundVolumeByLevel, AppliesTheLevelsVolume) {
  const LevelCase c = GetParam();
  soundStartUp(g);
  recorder.clear();
  g.settings.sfxLevel = c.level;
  g.settings.sfxVolume = -7;  // stale value: play must set it from the level
  playSoundEffect(g, SoundEffect::Zap);
  if (c.level == 0) {
    // The message is evaluated only on failure, so calls[0] is never read from an empty list.
    EXPECT_TRUE(recorder.calls.empty()) << describe(recorder.calls[0]);
    return;
  }
  ASSERT_EQ(recorder.calls.size(), 3u);
  EXPECT_EQ(g.settings.sfxVolume, c.volume);
  EXPECT_EQ(recorder.calls[1].a, c.volume);
  EXPECT_EQ(recorder.calls[2].b, c.volume);
}

// The volumes are listed because they are not multiples of the first: 3 * 63 is 189, but level 3
// expects 190.
INSTANTIATE_TEST_SUITE_P(Levels, SoundVolumeByLevel,
                         ::testing::Values(LevelCase{0, 0}, LevelCase{1, 63}, LevelCase{2, 126}, LevelCase{3, 190},
                                           LevelCase{4, 255}));

TEST_F(SoundFixture, RaisingTheLevelFromZeroIsHeardAtTheNextEffect) {
  soundStartUp(g);
  recorder.clear();
  g.settings.sfxLevel = 0;
  playSoundEffect(g, SoundEffect::Thud);
  EXPECT_TRUE(recorder.calls.empty());
  g.settings.sfxLevel = 1;
  playSoundEffect(g, SoundEffect::Thud);
  // Three calls in total means the level 0 attempt was dropped, not queued for later.
  ASSERT_EQ(recorder.calls.size(), 3u);
  EXPECT_EQ(recorder.calls[1].a, 63);
  EXPECT_EQ(recorder.calls[2].b, 63);
}

TEST_F(SoundFixture, SeveralStartsInOneFrameAllReachTheDevice) {
  soundStartUp(g);
  recorder.clear();
  recorder.frame = 7;
  g.settings.sfxLevel = 4;
  for (int i = 0; i < 4; ++i) playSoundEffect(g, SoundEffect::Pop);
  // Four identical starts must stay four entries, so repeats within a frame may not be merged.
  EXPECT_EQ(recorder.effectsInFrame(7), (std::vector<int>{8, 8, 8, 8}));
}

}  // namespace
