// Particles, flashes, the banner, the ships' parts and puffs, the starfield, the preview and
// the squid lord's effects.
#include <algorithm>
#include <set>

#include "campaign/banner.h"
#include "campaign/decorations.h"
#include "campaign/preview.h"
#include "campaign/starfield.h"
#include "campaign/story.h"
#include "core/pieces.h"
#include "frontend/sound_effects.h"
#include "tests/support/play_fixture.h"
#include "tests/support/recording_sound.h"

namespace play {
namespace {

constexpr uint32_t kGreen = 0xFF00FF00;

// Each test sets up only the state it needs in g and gs, runs either whole game frames or one
// drawing routine on an empty page, and reads back pixels, pool slots or recorded sounds.
class Effects : public PlayTest {
 protected:
  RecordingSound rec;
  // The recorder must be in place before the sound start-up runs. The clear comes last, so that a
  // test sees only the effects it causes itself.
  void withSound() {
    rec.host = &t.host;
    g.sound = &rec;
    soundStartUp(g);
    rec.clear();
  }
  std::vector<int> effectsPlayed() const {
    std::vector<int> out;
    for (const EffectPlay& p : rec.plays()) out.push_back(p.effect);
    return out;
  }
  // Slot 0 is skipped: the particle pool is used from 1 to 100, and the tests below index it the
  // same way.
  int activeOfKind(ParticleKind kind) const {
    return static_cast<int>(std::count_if(g.particles.begin() + 1, g.particles.end(),
                                          [&](const Particle& p) { return p.active && p.kind == kind; }));
  }
  // The page is emptied inside the frame, before the drawing, so any pixel that px finds
  // afterwards other than 0 was made by draw alone.
  void blankFrame(const std::function<void()>& draw) {
    beginFrame(g);
    clearPage(workImage(g));
    draw();
    endFrame(g);
  }
  // The values are handed out in list order in place of random draws, and a new script replaces
  // whatever is left of the old one. A test can thus tie each value to the property it decides.
  void script(std::initializer_list<double> values) { g.rng.scripted.assign(values.begin(), values.end()); }
};

TEST_F(Effects, AFlashOfLifeTenShowsOnElevenFramesAndIsHeard) {
  campaignOnShip(1);
  hideStars();
  withSound();
  // A solid 4 by 4 image stands in for the blast's picture. It covers x 20 to 23 and y 400 to 403,
  // so (21, 401) lies inside it on each frame that draws it.
  g.blockImages[18] = solidImage(4, 4, kGreen);
  spawnFlash(g, 20.0f, 400.0f, FlashKind::Blast, 10);
  EXPECT_EQ(effectsPlayed(), std::vector<int>{2});
  std::vector<int> shownOn;
  for (int f = 1; f <= 14; ++f) {
    gameFrame(g);
    if (px(21, 401) == toRgb565(kGreen)) shownOn.push_back(f);
  }
  EXPECT_EQ(shownOn, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  // A flash stays on its cell while the screen slides.
  gs.viewOffsetX = -30;
  // The offset is subtracted: 20 + 30 gives x 50 and 400 - 40 gives y 360. The probe one pixel
  // further in is therefore (51, 361).
  gs.viewOffsetY = 40;
  spawnFlash(g, 20.0f, 400.0f, FlashKind::Blast, 10);
  gameFrame(g);
  EXPECT_EQ(px(51, 361), toRgb565(kGreen));
  EXPECT_NE(px(21, 401), toRgb565(kGreen));
}

TEST_F(Effects, FullPoolsDropNewEffectsWithoutDrawsOrSound) {
  withSound();
  for (int i = 1; i <= 100; ++i) spawnParticle(g, 100.0f + i, 200.0f, ParticleKind::Spark, 100);
  const auto particles = g.particles;
  // A refused spawn must leave the generator as it was, or a full pool would change every random
  // choice that follows.
  const uint64_t rngState = g.rng.state;
  spawnParticle(g, 1.0f, 1.0f, ParticleKind::Spark, 100);
  spawnParticle(g, 1.0f, 1.0f, ParticleKind::Puff, 30);
  EXPECT_EQ(g.rng.state, rngState);
  for (int i = 1; i <= 100; ++i) EXPECT_EQ(g.particles[i].x, particles[i].x);

  for (int i = 1; i <= 50; ++i) spawnFlash(g, 1.0f, 1.0f, FlashKind::Blast, 10);
  // The fifty flashes that filled the pool may have been heard. Clearing here leaves only what the
  // fifty-first does.
  rec.clear();
  spawnFlash(g, 7.0f, 7.0f, FlashKind::Blast, 10);
  EXPECT_TRUE(rec.plays().empty());
  for (int i = 1; i <= 50; ++i) EXPECT_EQ(g.flashes[i].x, 1.0f);
  // A freed slot is taken again, the lowest first.
  g.particles[40].active = false;
  spawnParticle(g, 5.0f, 6.0f, ParticleKind::Puff, 30);
  EXPECT_EQ(g.particles[40].x, 5.0f);
}

TEST_F(Effects, ASparkDrawsSpeedLiftAndColourInThatOrder) {
  clearParticles(g);
  // The first value, 0.0, gives the sideways speed -0.625, the second, 0.95, the lift 0.5, and the
  // third picks the colour. Drawing them in another order would change all three results.
  script({0.0, 0.95, 0.5});
  spawnParticle(g, 50.0f, 60.0f, ParticleKind::Spark, 100);
  const Particle& p = g.particles[1];
  EXPECT_EQ(p.vx, -0.625f);
  EXPECT_EQ(p.lift, 0.5f);
  EXPECT_EQ(p.colour, 0xFFE35601u);
  EXPECT_EQ(p.liftSpeed, 0.0f);
  // Moves, then is drawn where it moved to, with the view offset subtracted.
  gs.viewOffsetX = 10;
  gs.viewOffsetY = -20;
  blankFrame([&] { updateParticles(g); });
  EXPECT_EQ(px(39, 80), toRgb565(0xFFE35601));  // (49.375 - 10, 60 + 20)
  // The lift is added to liftSpeed after the move. The first update therefore leaves y at 60, and
  // the spark only starts to rise on the second.
  EXPECT_FLOAT_EQ(p.liftSpeed, 0.5f);
}

TEST_F(Effects, APuffOfLifeOneIsDrawnOnceAtRadiusTwoAndASixth) {
  clearParticles(g);
  spawnParticle(g, 100.0f, 100.0f, ParticleKind::Puff, 1);
  blankFrame([&] { updateParticles(g); });
  const uint16_t puff = toRgb565(0xFF000000 | (153u << 16) | (69u << 8) | 0x23);
  // The radius is 1 / 6 + 2, about 2.17, and pixels up to half a pixel beyond it belong to the
  // disc. The pixel 2 away is inside and the one 3 away is not.
  EXPECT_EQ(px(100, 100), puff);
  EXPECT_EQ(px(102, 100), puff);
  EXPECT_EQ(px(103, 100), 0);
  // The update that draws the puff also uses up its last life, so the slot is already free while
  // the puff is still on the page.
  EXPECT_FALSE(g.particles[1].active);
  blankFrame([&] { updateParticles(g); });
  EXPECT_EQ(px(100, 100), 0);
}

// An engine puff starts at y 20 in (240, 156, 35) and rises ever faster: it passes y 5 and
// vanishes on its 23rd update.
TEST_F(Effects, AnEnginePuffRisesFasterUntilItPassesYFive) {
  clearParticles(g);
  spawnParticle(g, 300.0f, 20.0f, ParticleKind::Puff, 30);
  blankFrame([&] { updateParticles(g); });
  EXPECT_EQ(px(300, 20), toRgb565(0xFFF09C23));
  for (int n = 2; n <= 22; ++n) updateParticles(g);
  ASSERT_TRUE(g.particles[1].active);
  // The first update moves by 0 and each later one by 0.06 more than the last. After 22 updates
  // the puff has risen 0.06 * 231 = 13.86, to y 6.14; the 23rd takes off another 1.32 and brings
  // it to 4.82, below 5.
  EXPECT_NEAR(g.particles[1].y, 20 - 0.06 * 22 * 21 / 2, 1e-3);
  updateParticles(g);
  EXPECT_FALSE(g.particles[1].active);
}

// A puff shrinks smoothly: at every life it is the disc of its real radius, life / 6 + 2,
// the pixels within that radius plus a half of its centre.
TEST_F(Effects, APuffIsTheDiscOfItsRealRadiusAtEveryLife) {
  for (int life = 1; life <= 30; ++life) {
    SCOPED_TRACE(life);
    clearParticles(g);
    spawnParticle(g, 100.0f, 100.0f, ParticleKind::Puff, life);
    blankFrame([&] { updateParticles(g); });
    const double reach = life / 6.0 + 2.0 + 0.5;
    int wrong = 0;
    // The square reaches 15 pixels each way, while the largest disc, at life 30, reaches 7.5.
    // Stray pixels outside the disc are counted as wrong along with missing ones inside it.
    for (int y = 85; y <= 115; ++y)
      for (int x = 85; x <= 115; ++x) {
        const bool inside = (x - 100) * (x - 100) + (y - 100) * (y - 100) <= reach * reach;
        if ((px(x, y) != 0) != inside) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(Effects, AParticleAboveYFiveDiesAfterOneDraw) {
  clearParticles(g);
  spawnParticle(g, 30.0f, 3.0f, ParticleKind::Spark, 100);
  blankFrame([&] { updateParticles(g); });
  // The sideways speed is random here, so the column is taken from the particle after its move and
  // rounded to the nearest pixel. The row is still 3, because the first update does not lift a
  // spark.
  EXPECT_NE(px(static_cast<int>(g.particles[1].x + 0.5f), 3), 0);
  EXPECT_FALSE(g.particles[1].active);
}

TEST_F(Effects, TheBannerFollowsTheHorizontalViewOffsetOnly) {
  useBlockFont();
  postBanner(g, 100, 300, "AB", 3);
  gs.viewOffsetX = 10;
  gs.viewOffsetY = 50;
  int shown = 0;
  for (int f = 0; f < 5; ++f) {
    blankFrame([&] { drawBanner(g); });
    // The banner's left edge is 100 - 10 = 90, while y stays 300 despite the vertical offset of
    // 50. The two letters span x 90 to 103, so columns 89 and 104 must be empty.
    if (px(90, 300) == 0xFFFF) {
      ++shown;
      EXPECT_EQ(px(103, 306), 0xFFFF);
      EXPECT_EQ(px(89, 300), 0);
      EXPECT_EQ(px(104, 300), 0);
    }
  }
  EXPECT_EQ(shown, 3);
  // Two posts before a draw: only the second shows; one frame means one frame.
  postBanner(g, 200, 100, "A", 5);
  postBanner(g, 300, 100, "A", 1);
  gs.viewOffsetX = 0;
  blankFrame([&] { drawBanner(g); });
  EXPECT_EQ(px(200, 100), 0);
  EXPECT_EQ(px(300, 100), 0xFFFF);
  blankFrame([&] { drawBanner(g); });
  EXPECT_EQ(px(300, 100), 0);
  // Clearing hides it at once.
  postBanner(g, 300, 100, "A", 50);
  clearBanner(g);
  blankFrame([&] { drawBanner(g); });
  EXPECT_EQ(px(300, 100), 0);
}

TEST_F(Effects, ALineMessageDoesNotReplaceAlmostThere) {
  struct Case {
    int firstConquered;
    const char* banner;
  };
  // Both cases clear the same line, row 22, and differ by one conquered row: with 24 to 26
  // conquered the clear announces that the ship is almost taken, with only 25 and 26 it gets the
  // ordinary message.
  for (const Case& c : {Case{24, "ALMOST THERE - CONQUER!"}, Case{25, "LINE CLEARED!"}}) {
    SCOPED_TRACE(c.banner);
    campaignOnShip(1);
    g.banner = Banner{};  // a cleared banner keeps its frames left, which gate line messages
    for (int r = c.firstConquered; r <= 26; ++r)
      for (int col = hullSpanFirst(gs, r); col <= hullSpanLast(gs, r); ++col)
        setCellState(gs.field, col, r, CellState::Conquered);
    for (int col = hullSpanFirst(gs, 22); col <= hullSpanLast(gs, 22); ++col)
      setCell(gs.field, col, 22, Cell{CellState::Filled, 1});
    gs.pieceCells[1].row = 22.0f;
    // Starting at the line search saves dropping a piece. The run must reach the next piece in
    // play within 100 frames, by which time the banner and the score have been set.
    gs.phase = Phase::FindLines;
    ASSERT_GT(runUntil([&] { return gs.phase == Phase::PieceInPlay; }, 100), 0);
    EXPECT_EQ(g.banner.text, c.banner);
    EXPECT_TRUE(g.banner.active);
    EXPECT_EQ(gs.score, 150);
    // The ship must not have been taken by this clear, since taking it posts a banner of its own.
    EXPECT_EQ(gs.shipTakenTimer, 0);
  }
}

TEST_F(Effects, EnginesPuffOnEveryEighthFrame) {
  struct Case {
    int ship;
    std::set<int> xs;
  };
  for (const Case& c : {Case{4, {239, 419, 289, 369}}, Case{3, {}}, Case{1, {260, 399}}}) {
    SCOPED_TRACE(c.ship);
    campaignOnShip(c.ship);
    clearParticles(g);
    gs.effectTick = 0;  // the frame counter reads 1 on the first frame
    gameFrame(g);
    EXPECT_EQ(activeOfKind(ParticleKind::Puff), static_cast<int>(c.xs.size()));
    std::set<int> xs;
    for (int i = 1; i <= 100; ++i)
      if (g.particles[i].active && g.particles[i].kind == ParticleKind::Puff)
        xs.insert(static_cast<int>(g.particles[i].x));
    EXPECT_EQ(xs, c.xs);
    for (int f = 2; f <= 8; ++f) gameFrame(g);
    EXPECT_EQ(activeOfKind(ParticleKind::Puff), static_cast<int>(c.xs.size()));
    gameFrame(g);  // effectTick is 1 again
    EXPECT_EQ(activeOfKind(ParticleKind::Puff), static_cast<int>(2 * c.xs.size()));
  }
}

TEST_F(Effects, ShipPartShapes) {
  const uint32_t line = 0xFFFF0000, fill = kGreen;
  gs.lightColour = 0xFF0000FF;
  struct Probe {
    int x, y;
    uint32_t colour;
  };
  struct Case {
    int kind;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {1, {{100, 100, line}, {110, 90, line}, {105, 105, fill}, {109, 125, fill}, {95, 105, 0}, {105, 92, 0}}},
      {2, {{102, 115, fill}, {108, 140, fill}, {100, 145, line}, {103, 99, 0}}},
      {3,
       {{112, 102, fill},
        {150, 107, 0xFF0000FF},
        {120, 105, 0xFF0000FF},
        {206, 110, 0xFF0000FF},
        {207, 107, fill},
        {150, 118, fill},
        {105, 118, 0},
        {227, 100, line}}},
      {4,
       {{105, 112, fill},
        {110, 96, fill},
        {110, 95, line},
        {110, 94, 0},
        {101, 96, 0},
        {120, 115, line},
        {110, 115, line},  // the flat bottom, 15 below the top corners
        {110, 116, 0}}},
      {5, {{105, 105, fill}, {115, 108, line}, {110, 102, 0}}},
      {6, {{95, 105, fill}, {85, 108, line}, {90, 102, 0}}},
      {7, {{104, 120, line}, {104, 155, line}, {100, 155, 0}}},
      {8,
       {{104, 120, line},
        {104, 185, line},
        {104, 189, line},
        {75, 160, line},
        {104, 160, 0xFF0000FF},
        {104, 169, 0xFF0000FF},
        {104, 171, line},
        {104, 191, 0}}},
      {9, {{100, 100, 0}, {104, 120, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    blankFrame([&] { drawShipPart(g, 100, 100, static_cast<ShipPart>(c.kind), line, fill); });
    for (const Probe& p : c.probes) EXPECT_EQ(px(p.x, p.y), toRgb565(p.colour)) << p.x << "," << p.y;
  }
  // A fill point already in the outline colour leaves the shape hollow.
  blankFrame([&] {
    drawLine(workImage(g), 90, 105, 120, 105, line, LineMode::Line);
    drawShipPart(g, 100, 100, ShipPart::FinUp, line, fill);
  });
  EXPECT_EQ(px(109, 125), 0);
}

// Each ship's outer parts, in its list order, drawn in its edge colour: the page shows
// exactly what those shapes make at their places.
TEST_F(Effects, EachShipHasItsOwnParts) {
  using enum ShipPart;
  struct Part {
    int x, y;
    ShipPart kind;
  };
  const std::vector<std::vector<Part>> ships = {
      {},
      {{254, 230, FinUp}, {393, 220, FinTapering}, {265, 283, Deck}, {249, 32, Engine}, {388, 32, Engine}},
      {{233, 122, Mast}, {414, 122, Mast}, {228, 33, Engine}, {408, 33, Engine}},
      {{265, 301, Deck}, {323, 317, Pendulum}, {393, 178, FinTapering}, {254, 193, FinUp}},
      {{219, 50, SpikeLeft},
       {438, 50, SpikeRight},
       {393, 237, FinTapering},
       {254, 248, FinUp},
       {228, 33, Engine},
       {408, 33, Engine},
       {278, 33, Engine},
       {358, 33, Engine}},
      {{278, 33, Engine},
       {359, 33, Engine},
       {273, 80, SpikeLeft},
       {384, 80, SpikeRight},
       {273, 180, SpikeLeft},
       {384, 180, SpikeRight},
       {273, 280, SpikeLeft},
       {384, 280, SpikeRight}},
  };
  for (int ship = 1; ship <= 5; ++ship) {
    SCOPED_TRACE(ship);
    campaignOnShip(ship);
    gs.effectTick = 5;  // no puffs
    blankFrame([&] {
      for (const Part& p : ships[ship]) drawShipPart(g, p.x, p.y, p.kind, gs.edgeColour, gs.edgeColour);
    });
    const std::vector<uint16_t> expected = t.host.lastPage();
    blankFrame([&] { drawShipDecorations(g); });
    int differing = 0, drawn = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
      differing += t.host.lastPage()[i] != expected[i];
      drawn += expected[i] != 0;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(drawn, 0);
  }
}

// What the player sees of the parts, whatever the table says: on every ship they are
// drawn, none covers a cell of the hull where pieces fall, and none strays more than
// three cells beside the hull's widest row or above its top (the pendulum may hang low).
TEST_F(Effects, EveryShipsPartsSitBesideItsHullAndCoverNoCell) {
  for (int ship = 1; ship <= kShipCount; ++ship) {
    SCOPED_TRACE(ship);
    campaignOnShip(ship);
    gs.effectTick = 5;  // no puffs
    blankFrame([&] { drawShipDecorations(g); });
    const std::vector<uint16_t> parts = t.host.lastPage();
    const int pitch = gs.cellSize + 1, reach = 3 * pitch;
    std::vector<bool> onCell(parts.size(), false);
    int widestLeft = kScreenW, widestRight = 0;
    for (int r = 1; r <= gs.fieldRows; ++r) {
      const int top = static_cast<int>(cellTop(gs, r));
      const int left = static_cast<int>(cellLeft(gs, hullSpanFirst(gs, r)));
      const int right = static_cast<int>(cellLeft(gs, hullSpanLast(gs, r))) + gs.cellSize - 1;
      widestLeft = std::min(widestLeft, left);
      widestRight = std::max(widestRight, right);
      for (int y = top; y < top + gs.cellSize; ++y)
        for (int x = left; x <= right; ++x)
          if ((x - left) % pitch < gs.cellSize) onCell[static_cast<size_t>(y) * kScreenW + x] = true;
    }
    const int hullTop = static_cast<int>(cellTop(gs, 1));
    int drawn = 0, covering = 0, astray = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (parts[i] == 0) continue;
      const int x = static_cast<int>(i % kScreenW), y = static_cast<int>(i / kScreenW);
      ++drawn;
      covering += onCell[i];
      astray += x < widestLeft - reach || x > widestRight + reach || y < hullTop - reach;
    }
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(covering, 0) << "part pixels over the hull's cells";
    EXPECT_EQ(astray, 0) << "part pixels far from the hull";
  }
}

TEST_F(Effects, PartsSlideWithTheHull) {
  campaignOnShip(1);
  gs.effectTick = 5;
  hideStars();
  blankFrame([&] { drawShipDecorations(g); });
  const std::vector<uint16_t> still = t.host.lastPage();
  gs.viewOffsetY = -30;
  blankFrame([&] { drawShipDecorations(g); });
  for (int y = 20; y < 300; y += 3)
    for (int x = 240; x < 420; x += 2)
      ASSERT_EQ(px(x, y + 30), still[static_cast<size_t>(y) * 640 + x]) << x << "," << y;
}

TEST_F(Effects, StarsRenewUnderBothDrifts) {
  struct Case {
    const char* what;
    int drift;
    Star star;
    std::vector<double> draws;
    Star renewed;
  };
  // The edge a star crosses decides where it comes back, whatever the drift. Past the top it
  // returns below the page, where a draw of 0.25 gives y 490; past the left it returns beyond the
  // right edge, where 0.5 gives x 662. The other coordinate is spread over the page. A star past
  // both edges is renewed twice and takes eight draws.
  const Case cases[] = {
      {"rising past the top", 3, {100, 5.5f, 1, 1.0f}, {0.5, 0.25, 0.0, 0.95}, {321, 490, 1, 2.0f}},
      {"under drift 3 with x below 5", 3, {3, 300, 2, 0.5f}, {0.5, 0.5, 0.5, 0.5}, {662, 241, 4, 1.1f}},
      {"leaving at the left", 2, {5.5f, 100, 3, 1.0f}, {0.0, 0.999, 0.999, 0.0}, {642, 480, 6, 0.1f}},
      {"under drift 2 with y below 5", 2, {300, 3, 4, 0.5f}, {0.5, 0.0, 0.2, 0.45}, {321, 485, 2, 1.0f}},
      {"both at once: the second wins",
       3,
       {3, 5.5f, 1, 1.0f},
       {0.0, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5},
       {662, 241, 4, 1.1f}},
      {"staying", 3, {100, 50, 1, 1.0f}, {}, {100, 49, 1, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hideStars();
    g.stars[7] = c.star;
    g.rng.scripted.assign(c.draws.begin(), c.draws.end());
    blankFrame([&] { drawStarfield(g, c.drift); });
    // An empty script shows that the star took as many draws as listed: four for one renewal,
    // eight for two, none when it stays. The hidden stars must therefore take none.
    EXPECT_TRUE(g.rng.scripted.empty());
    EXPECT_FLOAT_EQ(g.stars[7].x, c.renewed.x);
    EXPECT_FLOAT_EQ(g.stars[7].y, c.renewed.y);
    EXPECT_EQ(g.stars[7].kind, c.renewed.kind);
    EXPECT_FLOAT_EQ(g.stars[7].speed, c.renewed.speed);
  }
}

// The start-up sky: for each star its x, then y, then kind, then speed are drawn.
TEST_F(Effects, TheStarsAreDrawnXYKindSpeedInThatOrder) {
  // Only the first star is scripted: 0.5 gives x 321, 0.25 gives y 121, 0.9 gives kind 6 and 0.05
  // gives speed 0.2. The four values differ, so a swapped order would show.
  g.rng.scripted = {0.5, 0.25, 0.9, 0.05};
  initStarfield(g);
  EXPECT_EQ(g.stars[1].x, 321.0f);
  EXPECT_EQ(g.stars[1].y, 121.0f);
  EXPECT_EQ(g.stars[1].kind, 6);
  EXPECT_FLOAT_EQ(g.stars[1].speed, 0.2f);
}

TEST_F(Effects, EachKindOfStarHasItsLook) {
  struct Case {
    int kind;
    uint32_t centre, arms;  // arms 0: a single pixel
  };
  const Case cases[] = {{1, 0xFFFFFFFF, 0}, {2, 0xFFCDCDCD, 0},          {3, 0xFF646464, 0},
                        {4, 0xFF969696, 0}, {5, 0xFFFAFAFA, 0xFF5A5A5A}, {6, 0xFFAAAAAA, 0xFF323232}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    hideStars();
    g.stars[1] = Star{100.0f, 100.0f, c.kind, 0.5f};
    blankFrame([&] { drawStarfield(g, 2); });
    EXPECT_EQ(px(100, 100), toRgb565(c.centre));
    // Kinds 5 and 6 are small crosses with dimmer arms. For the single-pixel kinds the arms'
    // colour 0 equals the empty page, so the same check proves that nothing is drawn beside the
    // centre.
    for (auto [x, y] : {std::pair{99, 100}, {101, 100}, {100, 99}, {100, 101}})
      EXPECT_EQ(px(x, y), toRgb565(c.arms));
    EXPECT_EQ(px(101, 101), 0);
  }
}

TEST_F(Effects, AStarIsDrawnBeforeItMoves) {
  hideStars();
  // The x of 200.4 is drawn at column 200. With speed 1 the star is drawn at y 300, then moved,
  // and so appears at 299 only on the second frame.
  g.stars[1] = Star{200.4f, 300.0f, 5, 1.0f};
  blankFrame([&] { drawStarfield(g, 3); });
  EXPECT_EQ(px(200, 300), toRgb565(0xFFFAFAFA));
  EXPECT_EQ(px(199, 300), toRgb565(0xFF5A5A5A));
  EXPECT_EQ(px(200, 301), toRgb565(0xFF5A5A5A));
  EXPECT_EQ(px(201, 301), 0);
  blankFrame([&] { drawStarfield(g, 3); });
  EXPECT_EQ(px(200, 299), toRgb565(0xFFFAFAFA));
  // The table is filled with x, y, kind and speed drawn in that order.
  script({0.5, 0.5, 0.99, 0.0});
  initStarfield(g);
  EXPECT_EQ(g.stars[1].x, 321.0f);
  EXPECT_EQ(g.stars[1].y, 241.0f);
  EXPECT_EQ(g.stars[1].kind, 6);
  EXPECT_FLOAT_EQ(g.stars[1].speed, 0.1f);
}

TEST_F(Effects, ThePreviewSinksAHundredthOfARowAFrameAndStopsAtRowMinusOne) {
  for (PieceKind kind : {PieceKind::Normal, PieceKind::Bomb}) {
    SCOPED_TRACE(static_cast<int>(kind));
    campaignOnShip(1);
    gs.nextPieceKind = kind;
    gs.nextBombSize = 3;
    for (int i = 7; i <= 12; ++i) gs.bombCells[i].state = BombCellState::Live;
    // This is a reference into the game's state, so it follows the preview as frames run. Piece
    // cell 5 is the pivot of the waiting piece, bomb cell 7 that of the waiting bomb.
    float& pivot = kind == PieceKind::Normal ? gs.pieceCells[5].row : gs.bombCells[7].row;
    pivot = -5.0f;
    gameFrame(g);
    EXPECT_FLOAT_EQ(pivot, -4.99f);
    int frames = 1;
    // From -5 to -1 in steps of 0.01 takes 400 frames. The limit of 1000 ends the loop should the
    // preview stop short of its resting row.
    while (pivot < -1.0f && frames < 1000) {
      gameFrame(g);
      ++frames;
    }
    EXPECT_EQ(frames, 400);
    EXPECT_NEAR(pivot, -1.0f, 1e-4);
    const float resting = pivot;
    for (int f = 0; f < 5; ++f) gameFrame(g);
    // Exact equality is meant: once at rest the row must not creep by even a rounding error.
    EXPECT_EQ(pivot, resting);
  }
}

TEST_F(Effects, BombPreviewLayouts) {
  campaignOnShip(1);
  gs.bombCells[7] = BombCell{25, -3.0f, BombCellState::Live};
  gs.nextBombSize = 1;
  layOutNextBomb(g);
  EXPECT_EQ(gs.bombCells[8].col, 26);
  EXPECT_EQ(gs.bombCells[8].row, -3.0f);
  gs.nextBombSize = 3;
  layOutNextBomb(g);
  // A set compares the cells regardless of which index holds which. Size 3 is two columns by three
  // rows, centred on the pivot's row: -4, -3 and -2.
  std::set<std::pair<int, float>> cells;
  for (int i = 7; i <= 12; ++i) cells.insert({gs.bombCells[i].col, gs.bombCells[i].row});
  EXPECT_EQ(cells, (std::set<std::pair<int, float>>{
                       {25, -4.0f}, {26, -4.0f}, {25, -3.0f}, {26, -3.0f}, {25, -2.0f}, {26, -2.0f}}));
}

TEST_F(Effects, ThePreviewWaitsDuringTheIntroAndInClassicSitsByItsLabel) {
  startCampaign(g);
  for (int f = 0; f < 30; ++f) gameFrame(g);
  EXPECT_EQ(gs.pieceCells[5].row, -5.0f);  // not drawn, so not sinking
  classicInPlace();
  gs.nextPieceKind = PieceKind::Normal;
  gs.nextPieceType = 2;  // the square: pivot one column right
  // The classic preview is drawn at the row it is given and does not sink, so row 0 must still be
  // 0 after the draw.
  gs.pieceCells[5] = PieceCell{1, 0.0f};
  g.classicBlockImages[3] = solidImage(4, 4, kGreen);
  blankFrame([&] { drawNextPiece(g); });
  EXPECT_EQ(gs.pieceCells[5].row, 0.0f);
  EXPECT_EQ(gs.nextPieceImage, 3);
  // Cells (1,0) (0,0) (0,1) (1,1) at 17*col + 165, 17*row + 32.
  for (auto [x, y] : {std::pair{182, 32}, {165, 32}, {165, 49}, {182, 49}}) EXPECT_EQ(px(x, y), toRgb565(kGreen));
  // Each image is 4 pixels wide and high, so the cell at (165, 49) ends at y 52 and the one at
  // (182, 49) at x 185. These probes lie one pixel outside the cells.
  for (auto [x, y] : {std::pair{165, 31}, {164, 32}, {165, 53}, {186, 49}}) EXPECT_EQ(px(x, y), 0) << x << "," << y;
}

TEST_F(Effects, TheDefeatQuipAndItsSparks) {
  campaignOnShip(1);
  clearParticles(g);
  // The integer halves and remainders place the four cells at (25, -1), (24, 0), (25, 0) and (24,
  // 1). Cell 1 is the one the first spark is checked against.
  for (int i = 1; i <= 4; ++i) gs.pieceCells[i] = PieceCell{24 + i % 2, -1.0f + i / 2};
  script({0.99});
  playDefeat(g);
  EXPECT_EQ(g.banner.text, "I BLAME YOU.");
  EXPECT_EQ(g.banner.x, 461.0f);
  EXPECT_EQ(g.banner.y, 230.0f);
  EXPECT_EQ(g.banner.framesLeft, 100);
  // Eight sparks for each of the four cells. No update has run since, so the first still sits at
  // its starting point, 4 pixels into its cell, with its full life of 100.
  EXPECT_EQ(activeOfKind(ParticleKind::Spark), 32);
  EXPECT_FLOAT_EQ(g.particles[1].x, static_cast<float>(cellLeft(gs, 25) + 4));
  EXPECT_FLOAT_EQ(g.particles[1].y, static_cast<float>(cellTop(gs, -1.0) + 4));
  EXPECT_EQ(g.particles[1].life, 100);
}

TEST_F(Effects, TheCableSnapsIntoTheGateAtTheEndOfTheIntro) {
  campaignOnShip(2);
  withSound();
  clearParticles(g);
  gs.introTimer = 2;
  gs.effectTick = 3;  // no cable spark on these frames
  gameFrame(g);
  EXPECT_TRUE(rec.plays().empty());
  EXPECT_EQ(activeOfKind(ParticleKind::Spark), 0);
  EXPECT_LT(gs.pieceCells[1].row, -1.0f);
  gameFrame(g);
  EXPECT_EQ(effectsPlayed(), std::vector<int>{2});
  EXPECT_EQ(gs.pieceCells[1].row, -1.0f);
  // The whole square moved with its pivot, so this frame already draws it whole.
  const auto drawn = gs.pieceCells;
  layOutPiece(g);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(drawn[i].col, gs.pieceCells[i].col) << "cell " << i;
    EXPECT_EQ(drawn[i].row, gs.pieceCells[i].row) << "cell " << i;
  }
  EXPECT_EQ(gs.introTimer, 0);
  ASSERT_EQ(activeOfKind(ParticleKind::Spark), 20);
  // Spawned along the gate, then moved once by this frame's update.
  EXPECT_NEAR(g.particles[1].x, 311 + 2 + g.particles[1].vx, 1e-4);
  EXPECT_NEAR(g.particles[20].x, 311 + 40 + g.particles[20].vx, 1e-4);
  EXPECT_FLOAT_EQ(g.particles[20].y, 48.0f);
}

// During the last 120 frames of a ship's intro the square hangs on a yellow cable from the
// gate and is let down 0.024 rows a frame.
TEST_F(Effects, TheCableLowersTheFirstPieceSlowlyTowardsTheGate) {
  campaignOnShip(2);
  hideStars();
  gs.introTimer = 120;
  float expected = -5.0f;
  // The loop stops one frame short of the timer's end, because the last intro frame would snap the
  // piece to row -1. By then it has sunk 119 * 0.024 = 2.856 rows, to about -2.14.
  for (int f = 1; f <= 119; ++f) {
    gameFrame(g);
    // The sum is made in double and narrowed to float on each frame, so that rounding builds up
    // here frame by frame instead of being left out by a single multiplication.
    expected = static_cast<float>(double(expected) + 0.024);
    ASSERT_FLOAT_EQ(gs.pieceCells[1].row, expected) << "frame " << f;
    if (f == 60) {
      // The cable runs up the square's centre, column 26's left edge, to the gate line at y 48.
      EXPECT_EQ(px(329, 40), toRgb565(0xFFFFFF16));
      EXPECT_EQ(px(329, 47), toRgb565(0xFFFFFF16));
    }
  }
  EXPECT_NEAR(gs.pieceCells[1].row, -2.14f, 0.01f);
}

// In the last 80 frames of the intro a spark flies every eighth frame from where the cable
// meets the gate.
TEST_F(Effects, TheCableSparksEveryEighthFrameOfItsLastEighty) {
  campaignOnShip(2);
  hideStars();
  clearParticles(g);
  gs.introTimer = 120;
  gs.effectTick = 0;  // frame f reads f mod 8
  std::vector<int> sparkFrames;
  for (int f = 1; f <= 100; ++f) {
    gameFrame(g);
    // A spark of this frame has been moved once: still on the gate line, rising at its lift.
    for (size_t i = 1; i < g.particles.size(); ++i) {
      const Particle& p = g.particles[i];
      if (p.active && p.kind == ParticleKind::Spark && p.y == 48.0f && p.liftSpeed == p.lift)
        sparkFrames.push_back(f);
    }
  }
  // The intro step of frame f reads 121 - f: below 80 from frame 42 on.
  EXPECT_EQ(sparkFrames, (std::vector<int>{49, 57, 65, 73, 81, 89, 97}));
}

TEST_F(Effects, TakingTheShipBlowsUpTheWaitingPiece) {
  struct Case {
    PieceKind kind;
    int sparks;
    std::vector<int> effects;
  };
  for (const Case& c :
       {Case{PieceKind::Normal, 32, {2, 8, 8, 8, 8}}, Case{PieceKind::Bomb, 48, {2, 2, 2, 2, 2, 2, 2}}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    campaignOnShip(1);
    withSound();
    clearParticles(g);
    gs.nextPieceKind = c.kind;
    // The waiting piece at rest above the gate, low enough for its sparks to live.
    gs.nextPieceType = 2;
    gs.pieceCells[5].row = -1.0f;
    layOutNextPiece(g);
    gs.nextBombSize = 3;
    gs.bombCells[7].row = -1.0f;
    layOutNextBomb(g);
    // As the clear that took the ship kept it.
    gs.takenPieceKind = c.kind;
    // The piece's cells are 5 to 8 and the bomb's 7 to 12, both copied to 1 to 6. A piece fills
    // only the first four, and the last two are left at their defaults.
    for (int i = 1; i <= 6; ++i)
      gs.takenPieceCells[i] = c.kind == PieceKind::Normal
                                  ? (i <= 4 ? gs.pieceCells[4 + i] : PieceCell{})
                                  : PieceCell{gs.bombCells[6 + i].col, gs.bombCells[6 + i].row};
    gs.shipTakenTimer = 1;
    gs.conquerRow = 22;
    gameFrame(g);
    EXPECT_EQ(g.banner.text, "THE SHIP IS OURS!");
    EXPECT_EQ(activeOfKind(ParticleKind::Spark), c.sparks);
    EXPECT_EQ(effectsPlayed(), c.effects);
    // The explosion belongs to step 1 of the timer. Moving on to 2 within the same frame keeps it
    // from going off again on the next.
    EXPECT_EQ(gs.shipTakenTimer, 2);
  }
}

}  // namespace
}  // namespace play
