#include "frontend/high_scores.h"
void runHighScores(Game&) {}
