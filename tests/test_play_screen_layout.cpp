// Where the play screen puts its texts and its enlarged sprites: the score panels of both
// modes, the squid portrait and the GAME OVER, THE END and QUIT(Y/N)? labels.
#include <algorithm>
#include <cmath>

#include "gfx/scaled.h"
#include "tests/support/front_fixture.h"
#include "tests/support/play_fixture.h"

namespace play {
namespace {

class Layout : public PlayTest {
 protected:
  bool shown(const std::string& text, int x, int y) {
    return textShownAt(t.host.lastPage(), g.font, x, y, text) > 0;
  }
  // The image drawn enlarged and centred on (cx, cy) would put exactly the shown pixels there.
  bool spriteShownAt(const Image& img, int cx, int cy, float sx, float sy) {
    Image ref = createImage(kScreenW, kScreenH);
    clearPage(ref);
    drawScaledRotated(&ref, cx, cy, &img, sx, sy, 0.0f, 0, skipMaskPixel, 0);
    int same = 0;
    for (int y = 0; y < kScreenH; ++y)
      for (int x = 0; x < kScreenW; ++x) {
        const uint16_t want = row16(ref, y)[x];
        if (want == 0) continue;
        if (px(x, y) != want) return false;
        ++same;
      }
    return same > 0;
  }
  // A scale grown n times by a double step and kept as a 32-bit real, up to its limit.
  static float grown(int n, double step, float limit) {
    float s = 0.0f;
    for (int i = 0; i < n; ++i)
      if (s < limit) s = static_cast<float>(double(s) + step);
    return s;
  }
};

TEST_F(Layout, TheCampaignScorePanelNamesTheShip) {
  for (auto [ship, name] : {std::pair{1, "ENDEAVOR"}, {5, "INVADER IV"}}) {
    SCOPED_TRACE(name);
    campaignOnShip(ship);
    hideStars();
    gs.score = 150;
    gs.linesTotal = 1;
    gameFrame(g);
    EXPECT_TRUE(shown("SCORE: 00150", 70, 200));
    EXPECT_TRUE(shown("LINES CLEARED:1", 70, 210));
    EXPECT_TRUE(shown(std::string("INVADING: ") + name, 70, 220));
  }
}

TEST_F(Layout, TheClassicSidePanelShowsTheTableAndTheGame) {
  classicInPlace();
  hideStars();
  for (int i = 1; i <= 10; ++i) {
    g.scoreTable[i] = std::string(1, static_cast<char>('A' + i - 1)) + "NAME";
    g.scoreTable[10 + i] = std::to_string(1000 - 100 * i);
  }
  gs.score = 123;
  gs.linesTotal = 7;
  gs.level = 2;
  gameFrame(g);
  EXPECT_TRUE(shown("H I G H  S C O R E S", 385, 40));
  for (int i = 1; i <= 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(shown(g.scoreTable[i], 405, 60 + 15 * i));
    EXPECT_TRUE(shown(g.scoreTable[10 + i], 475, 60 + 15 * i));
  }
  EXPECT_TRUE(shown("SCORE: 123", 405, 280));
  EXPECT_TRUE(shown("LINES CLEARED:7", 405, 300));
  EXPECT_TRUE(shown("LEVEL:2", 405, 320));
  EXPECT_TRUE(shown("NEXT PIECE:", 145, 12));
}

// What the player reads on the classic panel never runs together, even with the widest
// names a row holds (eight of the widest letter) and seven-digit scores: every text is
// shown where it belongs, and the box of its pixels keeps at least a pixel from every
// other text's box.
TEST_F(Layout, TheClassicPanelsTextsNeverRunIntoEachOther) {
  classicInPlace();
  hideStars();
  char widest = 'A';
  for (char c = 'B'; c <= 'Z'; ++c)
    if (g.font.advance[c - 32] > g.font.advance[widest - 32]) widest = c;
  for (int i = 1; i <= 10; ++i) {
    g.scoreTable[i] = std::string(8, widest);
    g.scoreTable[10 + i] = "9999999";
  }
  gs.score = 9999999;
  gs.linesTotal = 9999;
  gs.level = 11;
  gameFrame(g);

  struct Text {
    std::string text;
    int x, y;
  };
  std::vector<Text> texts = {{"H I G H  S C O R E S", 385, 40},
                             {"SCORE: 9999999", 405, 280},
                             {"LINES CLEARED:9999", 405, 300},
                             {"LEVEL:11", 405, 320}};
  for (int i = 1; i <= 10; ++i) {
    texts.push_back({g.scoreTable[i], 405, 60 + 15 * i});
    texts.push_back({g.scoreTable[10 + i], 475, 60 + 15 * i});
  }
  struct Box {
    int x0 = kScreenW, y0 = kScreenH, x1 = -1, y1 = -1;
  };
  std::vector<Box> boxes;
  for (const Text& t : texts) {
    EXPECT_TRUE(shown(t.text, t.x, t.y)) << t.text;
    Image ref = createImage(kScreenW, kScreenH);
    clearPage(ref);
    drawText(ref, t.x, t.y, t.text, g.font, 1, 1);
    Box b;
    for (int y = 0; y < kScreenH; ++y)
      for (int x = 0; x < kScreenW; ++x)
        if (row16(ref, y)[x] != 0) b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
    boxes.push_back(b);
  }
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const Box &a = boxes[i], &b = boxes[j];
      const bool apart = a.x1 < b.x0 - 1 || b.x1 < a.x0 - 1 || a.y1 < b.y0 - 1 || b.y1 < a.y0 - 1;
      EXPECT_TRUE(apart) << texts[i].text << " runs into " << texts[j].text;
    }
}

TEST_F(Layout, TheSquidPortraitBobsBesideTheHullAtThreeTimesItsSize) {
  campaignOnShip(1);
  hideStars();
  gs.bobOffset = 3;
  gs.effectTick = 4;  // no bob step this frame
  gameFrame(g);
  EXPECT_TRUE(spriteShownAt(g.blockImages[23], 500, 203, 3.0f, 3.0f));
}

// The growing labels, some frames into their growth: GAME OVER centred 40 px per unit of
// scale right of 320 (campaign) or 450 (classic) at y 397; THE END right of 350 at y 167.
TEST_F(Layout, TheGrowingLabelsKeepTheirCentres) {
  struct Case {
    const char* what;
    int frames;
    double step;
    float limit;
    int baseX, y;
  };
  const Case cases[] = {
      {"campaign game over", 20, 0.1, 5.0f, 320, 397},
      {"classic game over", 8, 0.2, 3.0f, 450, 397},
      {"the end", 6, 0.2, 2.0f, 350, 167},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string what = c.what;
    if (what == "classic game over")
      classicInPlace();
    else
      campaignOnShip(5);
    hideStars();
    if (what == "the end") {
      gs.level = 6;
      gs.shipTakenTimer = 100;
      gs.conquerRow = 0;
      gs.labelScaleX = gs.labelScaleY = 0.0f;
    } else {
      gs.gameOver = true;
      gs.gameOverTimer = 0;
      gs.labelScaleX = gs.labelScaleY = 0.0f;
    }
    for (int i = 0; i < c.frames; ++i) gameFrame(g);
    const float s = grown(c.frames, c.step, c.limit);
    const Image& label = what == "the end" ? g.labelImages[12] : g.labelImages[7];
    EXPECT_TRUE(spriteShownAt(label, static_cast<int>(std::lround(c.baseX + 40.0 * s)), c.y, s, s));
  }
}

TEST_F(Layout, TheQuitQuestionSitsOverTheFrozenGame) {
  for (auto [classic, cx] : {std::pair{false, 455}, {true, 598}}) {
    SCOPED_TRACE(classic ? "classic" : "campaign");
    if (classic)
      classicInPlace();
    else
      campaignOnShip(1);
    const int start = t.host.frame();
    t.host.tapKey(Key::Esc, start + 3);
    bool seen = false;
    t.host.onFrame = [&](ScriptedHost& host, int frame) {
      if (frame == start + 5) {
        seen = spriteShownAt(g.labelImages[8], cx, 430, 2.0f, 2.0f);
        host.tapKey(Key::Y, frame + 1);
      }
    };
    t.host.closeAt(start + 100);  // a safety net only
    runGame(g);
    t.host.onFrame = nullptr;
    EXPECT_TRUE(seen);
    EXPECT_FALSE(g.quitRequested);
  }
}

// The campaign's side panels rise 5 px a frame from 480 below their place while their
// pattern scrolls up 1 px a frame, wrapping every 480 frames; the right one stands at x 540.
TEST_F(Layout, TheSidePanelsRiseIntoPlaceAndScroll) {
  hideStars();
  startCampaign(g);  // the dialogue runs: the field is still below the page
  auto panelsShown = [&](int slide, int scroll) {
    Image ref = createImage(kScreenW, kScreenH);
    clearPage(ref);
    const Image left = imageFromRuns(g.sidePanelRuns[1]), right = imageFromRuns(g.sidePanelRuns[2]);
    for (int y : {scroll, scroll + 480}) {
      putImage(ref, -slide, y, left, PutMode::Transparent);
      putImage(ref, 540 + slide, y, right, PutMode::Transparent);
    }
    int same = 0;
    for (int y = 0; y < kScreenH; ++y)
      for (int x = 0; x < kScreenW; ++x) {
        if (x >= 60 && x < 600) continue;  // the panels' outer parts: nothing else is drawn there
        const uint16_t want = row16(ref, y)[x];
        if (px(x, y) != want) return -1;
        same += want != 0;
      }
    return same;
  };
  for (int frame = 1; frame <= 482; ++frame) {
    gameFrame(g);
    if (frame == 80 || frame == 90 || frame == 97 || frame == 200 || frame == 475 || frame == 481) {
      const int slide = std::max(0, 480 - 5 * (frame - 1)), scroll = -((frame - 1) % 480);
      EXPECT_GT(panelsShown(slide, scroll), 0) << "frame " << frame;
    }
  }
}

// The portrait bobs 1 px every eighth frame, down to 5 below its place and up to 5 above.
TEST_F(Layout, TheSquidPortraitBobsFivePixelsEachWay) {
  campaignOnShip(1);
  hideStars();
  gs.effectTick = 0;  // frame f reads f mod 8
  gs.bobOffset = 0;
  gs.bobDirection = BobDirection::Down;
  std::vector<int> offsets{0};  // after each frame
  for (int f = 1; f <= 170; ++f) {
    gameFrame(g);
    offsets.push_back(gs.bobOffset);
  }
  EXPECT_EQ(offsets[33], 5);
  EXPECT_EQ(offsets[40], 5);
  EXPECT_EQ(offsets[41], 4);
  EXPECT_EQ(offsets[113], -5);
  EXPECT_EQ(offsets[121], -4);
  EXPECT_EQ(*std::max_element(offsets.begin(), offsets.end()), 5);
  EXPECT_EQ(*std::min_element(offsets.begin(), offsets.end()), -5);
  for (int f = 1; f <= 170; ++f) {
    if (f % 8 != 1) {
      EXPECT_EQ(offsets[f], offsets[f - 1]) << "frame " << f;
    }
  }
}

// The classic play screen slides in from the right, 20 px a frame, in 33 frames.
TEST_F(Layout, TheClassicScreenSlidesInFromTheRight) {
  hideStars();
  startClassicGame(g);
  for (int frame = 1; frame <= 34; ++frame) {
    gameFrame(g);
    if (frame == 30) {
      EXPECT_TRUE(shown("NEXT PIECE:", 145 + 70, 12));
    }
    if (frame == 32) {
      EXPECT_EQ(gs.viewOffsetX, -10);
    }
    if (frame == 33) {
      EXPECT_EQ(gs.viewOffsetX, 0);
      EXPECT_FALSE(gs.slidingIn);
    }
  }
  EXPECT_TRUE(shown("NEXT PIECE:", 145, 12));
}

}  // namespace
}  // namespace play
