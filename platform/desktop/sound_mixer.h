// The SDL2_mixer sound device, only in the build with sound.
#pragma once
#include <memory>

#include "frontend/sound_device.h"

// A device that has not started yet; init() opens the audio device.
std::unique_ptr<SoundDevice> makeMixerDevice();
