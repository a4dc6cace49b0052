#include "frontend/score_file.h"
void loadScoreTable(Game&, const std::string&, int) {}
bool saveScoreTable(Game&, const std::string&, int) { return false; }
void parseScoreFields(std::string_view, int, std::string*) {}
int32_t scoreValue(std::string_view) { return 0; }
std::string scoreText(int32_t value) { return std::to_string(value); }
