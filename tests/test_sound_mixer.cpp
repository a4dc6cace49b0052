// The SDL2_mixer device with SDL's silent drivers: starting, loading the four effects,
// and the failures that must leave the game running (no device, missing or bad files).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "frontend/sound_effects.h"
#include "platform/desktop/sound_mixer.h"
#include "platform/scripted/scripted_host.h"
#include "tests/support/temp_folder.h"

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
  struct Case {
    int in, out;
  };
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{63, 32}, Case{126, 63}, Case{190, 95}, Case{255, 128}, Case{-5, 0},
                 Case{300, 128}}) {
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

// A mono 16-bit PCM WAV at 44100 Hz (the mixer reads WAV whatever the file's name).
void writeWav(const fs::path& path, const std::vector<int16_t>& samples) {
  auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
  std::ofstream o(path, std::ios::binary);
  uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
  o.write("RIFF", 4);
  u32(o, 36 + bytes);
  o.write("WAVEfmt ", 8);
  u32(o, 16);
  u16(o, 1);
  u16(o, 1);
  u32(o, 44100);
  u32(o, 44100 * 2);
  u16(o, 2);
  u16(o, 16);
  o.write("data", 4);
  u32(o, bytes);
  o.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

void sleepSeconds(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

// Records (disk driver) an effect started while another still plays, so it lands on
// mixer channel 1, and the same effect again alone on channel 0, at each of the five
// levels. Both must sound at the chosen level. Takes a few seconds of real time.
TEST(SoundMixer, AnEffectPlaysAtTheChosenLevelOnWhicheverChannelItLands) {
  TempFolder folder;
  fs::create_directories("mp3");
  const int amplitude = 8000;
  std::vector<int16_t> tone(4410);  // 0.1 s at 441 Hz
  for (size_t i = 0; i < tone.size(); ++i) {
    tone[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * 441.0 * i / 44100)));
  }
  writeWav("mp3/2.mp3", tone);                                  // the effect measured
  writeWav("mp3/0.mp3", std::vector<int16_t>(44100 * 4 / 10));  // 0.4 s of silence on channel 0
  writeWav("mp3/4.mp3", tone);
  writeWav("mp3/8.mp3", tone);
  fs::path raw = folder.path() / "out.raw";
  useAudioDriver("disk");
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  {
    ScriptedHost host;
    Game g{host};
    std::unique_ptr<SoundDevice> dev = makeMixerDevice();
    g.sound = dev.get();
    soundStartUp(g);
    ASSERT_TRUE(g.soundAvailable);
    sleepSeconds(0.2);
    for (int level : {4, 3, 2, 1, 0}) {
      g.settings.sfxLevel = level;
      playSoundEffect(g, SoundEffect::Boom);  // holds channel 0 (and sets the level before the effect)
      playSoundEffect(g, SoundEffect::Zap);   // channel 1
      sleepSeconds(0.55);
      playSoundEffect(g, SoundEffect::Zap);  // channel 0 again, both are free
      sleepSeconds(0.35);
    }
  }
  unsetenv("SDL_DISKAUDIOFILE");

  std::ifstream in(raw, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int16_t* s = reinterpret_cast<const int16_t*>(bytes.data());
  size_t frames = bytes.size() / 4;
  // Peaks of the loud stretches (left channel), split where 50 ms stay quiet.
  std::vector<int> peaks;
  size_t quietSince = 0;
  bool inBurst = false;
  for (size_t i = 0; i < frames; ++i) {
    int v = std::abs(static_cast<int>(s[2 * i]));
    if (v > 200) {
      if (!inBurst) peaks.push_back(0);
      inBurst = true;
      quietSince = i;
      peaks.back() = std::max(peaks.back(), v);
    } else if (inBurst && i - quietSince > 2205) {
      inBurst = false;
    }
  }
  // Level 0 plays nothing: four levels, two bursts each.
  ASSERT_EQ(peaks.size(), 8u) << "recorded " << frames << " frames";
  auto db = [](double a, double b) { return 20 * std::log10(a / b); };
  const int volumes[] = {255, 190, 126, 63};
  for (int k = 0; k < 4; ++k) {
    double expected = amplitude * mixerVolume(volumes[k]) / 128.0;
    SCOPED_TRACE("volume " + std::to_string(volumes[k]));
    EXPECT_LT(std::abs(db(peaks[2 * k], expected)), 1.0) << "channel 1 peak " << peaks[2 * k];
    EXPECT_LT(std::abs(db(peaks[2 * k + 1], expected)), 1.0) << "channel 0 peak " << peaks[2 * k + 1];
    EXPECT_LT(std::abs(db(peaks[2 * k], peaks[2 * k + 1])), 1.0);
  }
}

}  // namespace
