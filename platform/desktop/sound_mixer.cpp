// The sound device of the build with sound: SDL2_mixer, which decodes the MP3 effects.
#include <SDL.h>
#include <SDL_mixer.h>

#include <vector>

#include "platform/desktop/quiet_stderr.h"
#include "platform/desktop/sound_mixer.h"

static_assert(MIX_MAX_VOLUME == kMixerVolumeMax, "the mixer's volume steps");

namespace {

class MixerDevice : public SoundDevice {
 public:
  ~MixerDevice() override {
    if (!opened) return;
    Mix_HaltChannel(-1);
    for (Mix_Chunk* c : chunks) {
      if (c != nullptr) Mix_FreeChunk(c);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool init(int rate, int channels) override {
    if (opened) return true;
    // With no sound card ALSA fills stderr while it looks for one; the game just goes on
    // silently.
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // A small buffer keeps the effects close to the frame that asked for them.
    if (Mix_OpenAudio(rate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    Mix_AllocateChannels(channels);
    absolute.assign(channels, -1);
    opened = true;
    return true;
  }

  int loadSample(const std::string& path) override {
    if (!opened) return -1;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) return -1;
    chunks.push_back(chunk);
    return static_cast<int>(chunks.size()) - 1;
  }

  void play(int handle) override {
    if (!opened || handle < 0 || handle >= static_cast<int>(chunks.size())) return;
    Mix_PlayChannel(-1, chunks[handle], 0);
  }

  // SDL2_mixer multiplies its master volume into every channel's, so the master volume is
  // kept here and given to each channel that has no absolute volume of its own: an effect
  // then sounds at the chosen level whichever channel it lands on.
  void setMasterVolume(int volume) override {
    if (!opened) return;
    for (size_t c = 0; c < absolute.size(); ++c) {
      if (absolute[c] < 0) Mix_Volume(static_cast<int>(c), mixerVolume(volume));
    }
  }

  // The channel plays at this volume whatever the master volume is.
  void setChannelVolume(int channel, int volume) override {
    if (!opened || channel < 0 || channel >= static_cast<int>(absolute.size())) return;
    absolute[channel] = volume;
    Mix_Volume(channel, mixerVolume(volume));
  }

 private:
  bool opened = false;
  std::vector<Mix_Chunk*> chunks;
  std::vector<int> absolute;  // per channel, -1: follows the master volume
};

}  // namespace

std::unique_ptr<SoundDevice> makeMixerDevice() { return std::make_unique<MixerDevice>(); }
