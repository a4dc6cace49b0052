// Writes the desktop icons: the program's own icon (frontend/window_icon.h), designed at
// 32x32 and enlarged by whole pixels so it stays crisp.
//
//   make_icons BUILD_DIR OUT_PREFIX [SIZE...]   writes OUT_PREFIX-SIZE.png for each SIZE, a
//                                               multiple of 32 (32, 64 and 128 when none is given)
//
// BUILD_DIR holds graphics/graphics.bmp; the tool fails when it cannot read it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/startup.h"
#include "frontend/window_icon.h"
#include "gfx/artwork.h"
#include "platform/scripted/scripted_host.h"
#include "tools/png_file.h"

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 3; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {32, 64, 128};
  bool sizesOk = argc >= 3;
  for (int size : sizes) sizesOk = sizesOk && size > 0 && size % kIconSize == 0;
  if (!sizesOk) {
    std::fprintf(stderr, "usage: make_icons BUILD_DIR OUT_PREFIX [SIZE...] (sizes multiples of %d)\n", kIconSize);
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
  for (int size : sizes) {
    const std::string path = prefix + "-" + std::to_string(size) + ".png";
    if (!writePng(path, size, size, drawIcon(g, size / kIconSize))) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
