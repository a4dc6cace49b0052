// What a host keeps of the keyboard for the game between two pumps: the set-1 codes held
// this frame and the keys typed, read one at a time; the pads' frame joins both the same
// way on every host. Shared by the desktop and the browser host; device-free.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include "gfx/host.h"
#include "platform/pad_input.h"

// Like a keyboard buffer: characters nobody reads (a whole game long) stop piling up.
constexpr size_t kTypedMax = 32;

struct KeyInput {
  std::array<uint8_t, 256> held{};  // by set-1 code: 1 while held in this frame
  std::deque<std::string> typed;    // oldest first; each what Host::typedKey returns
};

// Whether the set-1 code is held in this frame; false for a code out of range.
bool keyInputHeld(const KeyInput& in, int code);
// Queues one typed key (a character, or 255 and a set-1 code); dropped when kTypedMax wait.
void typeKey(KeyInput& in, std::string key);
// The oldest typed key, taken off the queue; "" when none waits.
std::string takeTypedKey(KeyInput& in);
// The pads' frame (padFrame with these arguments) added: the keys its buttons hold join
// the held ones, the letter picker's characters queue after what was typed.
void addPads(KeyInput& in, PadInput& pad, InputContext context, uint32_t down, uint32_t tapped);
