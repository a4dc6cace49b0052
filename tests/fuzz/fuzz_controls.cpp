// A controls file's bytes through the parser: whatever it reads, writing those controls and
// reading the text back gives the same controls with no line damaged, no key or button is
// doubled among the actions read together, and every damaged line is said in printable
// characters. No crash and no undefined behaviour along the way.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/controls.h"

namespace {

bool answers(int i) { return i == static_cast<int>(ControlAction::Yes) || i == static_cast<int>(ControlAction::No); }

void checkNoneDoubled(const std::array<std::vector<int>, kControlActions>& lists) {
  for (int i = 0; i < kControlActions; ++i)
    for (int j = i + 1; j < kControlActions; ++j)
      if (answers(i) == answers(j))
        for (int a : lists[static_cast<size_t>(i)])
          for (int b : lists[static_cast<size_t>(j)])
            if (a == b) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<DamagedLine> damaged;
  const Controls c = parseControls(text, ControlNames{}, damaged);
  for (const DamagedLine& d : damaged)
    for (char ch : d.text + d.why)
      if (static_cast<unsigned char>(ch) < 32) std::abort();
  checkNoneDoubled(c.keys);
  checkNoneDoubled(c.buttons);
  std::vector<DamagedLine> again;
  if (!(parseControls(controlsText(c), ControlNames{}, again) == c) || !again.empty()) std::abort();
  return 0;
}
