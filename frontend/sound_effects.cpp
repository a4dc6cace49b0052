// Starting the sound device, loading the four effects and playing one at the chosen volume.
#include "frontend/sound_effects.h"

#include "frontend/options.h"
#include "frontend/sound_device.h"

void soundStartUp(Game& g) {
  g.soundAvailable = true;
  // The silent build passes no device; a device that cannot start leaves the game silent.
  if (g.sound == nullptr || !g.sound->init(44100, 16)) {
    g.soundAvailable = false;
    return;
  }
  // A file that fails to load leaves -1 there: that effect alone stays silent.
  for (SoundEffect effect : {SoundEffect::Zap, SoundEffect::Thud, SoundEffect::Boom, SoundEffect::Pop}) {
    const int n = static_cast<int>(effect);
    g.sampleHandles[n] = g.sound->loadSample("mp3/" + std::to_string(n) + ".mp3");
  }
}

void playSoundEffect(Game& g, SoundEffect effect) {
  // At "0 %" nothing reaches the device, not even a volume change.
  if (g.settings.sfxLevel == 0) return;
  if (!g.soundAvailable || g.sound == nullptr) return;
  const int n = static_cast<int>(effect);
  if (n < 0 || n >= static_cast<int>(g.sampleHandles.size())) return;
  g.sound->play(g.sampleHandles[n]);
  // The volume is applied after the start, so a change on the options screen is heard
  // from the next effect on.
  g.settings.sfxVolume = sfxVolumeForLevel(g.settings.sfxLevel);
  g.sound->setMasterVolume(g.settings.sfxVolume);
  g.sound->setChannelVolume(1, g.settings.sfxVolume);
}
