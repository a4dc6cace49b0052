/*
 * Clamps a volume and scales it to the nearest mixer step: 1 gives 1, 255 gives 128.
 */
#include "frontend/sound_device.h"

int mixerVolume(int volume) {
  if (volume < 0) volume = 0;
  if (volume > 255) volume = 255;
  return (volume * kMixerVolumeMax + 127) / 255;
}
