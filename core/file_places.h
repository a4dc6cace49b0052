// Where the game's files are: the artwork and sounds it reads, and the folder its score
// files go to. The host answers what exists; the choice is made here.
#pragma once
#include <string>
#include <vector>
#include "core/game.h"

// The folder holding graphics/graphics.bmp (and mp3/), as a prefix to put before those
// names: "" for the working directory (tried first, and the answer when none has it),
// else the program's own folder, else an install's data folder beside it
// (<program>/../share/games/zephalox). installed says the last one won. looked names the
// sheet's places tried, in order, up to the one found: absolute and normalised where the
// host knows its folders.
struct AssetPlace {
  std::string prefix;
  bool installed = false;
  std::vector<std::string> looked;
};
AssetPlace findAssets(const Host& host);

// The one line (without the program's name) that says the sheet could not be read:
// where it was looked for when none was found, else which file would not read.
std::string sheetProblem(const Host& host, const AssetPlace& place);

// The line a program prints before its messages: "zephalox: ", or "zephalox_silent: "
// for the silent build.
std::string messagePrefix(const Game& g);

// The text with each control character (a newline in a folder's name) shown as '?', so
// that a message with a path in it stays one line.
std::string oneLine(std::string text);

// Where an installed game keeps its score files: $XDG_DATA_HOME/zephalox when that is an
// absolute path, else $HOME/.local/share/zephalox when HOME is an absolute path other
// than "/"; "" when neither is known. Slashes that end either are dropped first.
std::string scoreFolder(const Host& host);

// Start-up's first step: finds the assets for g.assetPrefix and, when they came from an
// install, makes the score folder and works in it; when it cannot be made, says so in
// one line on stderr and stays where it is. Returns where the assets were looked for.
AssetPlace settleFolders(Game& g);
