// The sound device of the browser build: Web Audio, which decodes the MP3 effects. Like
// the desktop's mixer it overlaps effects on free channels, gives the master volume to
// every channel without a volume of its own, and uses the same 0..128 steps.
#include <emscripten.h>

#include "platform/web/sound_web.h"

// The page side lives in sound_web.js.
extern "C" {
int zxAudioInit(int channels);
int zxAudioLoad(const char* path);
void zxAudioPlay(int handle);
void zxAudioSetMaster(double gain);
void zxAudioSetChannel(int channel, double gain);
}

namespace {

double gainOf(int volume) { return static_cast<double>(mixerVolume(volume)) / kMixerVolumeMax; }

class WebAudioDevice : public SoundDevice {
 public:
  bool init(int /*rate: the browser mixes at its own*/, int channels) override {
    if (!opened) opened = zxAudioInit(channels) != 0;
    return opened;
  }
  int loadSample(const std::string& path) override { return opened ? zxAudioLoad(path.c_str()) : -1; }
  void play(int handle) override {
    if (opened && handle >= 0) zxAudioPlay(handle);
  }
  void setMasterVolume(int volume) override {
    if (opened) zxAudioSetMaster(gainOf(volume));
  }
  void setChannelVolume(int channel, int volume) override {
    if (opened) zxAudioSetChannel(channel, gainOf(volume));
  }

 private:
  bool opened = false;
};

}  // namespace

std::unique_ptr<SoundDevice> makeWebAudioDevice() { return std::make_unique<WebAudioDevice>(); }
