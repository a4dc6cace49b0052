// Where Image pixels live. Buffers of a whole page and more share regions the kernel may
// back with 2 MB pages: every frame touches both pages from end to end, and in 4 KB
// pages that is some 300 address translations, which the processor has lost again by
// the time the game wakes for the next frame. Smaller buffers come from the heap.
#pragma once
#include <cstddef>
#include <new>

void* allocatePixels(std::size_t bytes);
void freePixels(void* p, std::size_t bytes);
// Whether big buffers go to those regions in this build (not in the browser, nor under
// the address sanitizer, which watches the heap only).
bool pixelRegionsInUse();

template <class T>
struct PixelAllocator {
  using value_type = T;
  PixelAllocator() = default;
  template <class U>
  PixelAllocator(const PixelAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(allocatePixels(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { freePixels(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PixelAllocator<U>&) const { return true; }
};
