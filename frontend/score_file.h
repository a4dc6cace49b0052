// The two score files and the ScoreTable they fill.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include "core/game.h"

constexpr const char* kInvasionScoreFile = "hi_score_file.dat";
constexpr const char* kClassicScoreFile = "classic_score_file.dat";

// Reads 2n fields into ScoreTable entries 1..2n; never fails towards the caller.
void loadScoreTable(Game& g, const std::string& path, int n);
// Writes entries 1..2n, each followed by CR LF, replacing the file atomically and keeping
// its permissions. A field the reader would not read back as itself when bare (a comma,
// a leading space, tab or quote) is written in quotes. Removes temporaries that killed
// saves left for this file. Returns false, after one line on stderr, when the file
// could not be written (the game carries on).
bool saveScoreTable(Game& g, const std::string& path, int n);
// The same, drawing the temporary file's name from `random` (tests plant files at the
// names it leads to).
bool saveScoreTable(Game& g, const std::string& path, int n, const std::function<uint64_t()>& random);
// The temporary file a save of `file` (a name without folder) writes first, for the
// given random bits.
std::string scoreTempName(std::string_view file, uint64_t randomBits);
// Reads count fields (2n for a table) from file bytes into out[1..count] (the field
// rules, without I/O); fields past the end of the bytes are empty.
void parseScoreFields(std::string_view bytes, int count, std::string* out);
// A score entry as a number: &H/&O/&B take their low 32 bits; decimals round halves to
// even and are held at the 32-bit limits.
int32_t scoreValue(std::string_view text);
// The stored form: plain decimal, "-" only for negative values.
std::string scoreText(int32_t value);
