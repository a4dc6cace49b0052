// Replay bytes through the reader, as they come and with their checksum made good (so the
// fuzzer reaches past it), then the state they carry into a game: no crash and no
// undefined behaviour; what the reader accepts encodes and reads back the same; a state
// that is put back saves and is put back again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frontend/replay_format.h"
#include "frontend/replay_state.h"
#include "platform/scripted/scripted_host.h"

namespace {

bool same(const Replay& a, const Replay& b) {
  if (a.mode != b.mode || a.program != b.program || a.frames != b.frames || a.score != b.score ||
      a.lines != b.lines || a.level != b.level || a.state != b.state || a.hashes != b.hashes ||
      a.lastHash != b.lastHash || a.runs.size() != b.runs.size() || a.typed.size() != b.typed.size())
    return false;
  for (size_t i = 0; i < a.runs.size(); ++i)
    if (a.runs[i].input != b.runs[i].input || a.runs[i].frames != b.runs[i].frames) return false;
  for (size_t i = 0; i < a.typed.size(); ++i)
    if (a.typed[i].frame != b.typed[i].frame || a.typed[i].text != b.typed[i].text) return false;
  return true;
}

void check(const std::string& bytes) {
  Replay r;
  if (!decodeReplay(bytes, r).empty()) return;
  Replay back;
  if (!decodeReplay(encodeReplay(r), back).empty() || !same(r, back)) std::abort();
  ScriptedHost host;
  Game g(host);
  if (!restoreGameState(g, r.state)) return;
  Game again(host);
  if (!restoreGameState(again, saveGameState(g))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  check(bytes);
  if (bytes.size() >= 4) {
    bytes.resize(bytes.size() - 4);
    const uint32_t sum = replayChecksum(bytes);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(sum >> (8 * i)));
    check(bytes);
  }
  return 0;
}
