/*
 * Draws take scripted values first, in order, then the stepped and mixed 64-bit state; randomInt
 * goes through randomUnit and uses up one draw too.
 */
#include "core/random.h"

#include <cmath>
#include <cstring>

namespace {
// splitmix64: small, fast and well distributed; the game needs nothing stronger.
uint64_t nextBits(Random& r) {
  uint64_t z = (r.state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void seedRandom(Random& r, double seed) {
  uint64_t bits = 0;
  std::memcpy(&bits, &seed, sizeof bits);
  r.state = bits ^ 0x5DEECE66Dull;
  nextBits(r);
}

double randomUnit(Random& r) {
  if (!r.scripted.empty()) {
    double v = r.scripted.front();
    r.scripted.pop_front();
    return v;
  }
  // The top 53 bits times 2^-53 fit a double exactly, so the result never reaches 1.
  return static_cast<double>(nextBits(r) >> 11) * (1.0 / 9007199254740992.0);
}

int32_t randomInt(Random& r, int32_t n) { return static_cast<int32_t>(std::floor(randomUnit(r) * n)) + 1; }
