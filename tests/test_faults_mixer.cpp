// The real SDL2_mixer device under faults, through the whole start-up and a game: sound
// files missing, empty, cut short or garbage, and no audio device at all. The game always
// runs; only the effects that failed (or all of them) stay silent.
#include <cstdlib>
#include <iterator>

#include "core/startup.h"
#include "platform/desktop/sound_mixer.h"
#include "tests/support/front_fixture.h"

namespace {

// Passes every call on to the mixer and counts the effects the game started.
class CountingSound : public SoundDevice {
 public:
  explicit CountingSound(std::unique_ptr<SoundDevice> real) : real_(std::move(real)) {}
  bool init(int rate, int channels) override { return real_->init(rate, channels); }
  int loadSample(const std::string& path) override { return real_->loadSample(path); }
  void play(int handle) override {
    ++plays;
    real_->play(handle);
  }
  void setMasterVolume(int volume) override { real_->setMasterVolume(volume); }
  void setChannelVolume(int channel, int volume) override { real_->setChannelVolume(channel, volume); }
  int plays = 0;

 private:
  std::unique_ptr<SoundDevice> real_;
};

enum class Files { Real, Missing, Empty, Garbage, CutShort, Folders };

struct Case {
  const char* what;
  const char* driver;  // SDL's own variable, set by the test only
  Files files;
  bool available;  // the device started
  int loads;       // effects with a handle: 4, 0, or -1 for the library's choice
};

const Case kCases[] = {
    {"real files", "dummy", Files::Real, true, 4},
    {"no mp3 folder", "dummy", Files::Missing, true, 0},
    {"empty files", "dummy", Files::Empty, true, 0},
    {"garbage files", "dummy", Files::Garbage, true, 0},
    {"folders in the files places", "dummy", Files::Folders, true, 0},
    // Cut short, the decoder may keep what it could read or refuse the file.
    {"files cut short", "dummy", Files::CutShort, true, -1},
    // An audio driver that does not exist: SDL's audio start itself fails.
    {"no audio device", "zephalox-no-such-driver", Files::Real, false, 0},
};

void stageSounds(const fs::path& build, Files files) {
  if (files == Files::Missing) return;
  fs::create_directory("mp3");
  for (const char* n : {"0", "2", "4", "8"}) {
    const fs::path to = fs::path("mp3") / (std::string(n) + ".mp3");
    const std::string real = readBytes(build / to);
    switch (files) {
      case Files::Real: writeBytes(to, real); break;
      case Files::Empty: writeBytes(to, ""); break;
      case Files::Garbage: {
        std::string junk(4096, '\0');
        uint32_t x = static_cast<uint32_t>(real.size());
        for (char& c : junk) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
        writeBytes(to, junk);
        break;
      }
      case Files::CutShort: writeBytes(to, real.substr(0, 200)); break;
      case Files::Folders: fs::create_directory(to); break;
      case Files::Missing: break;
    }
  }
}

class SoundFaults : public ::testing::TestWithParam<int> {};

TEST_P(SoundFaults, TheGameRunsWhateverTheSoundFilesAndDevice) {
  const Case& c = kCases[GetParam()];
  const fs::path build = fs::current_path();
  {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    fs::create_directory("graphics");
    fs::copy_file(build / "graphics/graphics.bmp", "graphics/graphics.bmp");
    stageSounds(build, c.files);
    setenv("SDL_AUDIODRIVER", c.driver, 1);

    TestGame t;
    t.g.silentBuild = false;
    CountingSound sound(makeMixerDevice());
    t.g.sound = &sound;
    ScriptedHost& h = t.host;
    h.keepPresented = false;
    h.holdKey(Key::Enter, 35, 36);  // START NEW GAME
    h.tapKey(Key::Enter, 110);      // skip the dialogue
    h.holdKey(Key::Down, 240, 600);
    h.closeAt(600);
    EXPECT_EQ(runProgram(t.g), 0);
    EXPECT_EQ(h.frame(), 600);
    EXPECT_EQ(t.g.gs.gameMode, GameMode::Campaign);
    EXPECT_EQ(t.g.soundAvailable, c.available);
    for (int effect : {0, 2, 4, 8}) {
      if (c.loads == 4) {
        EXPECT_GE(t.g.sampleHandles[effect], 0) << effect;
      } else if (c.loads == 0 && c.available) {
        EXPECT_EQ(t.g.sampleHandles[effect], -1) << effect;
      }
    }
    // Effects were asked for in the game (a landing, the dialogue's end); with no device
    // none reaches it.
    if (c.available) {
      EXPECT_GT(sound.plays, 0);
    } else {
      EXPECT_EQ(sound.plays, 0);
    }
  }
  unsetenv("SDL_AUDIODRIVER");
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundFaults, ::testing::Range(0, static_cast<int>(std::size(kCases))),
                         [](const ::testing::TestParamInfo<int>& info) {
                           std::string name = kCases[info.param].what;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

}  // namespace
