// Letting go of start-up's pages: what is released is only what can come back as it was.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gfx/code_pages.h"

namespace {

int written = 7;  // in .data: a page of the program file made our own by writing it

int twice(int v) { return 2 * v; }
int thrice(int v) { return 3 * v; }
// Relocated when the program loads (read-only after that): dropping it would lose the
// addresses the loader wrote.
int (*const kTable[])(int) = {twice, thrice};

// Kilobytes of read-only file mappings resident now.
long readOnlyFileRss() {
  FILE* f = std::fopen("/proc/self/smaps", "r");
  if (!f) return -1;
  char line[4096];
  bool counting = false;
  long kb = 0;
  while (std::fgets(line, sizeof line, f)) {
    char perms[8] = "";
    int pathAt = 0;
    unsigned long a = 0, b = 0;
    if (std::sscanf(line, "%lx-%lx %7s %*s %*s %*s %n", &a, &b, perms, &pathAt) >= 3 && pathAt > 0) {
      counting = perms[0] == 'r' && perms[1] == '-' && line[pathAt] == '/';
      continue;
    }
    long v = 0;
    if (counting && std::sscanf(line, "Rss: %ld kB", &v) == 1) kb += v;
  }
  std::fclose(f);
  return kb;
}

TEST(CodePages, StartUpPagesGoAndWhatWasWrittenStays) {
#if !defined(__linux__)
  GTEST_SKIP() << "Linux only";
#endif
  // A private mapping of a file, written and then made read-only: it looks like library
  // code from outside, but its page is ours.
  char path[] = "/tmp/zephalox-pages-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string original(4096, 'a');
  ASSERT_EQ(write(fd, original.data(), original.size()), 4096);
  void* map = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
  ASSERT_NE(map, MAP_FAILED);
  std::memcpy(map, "changed", 7);
  ASSERT_EQ(mprotect(map, 4096, PROT_READ), 0);
  written = 42;

  const long before = readOnlyFileRss();
  const long released = releaseStartUpPages();
  const long after = readOnlyFileRss();
  EXPECT_GT(released, 0);
  EXPECT_LT(after, before) << "before " << before << " kB, after " << after << " kB";

  EXPECT_EQ(written, 42);
  EXPECT_EQ(std::memcmp(map, "changedaaa", 10), 0);
  EXPECT_EQ(kTable[0](5) + kTable[1](5), 25);
  EXPECT_EQ(std::to_string(written) + "!", "42!");  // library code comes back when called
  munmap(map, 4096);
  close(fd);
  unlink(path);
}

}  // namespace
