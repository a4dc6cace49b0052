// Measures what one frame of every screen costs, in microseconds and in the unit of one
// page clear plus one full-page copy (so the figures hold on any machine), plus start-up
// to the first presented frame and the artwork build. Prints a Markdown table.
// Run it in the build folder (the artwork is read from graphics/). An argument keeps only
// the screens whose name contains it (for profiling one screen), e.g. "classic".
// Each screen is run on several fresh games after a warm-up run; the figure is the median
// of all their frames, which holds steady on a busy machine. The unit is measured again
// beside every screen, and each ratio uses the unit measured next to it, so a machine
// whose load changes during the run still gives comparable ratios.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "campaign/effects.h"
#include "core/control.h"
#include "core/field.h"
#include "core/frame_clock.h"
#include "core/game_frame.h"
#include "core/startup.h"
#include "frontend/controls_screen.h"
#include "frontend/game_over.h"
#include "frontend/high_scores.h"
#include "frontend/menu.h"
#include "frontend/name_entry.h"
#include "frontend/options.h"
#include "gfx/artwork.h"
#include "gfx/draw.h"
#include "platform/scripted/scripted_host.h"

namespace {

using Clock = std::chrono::steady_clock;

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double pageUnitMicros(int count = 3000) {
  Image a = createImage(kScreenW, kScreenH), b = createImage(kScreenW, kScreenH);
  std::vector<double> samples;
  for (int i = 0; i < 300; ++i) {  // warm-up
    clearPage(a);
    putImage(a, 0, 0, b, PutMode::Copy);
  }
  for (int i = 0; i < count; ++i) {
    auto t0 = Clock::now();
    clearPage(a);
    putImage(a, 0, 0, b, PutMode::Copy);
    samples.push_back(micros(Clock::now() - t0));
  }
  return median(samples);
}

// Runs a screen on a fresh, started game; times the frames from `skip` on for `count`
// frames (the time between two frame starts: drawing, presenting; sleeping is virtual).
struct Run {
  std::function<void(Game&)> setUp;                          // after start-up, before the screen
  std::function<void(Game&)> screen;                         // the screen loop
  std::function<void(Game&, ScriptedHost&, int)> eachFrame;  // keys, effects top-up
  int skip = 60;
  int count = 300;
};

// Score files written by a screen go to a scratch folder, never the build folder's.
std::filesystem::path scratchDir() { return std::filesystem::temp_directory_path() / "zephalox_bench_scores"; }

void runFrames(const Run& run, std::vector<double>& samples) {
  const auto home = std::filesystem::current_path();
  ScriptedHost host;
  host.keepPresented = false;
  Game g(host);
  g.silentBuild = true;
  startUp(g);
  std::filesystem::current_path(scratchDir());
  Clock::time_point last{};
  const int base = host.frame();
  host.onFrame = [&](ScriptedHost& h, int f) {
    auto now = Clock::now();
    int n = f - base;
    if (n > run.skip + 1 && n <= run.skip + run.count + 1) samples.push_back(micros(now - last));
    if (n == run.skip + run.count + 1) h.closeAt(f + 1);
    if (run.eachFrame) run.eachFrame(g, h, n);
    last = Clock::now();
  };
  if (run.setUp) run.setUp(g);
  run.screen(g);
  std::filesystem::current_path(home);
}

constexpr int kRepeats = 3;

double frameMicros(const Run& run) {
  std::vector<double> warmUp, samples;
  runFrames(run, warmUp);
  for (int i = 0; i < kRepeats; ++i) runFrames(run, samples);
  return median(samples);
}

void fillParticles(Game& g) {
  for (int i = 0; i < 100; ++i) spawnParticle(g, 100.0f + 4 * i, 470.0f, ParticleKind::Spark, 100);
}

void heaviestShip(Game& g) {
  startCampaign(g);
  g.gs.level = 4;  // the most parts and puffs
  startShip(g);
  g.gs.introTimer = 0;
  g.gs.viewOffsetY = 0;
  g.gs.slidingIn = false;
  g.gs.panelSlide = 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  const double unit = pageUnitMicros();
  struct Row {
    const char* name;
    Run run;
  };
  std::vector<Row> rows = {
      {"main menu", {nullptr, runMainMenu, nullptr, 60, 300}},
      {"options",
       {[](Game& g) {
          g.gs.slidingIn = true;
          g.gs.viewOffsetY = 0;
        },
        runOptions, nullptr, 60, 300}},
      {"high scores",
       {[](Game& g) {
          g.gs.slidingIn = true;
          g.gs.viewOffsetY = 0;
        },
        runHighScores, nullptr, 60, 300}},
      {"controls", {nullptr, runControlsScreen, nullptr, 60, 300}},
      {"campaign intro", {startCampaign, runGame, nullptr, 200, 300}},
      {"campaign play, heaviest",
       {heaviestShip, runGame, [](Game& g, ScriptedHost&, int) { fillParticles(g); }, 10, 300}},
      {"ship change",
       {[](Game& g) {
          heaviestShip(g);
          g.gs.shipTakenTimer = 2;
          g.gs.conquerRow = 0;
        },
        runGame, nullptr, 1, 40}},
      {"ending",
       {[](Game& g) {
          heaviestShip(g);
          g.gs.level = 6;
          g.gs.viewOffsetY = 490;
        },
        runGame, nullptr, 20, 300}},
      {"game over, campaign",
       {[](Game& g) {
          heaviestShip(g);
          loseGame(g);
        },
        runGame, nullptr, 50, 100}},
      {"classic play", {startClassicGame, runGame, nullptr, 40, 300}},
      // The pause puts the kept picture into the page and draws its label, every frame.
      {"paused, campaign",
       {heaviestShip, runGame,
        [](Game&, ScriptedHost& h, int n) {
          if (n == 5) h.tapKey(Key::P, h.frame());
        },
        10, 300}},
      {"name entry, campaign",
       {[](Game& g) {
          startCampaign(g);
          g.gs.viewOffsetY = 0;
          g.gs.slidingIn = false;
        },
        [](Game& g) { runNameEntry(g, 1); }, nullptr, 10, 300}},
      {"name entry, classic",
       {[](Game& g) {
          startClassicGame(g);
          g.gs.viewOffsetX = 0;
        },
        [](Game& g) { runNameEntry(g, 1); }, nullptr, 10, 300}},
      {"play again",
       {[](Game& g) {
          startClassicGame(g);
          g.gs.viewOffsetX = 0;
        },
        runPlayAgain, nullptr, 10, 300}},
  };

  const auto scratch = scratchDir();
  std::filesystem::create_directories(scratch);

  std::printf("| what | µs | page-copies |\n|---|---:|---:|\n");
  std::printf("| one page clear + copy (the unit) | %.1f | 1.00 |\n", unit);
  for (const Row& r : rows) {
    if (std::string(r.name).find(only) == std::string::npos) continue;
    const double before = pageUnitMicros(1000);
    const double us = frameMicros(r.run);
    const double near = (before + pageUnitMicros(1000)) / 2;
    std::printf("| frame: %s | %.1f | %.2f |\n", r.name, us, us / near);
    std::fflush(stdout);
  }

  // Start-up to the first presented frame, and the artwork build alone.
  if (only.empty()) {
    struct FirstPresent : ScriptedHost {
      Clock::time_point at{};
      void present(const uint16_t* p, int pitch) override {
        if (presentCount == 0) at = Clock::now();
        ScriptedHost::present(p, pitch);
      }
    } host;
    host.keepPresented = false;
    Game g(host);
    host.onFrame = [&](ScriptedHost& h, int f) {
      if (f == 2) h.closeAt(f + 1);
    };
    auto t0 = Clock::now();
    startUp(g);
    runMainMenu(g);
    double us = micros(host.at - t0);
    std::printf("| start-up to first presented frame | %.1f | %.2f |\n", us, us / unit);
    std::vector<double> samples;
    for (int i = 0; i < 20; ++i) {
      createImageSlots(g);
      auto t1 = Clock::now();
      buildArtwork(g);
      samples.push_back(micros(Clock::now() - t1));
    }
    double build = median(samples);
    std::printf("| artwork build | %.1f | %.2f |\n", build, build / unit);
  }
  std::filesystem::remove_all(scratch);
  return 0;
}
