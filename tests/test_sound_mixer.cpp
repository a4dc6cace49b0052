// The SDL2_mixer device with SDL's silent drivers: starting, loading the four effects,
// and the failures that must leave the game running (no device, missing or bad files).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "frontend/sound_device.h"
#include "frontend/sound_effects.h"
#include "gfx/scripted_host.h"

namespace fs = std::filesystem;

namespace {

// Test-only: SDL reads its driver choice from its own variable.
void useAudioDriver(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }

TEST(SoundMixer, DummyDriverStartsAndLoadsTheFourEffects) {
  useAudioDriver("dummy");
  std::unique_ptr<SoundDevice> dev = makeMixerDevice();
  ASSERT_TRUE(dev->init(44100, 16));
  std::set<int> handles;
  for (const char* path : {"mp3/2.mp3", "mp3/4.mp3", "mp3/0.mp3", "mp3/8.mp3"}) {
    int h = dev->loadSample(path);
    EXPECT_GE(h, 0) << path;
    handles.insert(h);
  }
  EXPECT_EQ(handles.size(), 4u);
  // Overlapping starts, volumes at both ends, and handles that name nothing.
  for (int h : handles) dev->play(h);
  dev->play(*handles.begin());
  dev->setMasterVolume(0);
  dev->setMasterVolume(255);
  dev->setChannelVolume(1, 190);
  dev->play(-1);
  dev->play(1000);
}

TEST(SoundMixer, VolumesMapToTheNearestMixerStep) {
  struct Case { int in, out; };
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{63, 32}, Case{126, 63}, Case{190, 95},
                 Case{255, 128}, Case{-5, 0}, Case{300, 128}}) {
    EXPECT_EQ(mixerVolume(c.in), c.out) << c.in;
  }
}

TEST(SoundMixer, MissingOrBrokenFileGivesMinusOneAndTheOthersStillLoad) {
  useAudioDriver("dummy");
  fs::path dir = fs::temp_directory_path() / ("zephalox_mixer_" + std::to_string(getpid()));
  fs::create_directories(dir / "mp3");
  fs::copy_file("mp3/2.mp3", dir / "mp3/2.mp3", fs::copy_options::overwrite_existing);
  fs::copy_file("mp3/0.mp3", dir / "mp3/0.mp3", fs::copy_options::overwrite_existing);
  // 4 is missing; 8 holds bytes that are no sound at all.
  std::ofstream(dir / "mp3/8.mp3") << "not an mp3, just text that looks like nothing";
  fs::path before = fs::current_path();
  fs::current_path(dir);

  ScriptedHost host;
  Game g{host};
  std::unique_ptr<SoundDevice> dev = makeMixerDevice();
  g.sound = dev.get();
  soundStartUp(g);
  fs::current_path(before);
  fs::remove_all(dir);

  EXPECT_TRUE(g.soundAvailable);
  EXPECT_GE(g.sampleHandles[2], 0);
  EXPECT_GE(g.sampleHandles[0], 0);
  EXPECT_NE(g.sampleHandles[2], g.sampleHandles[0]);
  EXPECT_EQ(g.sampleHandles[4], -1);
  EXPECT_EQ(g.sampleHandles[8], -1);
  g.settings.sfxLevel = 4;
  for (SoundEffect effect : {SoundEffect::Boom, SoundEffect::Zap, SoundEffect::Thud, SoundEffect::Pop})
    playSoundEffect(g, effect);
}

TEST(SoundMixer, NoAudioDeviceMeansInitFailsAndTheGameIsSilent) {
  // The disk driver cannot open a file in a folder that does not exist: the same
  // failure as a machine with no sound card.
  useAudioDriver("disk");
  setenv("SDL_DISKAUDIOFILE", "/nonexistent-zephalox-dir/out.raw", 1);
  {
    ScriptedHost host;
    Game g{host};
    std::unique_ptr<SoundDevice> dev = makeMixerDevice();
    g.sound = dev.get();
    soundStartUp(g);
    EXPECT_FALSE(g.soundAvailable);
    EXPECT_EQ(dev->loadSample("mp3/2.mp3"), -1);
    g.settings.sfxLevel = 4;
    playSoundEffect(g, SoundEffect::Zap);
  }
  unsetenv("SDL_DISKAUDIOFILE");
  // The failed start left nothing half open: a later device starts normally.
  useAudioDriver("dummy");
  std::unique_ptr<SoundDevice> dev = makeMixerDevice();
  EXPECT_TRUE(dev->init(44100, 16));
  EXPECT_GE(dev->loadSample("mp3/4.mp3"), 0);
}

}  // namespace
