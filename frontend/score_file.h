// The two score files and the ScoreTable they fill: their bytes and rules; the files
// themselves are read and replaced through the host's FileStore.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include "core/game.h"

constexpr const char* kInvasionScoreFile = "hi_score_file.dat";
constexpr const char* kClassicScoreFile = "classic_score_file.dat";

// Reads 2n fields into ScoreTable entries 1..2n; never fails towards the caller. A regular
// file is read, and a symbolic link that leads to one; anything else (a FIFO, a device, a
// dangling link) and a file that cannot be read fill the entries empty.
void loadScoreTable(Game& g, const std::string& path, int n);
// Writes entries 1..2n, each followed by CR LF, replacing the file atomically and keeping
// its permissions, as FileStore::replaceFile does (under the folder's lock, never over a
// file that cannot be read, through a link only when all of it is the player's). A field
// the reader would not read back as itself when bare (a comma, a leading space, tab or
// quote) is written in quotes. Returns false, after one line through Host::showWarning
// naming the file, its folder and why, when the file was not written (the game carries
// on).
bool saveScoreTable(Game& g, const std::string& path, int n);
// The same, drawing the temporary file's name from `random` (tests plant files at the
// names it leads to, tempFileName in platform/posix_file_store.h).
bool saveScoreTable(Game& g, const std::string& path, int n, const std::function<uint64_t()>& random);
// A game's new row (name, score) into the table at path, as saveScoreTable saves: under
// the folder's lock the table is read again from disk and the row placed into that by
// placeScoreRow, so a row another copy of the game saved meanwhile stays. Nothing is
// written when the row no longer earns a place. On success ScoreTable entries 1..2n hold
// the table now on disk; after a failure (one line, false) they are unchanged.
bool recordScoreRow(Game& g, const std::string& path, int n, const std::string& name, int32_t score);
bool recordScoreRow(Game& g, const std::string& path, int n, const std::string& name, int32_t score,
                    const std::function<uint64_t()>& random);
// Places a row into entries 1..2n of table by the ranking: below every row whose score is
// at least `score`; the rows under it move down one and the last drops out; the score
// entries are rewritten in the stored form. Returns the row taken, 1..n, or 0 (and
// changes nothing) when `score` is not above the last row's.
int placeScoreRow(std::array<std::string, 21>& table, int n, const std::string& name, int32_t score);
// Reads count fields (2n for a table) from file bytes into out[1..count] (the field
// rules, without I/O); fields past the end of the bytes are empty.
void parseScoreFields(std::string_view bytes, int count, std::string* out);
// A score entry as a number: &H/&O/&B take their low 32 bits; decimals round halves to
// even and are held at the 32-bit limits.
int32_t scoreValue(std::string_view text);
// The stored form: plain decimal, "-" only for negative values.
std::string scoreText(int32_t value);
