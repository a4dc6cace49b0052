// Kept so test files that still include it build: the fixture is tests/support/front_fixture.h.
#pragma once
#include "tests/support/front_fixture.h"
