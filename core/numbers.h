// The two rounding rules the game uses, one helper each.
#pragma once
#include <cmath>
#include <cstdint>

// Nearest integer, halves away from zero: pixel coordinates.
inline int32_t roundHalfAway(double v) { return static_cast<int32_t>(std::round(v)); }

// Nearest integer, halves to even: where a rule asks for banker's rounding.
inline int32_t roundHalfEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }
