// A damaged, missing or hostile sprite sheet: start-up either builds the real artwork (the
// file still reads) or refuses the file in one line naming it, and never crashes or
// hangs; what it accepts then runs the menu and a game for a few hundred frames.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "core/startup.h"
#include "tests/support/front_fixture.h"

namespace {

using Bytes = std::string;

uint64_t fnv(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}
uint64_t fnv(uint64_t h, const Image& img) {
  const int dims[] = {img.width, img.height, img.bytesPerPixel, img.pitch};
  h = fnv(h, dims, sizeof dims);
  return fnv(h, img.pixels.data(), img.pixels.size());
}

// Everything start-up builds from the sheet, as one number.
uint64_t artworkPrint(const Game& g) {
  uint64_t h = 1469598103934665603ull;
  h = fnv(h, g.sheetImage);
  for (const Image& i : g.blockImages) h = fnv(h, i);
  for (const Image& i : g.classicBlockImages) h = fnv(h, i);
  for (const Image& i : g.labelImages) h = fnv(h, i);
  h = fnv(h, imageFromRuns(g.backdropRuns));
  for (const OpaqueRuns& r : g.sidePanelRuns) h = fnv(h, imageFromRuns(r));
  return h;
}

bool sheetIsBlack(const Game& g) {
  for (int y = 0; y < g.sheetImage.height; ++y)
    for (int x = 0; x < g.sheetImage.width; ++x)
      if (row16(g.sheetImage, y)[x] != 0) return false;
  return true;
}

void put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}
void put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<char>(v);
  b[at + 1] = static_cast<char>(v >> 8);
}

Bytes noise(size_t n, uint32_t seed) {
  Bytes out(n, '\0');
  for (char& c : out) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 24);
  }
  return out;
}

// After start-up: the menu, a campaign and a classic game, about 600
// frames in all, with keys that reach the play field and the quit question.
void playAFewHundredFrames(TestGame& t) {
  ScriptedHost& h = t.host;
  h.keepPresented = false;
  h.holdKey(Key::Enter, 35, 36);  // START NEW GAME once the menu has settled
  h.tapKey(Key::Enter, 110);      // skip the dialogue
  h.holdKey(Key::Down, 240, 300);
  h.tapKey(Key::Left, 250);
  h.tapKey(Key::Up, 260);
  h.tapKey(Key::Esc, 305);  // quit question, then yes
  h.holdKey(Key::Y, 310, 311);
  int closeAt = 0;
  h.onFrame = [&](ScriptedHost& host, int f) {
    // Back on the menu: choose the classic game and play it a while.
    if (t.g.gs.gameMode == GameMode::Campaign && f > 320 && closeAt == 0) {
      host.tapKey(Key::Down, f + 35);
      host.holdKey(Key::Enter, f + 37, f + 38);
      host.holdKey(Key::Down, f + 120, f + 280);
      closeAt = f + 300;
      host.closeAt(closeAt);
    }
  };
  h.closeAt(2000);  // a safety net only
  mainLoop(t.g);
  EXPECT_EQ(t.g.gs.gameMode, GameMode::Classic) << "the classic game was never reached";
  EXPECT_EQ(h.frame(), closeAt);
}

class DamagedSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    real_ = readBytes("graphics/graphics.bmp");
    ASSERT_GT(real_.size(), 1078u) << "run from the build folder";
    {
      TestGame ref;
      ASSERT_TRUE(ref.startUp());
      realPrint_ = artworkPrint(ref.g);
      ASSERT_FALSE(sheetIsBlack(ref.g));
    }
    folder_ = std::make_unique<TempFolder>();
  }
  void TearDown() override { folder_.reset(); }

  Bytes real_;
  uint64_t realPrint_ = 0;
  std::unique_ptr<TempFolder> folder_;
};

enum class Expect { Real, Refused, Any };
const char* name(Expect e) { return e == Expect::Real ? "real" : e == Expect::Refused ? "refused" : "any"; }

struct Case {
  std::string what;
  std::function<void(const Bytes& real)> make;  // builds graphics/graphics.bmp
  Expect expect;
  bool play = false;  // also run frames on it (one case for each distinct artwork)
};

std::vector<Case> sheetCases() {
  const fs::path sheet = "graphics/graphics.bmp";
  auto file = [sheet](Bytes b) { return [sheet, b](const Bytes&) { writeBytes(sheet, b); }; };
  auto patched = [sheet](std::function<void(Bytes&)> edit) {
    return [sheet, edit](const Bytes& real) {
      Bytes b = real;
      edit(b);
      writeBytes(sheet, b);
    };
  };
  std::vector<Case> cases = {
      {"missing", [](const Bytes&) {}, Expect::Refused, true},
      {"empty", file(""), Expect::Refused},
      {"a folder in its place", [sheet](const Bytes&) { fs::create_directory(sheet); }, Expect::Refused},
      {"a dangling symlink", [sheet](const Bytes&) { fs::create_symlink("nowhere.bmp", sheet); }, Expect::Refused},
      {"a symlink to /dev/zero", [sheet](const Bytes&) { fs::create_symlink("/dev/zero", sheet); }, Expect::Refused},
      {"the real file", [sheet](const Bytes& r) { writeBytes(sheet, r); }, Expect::Real, true},
      {"garbage appended", [sheet](const Bytes& r) { writeBytes(sheet, r + noise(5000, 3)); }, Expect::Real},
      {"24 bits a pixel", patched([](Bytes& b) { put16(b, 28, 24); }), Expect::Refused},
      {"32 bits a pixel", patched([](Bytes& b) { put16(b, 28, 32); }), Expect::Refused},
      {"0 bits a pixel", patched([](Bytes& b) { put16(b, 28, 0); }), Expect::Refused},
      {"no planes", patched([](Bytes& b) { put16(b, 26, 0); }), Expect::Refused},
      {"width 0", patched([](Bytes& b) { put32(b, 18, 0); }), Expect::Refused},
      {"width -128", patched([](Bytes& b) { put32(b, 18, static_cast<uint32_t>(-128)); }), Expect::Refused},
      {"width 2^31-1", patched([](Bytes& b) { put32(b, 18, 0x7FFFFFFF); }), Expect::Refused},
      {"width 2^31", patched([](Bytes& b) { put32(b, 18, 0x80000000u); }), Expect::Refused},
      {"height 0", patched([](Bytes& b) { put32(b, 22, 0); }), Expect::Refused},
      {"height -2^31", patched([](Bytes& b) { put32(b, 22, 0x80000000u); }), Expect::Refused},
      {"height 2^31-1", patched([](Bytes& b) { put32(b, 22, 0x7FFFFFFF); }), Expect::Refused},
      {"height 65 (one row short)", patched([](Bytes& b) { put32(b, 22, 65); }), Expect::Refused},
      {"height -64 (top-down)", patched([](Bytes& b) { put32(b, 22, static_cast<uint32_t>(-64)); }), Expect::Any,
       true},
      {"width 20000 height 20000", patched([](Bytes& b) {
         put32(b, 18, 20000);
         put32(b, 22, 20000);
       }),
       Expect::Refused},
      {"run-length over plain rows", patched([](Bytes& b) { put32(b, 30, 1); }), Expect::Any, true},
      {"bit fields", patched([](Bytes& b) { put32(b, 30, 3); }), Expect::Refused},
      {"compression 2^32-1", patched([](Bytes& b) { put32(b, 30, 0xFFFFFFFFu); }), Expect::Refused},
      {"257 colours", patched([](Bytes& b) { put32(b, 46, 257); }), Expect::Refused},
      {"2^32-1 colours", patched([](Bytes& b) { put32(b, 46, 0xFFFFFFFFu); }), Expect::Refused},
      {"header size 0", patched([](Bytes& b) { put32(b, 14, 0); }), Expect::Refused},
      {"header size 2^32-1", patched([](Bytes& b) { put32(b, 14, 0xFFFFFFFFu); }), Expect::Refused},
      {"header size 124 (palette shifted)", patched([](Bytes& b) { put32(b, 14, 124); }), Expect::Any, true},
      {"header size past the end", patched([](Bytes& b) {
         put32(b, 14, 124);
         b.resize(100);
       }),
       Expect::Refused},
      {"pixels at the end of the file", patched([](Bytes& b) { put32(b, 10, static_cast<uint32_t>(b.size())); }),
       Expect::Refused},
      {"pixels past the end", patched([](Bytes& b) { put32(b, 10, 0xFFFFFFF0u); }), Expect::Refused},
      {"pixels inside the header", patched([](Bytes& b) { put32(b, 10, 0); }), Expect::Refused},
      {"pixels inside the palette", patched([](Bytes& b) { put32(b, 10, 60); }), Expect::Any, true},
      {"palette past the end", patched([](Bytes& b) { b.resize(54 + 100); }), Expect::Refused},
      {"not BM", patched([](Bytes& b) { b[0] = 'X'; }), Expect::Refused},
      {"random garbage", file(noise(9270, 1)), Expect::Refused},
      {"BM and garbage", file("BM" + noise(9268, 2)), Expect::Refused},
      {"real headers, garbage pixels",
       [sheet](const Bytes& r) { writeBytes(sheet, r.substr(0, 1078) + noise(r.size() - 1078, 5)); }, Expect::Any,
       true},
      {"real headers, garbage palette",
       [sheet](const Bytes& r) { writeBytes(sheet, r.substr(0, 54) + noise(1024, 6) + r.substr(1078)); },
       Expect::Any, true},
      {"a sparse file of 100 MB",
       [sheet](const Bytes& r) {
         writeBytes(sheet, r);
         fs::resize_file(sheet, 100u << 20);
       },
       Expect::Refused},  // the real bytes first, then zeros: past the reader's size limit
  };
  // Cut at every byte of the file and info headers, and a few places in the palette and
  // the pixels.
  std::vector<size_t> cuts;
  for (size_t at = 1; at <= 54; ++at) cuts.push_back(at);
  for (size_t at : {55u, 57u, 58u, 566u, 1077u, 1078u, 1079u, 1206u, 5000u, 9269u}) cuts.push_back(at);
  for (size_t at : cuts)
    cases.push_back({"cut at " + std::to_string(at),
                     [sheet, at](const Bytes& r) { writeBytes(sheet, r.substr(0, at)); }, Expect::Refused});
  return cases;
}

constexpr int kShards = 8;

// The cases are spread over shards so that ctest runs them side by side.
class DamagedSheetShard : public DamagedSheet, public ::testing::WithParamInterface<int> {};

TEST_P(DamagedSheetShard, StartUpBuildsTheRealArtworkOrRefusesTheFileInOneLine) {
  const std::vector<Case> cases = sheetCases();
  for (size_t i = static_cast<size_t>(GetParam()); i < cases.size(); i += kShards) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove_all("graphics", ec);
    fs::create_directory("graphics");
    c.make(real_);
    TestGame t;
    testing::internal::CaptureStderr();
    const bool started = t.startUp();
    const std::string err = testing::internal::GetCapturedStderr();
    const Expect got = !started ? Expect::Refused : artworkPrint(t.g) == realPrint_ ? Expect::Real : Expect::Any;
    if (c.expect != Expect::Any) {
      EXPECT_EQ(name(got), std::string(name(c.expect)));
    }
    if (got == Expect::Refused) {
      // One line, the program's, naming the sheet; no screen was opened for it.
      EXPECT_EQ(err.rfind("zephalox_silent: cannot ", 0), 0u) << err;
      EXPECT_NE(err.find("graphics/graphics.bmp"), std::string::npos) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
      EXPECT_EQ(t.host.openCount, 0);
    } else if (c.play) {
      playAFewHundredFrames(t);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, DamagedSheetShard, ::testing::Range(0, kShards));

// A FIFO in the sheet's place, with no writer: start-up must not wait for one. Run in a
// child so that a hang shows as a failure instead of stalling the suite.
TEST(SheetFifo, AFifoInPlaceOfTheSheetDoesNotHangStartUp) {
  TempFolder folder;
  fs::create_directory("graphics");
  ASSERT_EQ(mkfifo("graphics/graphics.bmp", 0644), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(5);
    TestGame t;
    const bool ok = !t.startUp();  // refused, not waited for
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << "start-up hung on the FIFO (killed by signal "
                                 << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ")";
  if (WIFEXITED(status)) {
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

}  // namespace
