// Where the game's files are: the artwork and sounds it reads, and the folder its score
// files go to. The host answers what exists; the choice is made here.
#pragma once
#include <string>
#include "core/game.h"

// The folder holding graphics/graphics.bmp (and mp3/), as a prefix to put before those
// names: "" for the working directory (tried first, and the answer when none has it),
// else the program's own folder, else an install's data folder beside it
// (<program>/../share/games/zephalox). installed says the last one won.
struct AssetPlace {
  std::string prefix;
  bool installed = false;
};
AssetPlace findAssets(const Host& host);

// Where an installed game keeps its score files: $XDG_DATA_HOME/zephalox when that is an
// absolute path, else $HOME/.local/share/zephalox when HOME is an absolute path other
// than "/"; "" when neither is known.
std::string scoreFolder(const Host& host);

// Start-up's first step: finds the assets for g.assetPrefix and, when they came from an
// install, makes the score folder and works in it; when it cannot be made, says so in
// one line on stderr and stays where it is.
void settleFolders(Game& g);
