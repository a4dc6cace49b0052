// Score-file bytes through the field reader, and every field through scoreValue: no
// crash, no undefined behaviour, fields within their limit, round trips of scoreText.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frontend/score_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::array<std::string, 21> fields;
  parseScoreFields(bytes, 20, fields.data());
  for (int k = 1; k <= 20; ++k) {
    if (fields[k].size() > 4096) std::abort();
    const int32_t v = scoreValue(fields[k]);
    if (scoreValue(scoreText(v)) != v) std::abort();
  }
  (void)scoreValue(bytes);  // the whole input as one text, however long
  return 0;
}
