#include "gfx/pixel_store.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ZEPHALOX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEPHALOX_ASAN 1
#endif
#endif
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && !defined(ZEPHALOX_ASAN)
#define ZEPHALOX_HUGE_PIXELS 1
#include <sys/mman.h>
#endif

namespace {

#if defined(ZEPHALOX_HUGE_PIXELS)
// The game's two pages and the one page-sized scratch Image of the artwork build fit one
// region; anything smaller stays on the heap, where it does not take a 2 MB page alone.
constexpr std::size_t kBig = 512 * 1024;
constexpr std::size_t kRegion = 2 * 1024 * 1024;
constexpr std::size_t kStep = 4096;

struct Block {
  char* at;
  std::size_t bytes;
  bool used;
};

// Process-wide like the heap it stands beside; the mutex keeps it so for any thread.
struct Store {
  std::mutex lock;
  std::vector<Block> blocks;  // every region cut into blocks, in address order per region
};

Store& store() {
  static Store* s = new Store;  // never destroyed: Images may outlive static destructors
  return *s;
}

char* newRegion(std::size_t bytes) {
  const std::size_t size = (bytes + kRegion - 1) / kRegion * kRegion;
  // Twice the size, then trimmed to a 2 MB boundary: only aligned 2 MB can be one page.
  void* raw = mmap(nullptr, size + kRegion, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kRegion - 1) / kRegion * kRegion;
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t end = start + size + kRegion;
  if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<char*>(aligned);
}
#endif

}  // namespace

void* allocatePixels(std::size_t bytes) {
#if defined(ZEPHALOX_HUGE_PIXELS)
  if (bytes >= kBig) {
    const std::size_t want = (bytes + kStep - 1) / kStep * kStep;
    Store& s = store();
    std::lock_guard<std::mutex> hold(s.lock);
    for (std::size_t i = 0; i < s.blocks.size(); ++i) {
      Block& b = s.blocks[i];
      if (b.used || b.bytes < want) continue;
      if (b.bytes > want) s.blocks.insert(s.blocks.begin() + static_cast<long>(i) + 1, Block{b.at + want, b.bytes - want, false});
      s.blocks[i].bytes = want;
      s.blocks[i].used = true;
      return s.blocks[i].at;
    }
    if (char* region = newRegion(want)) {
      const std::size_t size = (want + kRegion - 1) / kRegion * kRegion;
      s.blocks.push_back(Block{region, want, true});
      if (size > want) s.blocks.push_back(Block{region + want, size - want, false});
      return region;
    }
  }
#endif
  if (void* p = std::malloc(bytes ? bytes : 1)) return p;
  throw std::bad_alloc();
}

bool pixelRegionsInUse() {
#if defined(ZEPHALOX_HUGE_PIXELS)
  return true;
#else
  return false;
#endif
}

void freePixels(void* p, std::size_t bytes) {
  if (!p) return;
#if defined(ZEPHALOX_HUGE_PIXELS)
  if (bytes >= kBig) {
    Store& s = store();
    std::lock_guard<std::mutex> hold(s.lock);
    for (std::size_t i = 0; i < s.blocks.size(); ++i) {
      if (s.blocks[i].at != p) continue;
      s.blocks[i].used = false;
      // Joined with a free neighbour in the same region, so a page fits there again.
      if (i + 1 < s.blocks.size() && !s.blocks[i + 1].used && s.blocks[i].at + s.blocks[i].bytes == s.blocks[i + 1].at) {
        s.blocks[i].bytes += s.blocks[i + 1].bytes;
        s.blocks.erase(s.blocks.begin() + static_cast<long>(i) + 1);
      }
      if (i > 0 && !s.blocks[i - 1].used && s.blocks[i - 1].at + s.blocks[i - 1].bytes == s.blocks[i].at) {
        s.blocks[i - 1].bytes += s.blocks[i].bytes;
        s.blocks.erase(s.blocks.begin() + static_cast<long>(i));
      }
      return;
    }
  }
#endif
  (void)bytes;
  std::free(p);
}
