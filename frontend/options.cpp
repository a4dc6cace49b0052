#include "frontend/options.h"
void runOptions(Game&) {}
int32_t sfxVolumeForLevel(int32_t level) {
  static const int32_t kVolumes[5] = {0, 63, 126, 190, 255};
  return (level >= 0 && level <= 4) ? kVolumes[level] : 0;
}
void setDefaultSettings(Game& g) {
  g.settings.screenMode = 1;
  g.settings.playfieldStyle = 1;
  g.settings.sfxLevel = 3;
}
