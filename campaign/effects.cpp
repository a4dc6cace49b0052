/*
 * Runs two fixed pools of short-lived effects, particles and flashes, in slots counted from 1.
 * Spawning claims the first inactive slot, and the per-frame functions advance and draw the active
 * ones and free a slot by clearing its active flag. Positions are kept in field coordinates; the
 * view offset comes off only at drawing, so effects stay with the field when the view shifts.
 */
#include "campaign/effects.h"

#include "frontend/sound_effects.h"
#include "gfx/draw.h"

void clearParticles(Game& g) {
  for (size_t i = 1; i < g.particles.size(); ++i) g.particles[i] = Particle{};
}

void clearFlashes(Game& g) {
  for (size_t i = 1; i < g.flashes.size(); ++i) g.flashes[i] = Flash{};
}

// A full pool drops the new effect silently.
void spawnParticle(Game& g, float x, float y, ParticleKind kind, int life) {
  for (size_t i = 1; i < g.particles.size(); ++i) {
    Particle& p = g.particles[i];
    if (p.active) continue;
    p.active = true;
    p.x = x;
    p.y = y;
    p.kind = kind;
    p.life = life;
    // Draws start at 1, so vx runs from -0.625 to 0.5 and lift from 0.05 to 0.5.
    if (kind == ParticleKind::Spark) {
      // Three draws, in this order: sideways speed, lift, colour.
      p.vx = static_cast<float>((randomInt(g, 10) - 1 - 5) / 8.0);
      p.lift = static_cast<float>(randomInt(g, 10) / 20.0);
      p.liftSpeed = 0.0f;
      static constexpr uint32_t kSparkColours[4] = {0, 0xFFFF9023, 0xFFE35601, 0xFFE1CE23};
      // The draw is 1 to 3, so entry 0 only pads the table.
      p.colour = kSparkColours[randomInt(g, 3)];
    } else if (kind == ParticleKind::Puff) {
      p.vx = 0.0f;
      p.lift = 0.06f;
      p.liftSpeed = 0.0f;
    }
    return;
  }
}

void updateParticles(Game& g) {
  Image& page = workImage(g);
  const double ox = g.gs.viewOffsetX, oy = g.gs.viewOffsetY;
  for (size_t i = 1; i < g.particles.size(); ++i) {
    Particle& p = g.particles[i];
    if (!p.active) continue;
    p.x = p.x + p.vx;
    // The speed is applied before lift is added to it, so a puff rises 0, then 0.06, then 0.12.
    p.y = p.y - p.liftSpeed;
    p.liftSpeed = p.liftSpeed + p.lift;
    if (p.kind == ParticleKind::Spark) setPixel(page, p.x - ox, p.y - oy, p.colour);
    if (p.kind == ParticleKind::Puff) {
      const uint32_t life = static_cast<uint32_t>(p.life);
      // Red reaches 255 at life 35; a longer life would overflow its byte.
      const uint32_t colour = 0xFF000000u | ((3 * life + 150) << 16) | ((3 * life + 66) << 8) | 0x23u;
      fillCircle(page, p.x - ox, p.y - oy, p.life / 6.0 + 2.0, colour);
      p.life -= 1;
      if (p.life <= 0) p.active = false;
    }
    if (p.y < 5.0f) p.active = false;
  }
}

void spawnFlash(Game& g, float x, float y, FlashKind kind, int life) {
  for (size_t i = 1; i < g.flashes.size(); ++i) {
    Flash& f = g.flashes[i];
    if (f.active) continue;
    playSoundEffect(g, SoundEffect::Zap);
    f.active = true;
    f.x = x;
    f.y = y;
    f.kind = kind;
    f.life = life;
    return;
  }
}

// Drawn on the frame it expires too: a flash of life L shows on L + 1 frames.
void drawFlashes(Game& g) {
  Image& page = workImage(g);
  for (size_t i = 1; i < g.flashes.size(); ++i) {
    Flash& f = g.flashes[i];
    if (!f.active) continue;
    f.life -= 1;
    if (f.life < 0) f.active = false;
    putImage(page, double(f.x) - g.gs.viewOffsetX, double(f.y) - g.gs.viewOffsetY, g.blockImages[kBlastTile],
             PutMode::Transparent);
  }
}
