#include "campaign/story.h"

void playIntroStep(Game& g) { (void)g; }
void playDefeat(Game& g) { (void)g; }
void postFarewell(Game& g) { (void)g; }
