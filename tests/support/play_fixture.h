// Play-screen tests: a game after the real start-up, moved into a fresh temporary folder
// (score files never touch real ones), with helpers to set up a ship and look at pages.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "campaign/effects.h"
#include "campaign/playfield_draw.h"
#include "core/field.h"
#include "core/frame_clock.h"
#include "core/game_frame.h"
#include "gfx/draw.h"
#include "tests/support/game_fixture.h"
#include "tests/support/temp_folder.h"

namespace play {

namespace fs = std::filesystem;

class PlayTest : public ::testing::Test {
 protected:
  TestGame t;
  Game& g = t.g;
  GameState& gs = t.g.gs;
  std::unique_ptr<TempFolder> folder;

  void SetUp() override {
    ASSERT_TRUE(t.startUp());
    folder = std::make_unique<TempFolder>();
  }
  void TearDown() override { folder.reset(); }

  // Another game started as the fixture's was, in the folder with the artwork.
  bool startBeside(TestGame& other) {
    fs::current_path(folder->home());
    const bool ok = other.startUp();
    fs::current_path(folder->path());
    return ok;
  }

  // Stars parked off the page, where they neither show nor renew.
  void hideStars() {
    for (size_t i = 1; i < g.stars.size(); ++i) g.stars[i] = Star{5000.0f, 5000.0f, 1, 0.1f};
  }

  void campaignOnShip(int ship) { ::campaignOnShip(g, ship); }
  void classicInPlace() { ::classicInPlace(g); }

  // The field alone on a black page, presented like a frame.
  void presentField() {
    beginFrame(g);
    clearPage(workImage(g));
    drawPlayField(g);
    endFrame(g);
  }
  uint16_t px(int x, int y) const { return t.host.pixel(x, y); }

  // A font whose every glyph is a solid 7x7 block, so texts show where they are drawn.
  void useBlockFont(uint32_t argb = 0xFFFFFFFF) {
    for (int i = 0; i < 64; ++i) {
      g.font.glyphs[i] = createImage(7, 7);
      drawLine(g.font.glyphs[i], 0, 0, 6, 6, argb, LineMode::FilledBox);
      g.font.advance[i] = 6;
    }
    g.font.height = 6;
  }
  static Image solidImage(int w, int h, uint32_t argb) {
    Image img = createImage(w, h);
    drawLine(img, 0, 0, w - 1, h - 1, argb, LineMode::FilledBox);
    return img;
  }

  // Runs frames until the test holds or the budget is spent; returns frames run.
  template <class Pred>
  int runUntil(Pred done, int budget) {
    for (int n = 1; n <= budget; ++n) {
      gameFrame(g);
      if (done()) return n;
    }
    return -1;
  }
};

}  // namespace play
