// Writes the page that a run with no keys presents as its Nth frame, as raw RGB565
// (640x480, little-endian), so another host's picture of the same frame can be compared
// with it pixel for pixel. The first timer reading seeds the game, so passing the one the
// other host saw gives the same stars. Run it in the build folder, beside graphics/.
//
//   dump_page FIRST_TIMER_MS FRAME OUT [CODE@FROM[-TO] ...]
//
// Each CODE@FROM-TO holds the key with that set-1 code from frame FROM to TO (frames as
// the host counts its pumps, from 1); CODE@FROM is a tap held in that frame only.
#include <cstdio>
#include <cstdlib>

#include "core/startup.h"
#include "platform/scripted/scripted_host.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: dump_page FIRST_TIMER_MS FRAME OUT [CODE@FROM[-TO] ...]\n");
    return 2;
  }
  const double firstMs = std::strtod(argv[1], nullptr);
  const int frame = std::atoi(argv[2]);
  ScriptedHost host;
  for (int i = 4; i < argc; ++i) {
    int code = 0, from = 0, to = 0;
    const int got = std::sscanf(argv[i], "%d@%d-%d", &code, &from, &to);
    if (got < 2) {
      std::fprintf(stderr, "dump_page: bad key %s\n", argv[i]);
      return 2;
    }
    host.holdKey(code, from, got == 3 ? to : from);
  }
  host.now = firstMs / 1000.0;  // as the browser's host reads its milliseconds
  host.onFrame = [frame](ScriptedHost& h, int f) {
    if (h.presentCount >= frame) h.closeAt(f);
  };
  Game g(host);
  if (runProgram(g) != 0 || host.presentCount != frame) {
    std::fprintf(stderr, "dump_page: the run presented %d frames, not %d\n", host.presentCount, frame);
    return 1;
  }
  std::FILE* out = std::fopen(argv[3], "wb");
  if (!out) return 1;
  const auto& page = host.lastPage();
  const bool ok = std::fwrite(page.data(), sizeof page[0], page.size(), out) == page.size();
  return (std::fclose(out) == 0 && ok) ? 0 : 1;
}
