// The game's one random generator. The order of draws is behaviour.
#pragma once
#include <cstdint>
#include <deque>

struct Random {
  uint64_t state = 0x9E3779B97F4A7C15ull;
  std::deque<double> scripted;  // tests: values in [0, 1) returned before the generator's own
};

// Starts the generator from seed (start-up passes the timer); one seed, one sequence.
void seedRandom(Random& r, double seed);
// Uniform real in [0, 1).
double randomUnit(Random& r);
// floor(randomUnit * n) + 1: 1..n with equal chance.
int32_t randomInt(Random& r, int32_t n);
