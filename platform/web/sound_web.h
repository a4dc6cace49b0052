// The Web Audio sound device, only in the browser build.
#pragma once
#include <memory>

#include "frontend/sound_device.h"

// A device that has not started yet; init() makes the page's audio context.
std::unique_ptr<SoundDevice> makeWebAudioDevice();
