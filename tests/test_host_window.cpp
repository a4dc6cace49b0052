// The real host's window rules that need no display: which presenting paths a new window
// tries, in which order, and the first window's size for a screen; and what the host
// gives back to SDL when it goes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/desktop/sdl_host.h"

namespace {

// Debian's SDL 2.26 under X11 offers these drivers, in this order.
const std::vector<std::string> kDrivers = {"opengl", "opengles2", "opengles", "software"};

TEST(SdlHostWindow, EveryPathIsTriedOnceTheChosenOneFirst) {
  struct Case {
    std::string want;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      // No GPU: our own conversion into the window surface; where that is refused (a
      // 30-bit visual), SDL's software renderer, then each GL renderer.
      {"software", {"surface", "software", "opengl", "opengles2", "opengles"}},
      // A real GPU: its renderer first, and should it fail, the surface and the rest.
      {"opengl", {"opengl", "surface", "software", "opengles2", "opengles"}},
      {"opengles2", {"opengles2", "surface", "software", "opengl", "opengles"}},
      // A driver SDL does not have (a mistyped SDL_RENDER_DRIVER) is skipped.
      {"vulkan", {"surface", "software", "opengl", "opengles2", "opengles"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SdlHost::presentOrder(c.want, kDrivers), c.order) << c.want;
  // With no render driver at all the surface is still tried.
  EXPECT_EQ(SdlHost::presentOrder("software", {}), std::vector<std::string>{"surface"});
}

TEST(SdlHostWindow, TheFirstWindowIsTheLargestWholeMultipleWithinNinetyPercent) {
  struct Case {
    int w, h, scale;
  };
  const Case cases[] = {
      {1920, 1080, 2},                                        // 1728x972 free: 1280x960
      {3840, 2160, 4},                                        // 3456x1944: 2560x1920, not 5 (3200 wide, 2400 high)
      {2560, 1440, 2},                                        // 1296 high: 3x would need 1440
      {1024, 768, 1},  {1366, 768 - 32, 1},                   // a laptop with a panel
      {800, 600, 1},                                          // smaller than 1x within 90 %: still one page
      {640, 480, 1},   {7680, 4320, 8},     {3200, 2400, 4},  // exactly 5x would fill it all; 90 % leaves 4x
  };
  for (const Case& c : cases) EXPECT_EQ(SdlHost::firstWindowScale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

// The host signs SDL's log lines with its own name while it lives; once it is gone SDL's
// log is what it was before, not a function writing with the sign of a host that is gone.
TEST(SdlHostWindow, SdlsLogIsGivenBackWhenTheHostGoes) {
  SDL_LogOutputFunction before = nullptr, during = nullptr, after = nullptr;
  void *beforeData = nullptr, *duringData = nullptr, *afterData = nullptr;
  SDL_LogGetOutputFunction(&before, &beforeData);
  {
    SdlHost host(nullptr, "zephalox-test");
    SDL_LogGetOutputFunction(&during, &duringData);
    testing::internal::CaptureStderr();
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "two\nlines");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "zephalox-test: two lines\n");
  }
  EXPECT_NE(during, before);
  SDL_LogGetOutputFunction(&after, &afterData);
  EXPECT_EQ(after, before);
  EXPECT_EQ(afterData, beforeData);
}

}  // namespace
