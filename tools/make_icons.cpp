// Writes the desktop icons: the program's own icon (frontend/window_icon.h), designed at
// 32x32 and enlarged by whole pixels so it stays crisp.
//
//   make_icons BUILD_DIR OUT_PREFIX     writes OUT_PREFIX-32.png, -64.png, -128.png
//
// BUILD_DIR holds graphics/graphics.bmp; the tool fails when it cannot read it.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/game.h"
#include "core/startup.h"
#include "frontend/window_icon.h"
#include "gfx/artwork.h"
#include "platform/scripted/scripted_host.h"
#include "tools/png_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icons BUILD_DIR OUT_PREFIX\n");
    return 2;
  }
  const std::string prefix = argv[2];
  if (chdir(argv[1]) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  ScriptedHost host;
  Game g{host};
  if (!loadSheet(g)) {
    std::fprintf(stderr, "make_icons: cannot read %s/graphics/graphics.bmp\n", argv[1]);
    return 1;
  }
  if (!startUp(g)) return 1;
  for (int scale : {1, 2, 4}) {
    const int size = kIconSize * scale;
    const std::string path = prefix + "-" + std::to_string(size) + ".png";
    if (!writePng(path, size, size, drawIcon(g, scale))) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
