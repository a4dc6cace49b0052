#include "campaign/effects.h"

void clearParticles(Game& g) { (void)g; }
void spawnParticle(Game& g, float x, float y, int kind, int life) { (void)g; (void)x; (void)y; (void)kind; (void)life; }
void updateParticles(Game& g) { (void)g; }
void spawnFlash(Game& g, float x, float y, int kind, int life) { (void)g; (void)x; (void)y; (void)kind; (void)life; }
void drawFlashes(Game& g) { (void)g; }
