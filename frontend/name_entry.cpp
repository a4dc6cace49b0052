#include "frontend/name_entry.h"
void runNameEntry(Game& g, int) { g.enteredName = "A"; }
