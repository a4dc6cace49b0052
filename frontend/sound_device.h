// The seam between the sound effects and a sound library. Volumes are 0..255.
#pragma once
#include <memory>
#include <string>

class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  // Starts the library at the mixing rate with that many channels; false: no sound.
  virtual bool init(int rate, int channels) = 0;
  // Loads an MP3 file; returns a handle, or -1 when it could not be loaded.
  virtual int loadSample(const std::string& path) = 0;
  // Starts the sample on any free channel, overlapping what plays.
  virtual void play(int handle) = 0;
  // The volume of every channel that has no absolute volume.
  virtual void setMasterVolume(int volume) = 0;
  // The channel's absolute volume: it plays at this level whatever the master volume.
  virtual void setChannelVolume(int channel, int volume) = 0;
};

// The SDL2_mixer device's volume for a 0..255 volume: 0..128, to the nearest step. The
// browser's device uses the same steps, so both play an effect equally loud.
constexpr int kMixerVolumeMax = 128;
int mixerVolume(int volume);
