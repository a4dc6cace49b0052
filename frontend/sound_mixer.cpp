// The sound device of the build with sound: SDL2_mixer, which decodes the MP3 effects.
#include <SDL.h>
#include <SDL_mixer.h>

#include <vector>

#include "frontend/sound_device.h"

static_assert(MIX_MAX_VOLUME == kMixerVolumeMax, "the mixer's volume steps");

namespace {

class MixerDevice : public SoundDevice {
 public:
  // Channels stop before their chunks are freed, and chunks are freed while the mixer is still
  // open; the audio subsystem, started first, goes last.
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

  // A repeated call returns true and ignores its arguments, so the first successful rate and
  // channel count stay.
  bool init(int rate, int channels) override {
    if (opened) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // A small buffer keeps the effects close to the frame that asked for them.
    if (Mix_OpenAudio(rate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      // SDL counts subsystem starts, and the destructor does nothing while opened is false, so a
      // failed open must give its start back here.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    Mix_AllocateChannels(channels);
    opened = true;
    return true;
  }

  // The handle is the chunk's index. A failed load adds nothing, and chunks never shrinks, so
  // handles already given out stay valid.
  int loadSample(const std::string& path) override {
    if (!opened) return -1;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) return -1;
    chunks.push_back(chunk);
    return static_cast<int>(chunks.size()) - 1;
  }

  // The -1 of a failed load is turned away here. With no free channel the mixer drops the new
  // sound.
  void play(int handle) override {
    if (!opened || handle < 0 || handle >= static_cast<int>(chunks.size())) return;
    Mix_PlayChannel(-1, chunks[handle], 0);
  }

  void setMasterVolume(int volume) override {
    if (opened) Mix_MasterVolume(mixerVolume(volume));
  }

  void setChannelVolume(int channel, int volume) override {
    if (opened) Mix_Volume(channel, mixerVolume(volume));
  }

 private:
  bool opened = false;
  std::vector<Mix_Chunk*> chunks;
};

}  // namespace

std::unique_ptr<SoundDevice> makeMixerDevice() { return std::make_unique<MixerDevice>(); }
