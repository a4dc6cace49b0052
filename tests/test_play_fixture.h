// Kept so test files that still include it build: the fixture is tests/support/play_fixture.h.
#pragma once
#include "tests/support/play_fixture.h"
