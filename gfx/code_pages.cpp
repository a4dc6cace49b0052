/*
 * Parses the kernel's per-mapping memory report into a list, then walks that list and asks the
 * kernel to drop each mapping whose counters show only untouched file pages. The list is complete
 * and the report closed before the first drop. Outside Linux the call just returns 0.
 */
#include "gfx/code_pages.h"

#if defined(__linux__)
#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Mapping {
  unsigned long from = 0, to = 0;
  bool readOnlyFile = false;   // r-?p of a file
  // In kB; a counter the report does not give stays 0.
  long rss = 0, privateDirty = 0, anonymous = 0, swap = 0;
};

std::vector<Mapping> readMappings() {
  std::vector<Mapping> maps;
  FILE* f = std::fopen("/proc/self/smaps", "r");
  if (!f) return maps;
  char line[4096];
  while (std::fgets(line, sizeof line, f)) {
    unsigned long from = 0, to = 0;
    char perms[8] = "";
    int pathAt = 0;
    // Tells header lines from counter lines: "Anonymous:" yields A as a hex number, then fails at
    // the dash, so one conversion is too few. %n is not counted in the result, hence the separate
    // pathAt test.
    if (std::sscanf(line, "%lx-%lx %7s %*s %*s %*s %n", &from, &to, perms, &pathAt) >= 3 && pathAt > 0) {
      Mapping m;
      m.from = from;
      m.to = to;
      m.readOnlyFile = perms[0] == 'r' && perms[1] == '-' && perms[3] == 'p' && line[pathAt] == '/';
      maps.push_back(m);
      continue;
    }
    if (maps.empty()) continue;
    long kb = 0;
    char field[64];
    if (std::sscanf(line, "%63[^:]: %ld kB", field, &kb) != 2) continue;
    if (std::strcmp(field, "Rss") == 0) maps.back().rss = kb;
    else if (std::strcmp(field, "Private_Dirty") == 0) maps.back().privateDirty = kb;
    else if (std::strcmp(field, "Anonymous") == 0) maps.back().anonymous = kb;
    else if (std::strcmp(field, "Swap") == 0) maps.back().swap = kb;
  }
  std::fclose(f);
  return maps;
}

}  // namespace

long releaseStartUpPages() {
  long released = 0;
  for (const Mapping& m : readMappings()) {
    // Relocated tables (RELRO) and anything written are private copies: dropping them
    // would lose what is in them, so only pure file pages go.
    if (!m.readOnlyFile || m.rss == 0 || m.privateDirty != 0 || m.anonymous != 0 || m.swap != 0) continue;
    // Adds the resident size read beforehand, and only when the kernel accepts the call.
    if (madvise(reinterpret_cast<void*>(m.from), m.to - m.from, MADV_DONTNEED) == 0) released += m.rss;
  }
  return released;
}

#else

long releaseStartUpPages() { return 0; }

#endif
