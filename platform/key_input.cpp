/*
 * Merges pad input into the keyboard's held codes and its bounded first-in, first-out queue of
 * typed keys.
 */
#include "platform/key_input.h"

#include <utility>

bool keyInputHeld(const KeyInput& in, int code) { return code >= 0 && code < 256 && in.held[code]; }

void typeKey(KeyInput& in, std::string key) {
  if (in.typed.size() < kTypedMax) in.typed.push_back(std::move(key));
}

std::string takeTypedKey(KeyInput& in) {
  if (in.typed.empty()) return "";
  std::string c = in.typed.front();
  in.typed.pop_front();
  return c;
}

void addPads(KeyInput& in, PadInput& pad, InputContext context, uint32_t down, uint32_t tapped) {
  const PadFrame fromPads = padFrame(pad, context, down, tapped);
  // Only sets entries, so a pad button that is up never releases a key the keyboard holds.
  for (int c = 0; c < 256; ++c)
    if (fromPads.keys[static_cast<size_t>(c)]) in.held[static_cast<size_t>(c)] = 1;
  // Through typeKey, so the kTypedMax limit holds here too.
  for (char c : fromPads.typed) typeKey(in, std::string(1, c));
}
