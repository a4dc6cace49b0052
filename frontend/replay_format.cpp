/*
 * Packs a Replay into bytes and reads it back: a header, the game state, the input as runs, typed
 * characters, page hashes and a closing checksum. Nothing in the bytes names a field, so
 * encodeReplay and decodeReplay must walk them in the same order. Decoding settles magic, version
 * and checksum first, then reads through Reader, whose ok flag stays false after a short read. It
 * returns an empty string on success and otherwise the reason, when out may be partly filled.
 */
#include "frontend/replay_format.h"

namespace {

constexpr char kMagic[4] = {'Z', 'X', 'R', 'P'};
// Bounds a reader checks before it trusts a count: far above any real game's.
constexpr uint32_t kMaxStateBytes = 1u << 20;
// Applies to each typed entry, not to the list as a whole.
constexpr uint32_t kMaxTypedBytes = 64;

void put8(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }
// Low byte first whatever the machine's own order; Reader::u32 is its mirror.
void put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) put8(out, static_cast<uint8_t>(v >> (8 * i)));
}
// Seven bits a byte, low first: most runs are a few frames, so one byte.
void putVar(std::string& out, uint32_t v) {
  // The high bit says that more bytes follow: 300 becomes 0xAC, 0x02.
  while (v >= 0x80) {
    put8(out, static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  put8(out, static_cast<uint8_t>(v));
}

// A run is mostly one key going down or up after a few frames: one byte, the bit that
// changed from the run before times 16 plus the frames less one (15: more follow, seven
// bits a byte). Anything else is kWholeWord, the word and the frames.
constexpr uint8_t kWholeWord = 0xFF;
// Bits 0 to 13, so the largest short head is 13 * 16 + 15 = 223 and cannot be mistaken for
// kWholeWord. A bit 15 could reach 255 and would clash.
constexpr int kInputBits = 14;

// From input 0, a run of input 4 for 3 frames is the byte 2 * 16 + 2 = 34; for 20 frames it is 2 *
// 16 + 15 = 47 and then 4. The caller passes the same before for all runs, in order, as each is
// stored relative to the last.
void putRun(std::string& out, uint16_t& before, const ReplayRun& run) {
  const uint16_t changed = before ^ run.input;
  before = run.input;
  int bit = -1;
  // Stays -1 when no bit or several bits changed, which leads to the whole-word form.
  for (int i = 0; i < kInputBits; ++i)
    if (changed == (1u << i)) bit = i;
  if (bit < 0) {
    put8(out, kWholeWord);
    putVar(out, run.input);
    putVar(out, run.frames);
    return;
  }
  // Needs a run of at least one frame, as 0 would wrap around.
  const uint32_t extra = run.frames - 1;
  put8(out, static_cast<uint8_t>(bit * 16 + (extra < 15 ? extra : 15)));
  if (extra >= 15) putVar(out, extra - 15);
}

// Reads past the end give zeros or an empty view and clear ok instead of failing at once, so a
// caller can read several fields and check once. It only views the bytes, which must outlive it.
struct Reader {
  std::string_view bytes;
  size_t at = 0;
  bool ok = true;
  uint8_t u8() {
    if (at >= bytes.size()) {
      ok = false;
      return 0;
    }
    return static_cast<uint8_t>(bytes[at++]);
  }
  uint32_t u32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(u8()) << (8 * i);
    return v;
  }
  uint32_t var() {
    uint32_t v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      const uint8_t b = u8();
      // The fifth byte has room for only the top four bits of 32; a larger value, or a sixth byte
      // announced, is refused.
      if (shift == 28 && b > 0x0F) ok = false;
      v |= uint32_t(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    ok = false;
    return 0;
  }
  std::string_view take(uint32_t n) {
    // Compared with what is left rather than as at + n, which could overflow; at never passes the
    // end.
    if (n > bytes.size() - at) {
      ok = false;
      at = bytes.size();
      return {};
    }
    std::string_view v = bytes.substr(at, n);
    at += n;
    return v;
  }
};

}  // namespace

// The 32-bit FNV-1a hash; the cast keeps bytes from 0x80 up from being sign-extended where char is
// signed.
uint32_t replayChecksum(std::string_view bytes) {
  uint32_t h = 2166136261u;
  for (char c : bytes) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

// Mixes in a whole 16-bit pixel per step. The pitch is in bytes, hence the halving, and anything
// in a row beyond 640 pixels is left out.
uint32_t pageHash(const uint16_t* pixels, int pitchBytes) {
  uint32_t h = 2166136261u;
  for (int y = 0; y < 480; ++y) {
    const uint16_t* row = pixels + static_cast<size_t>(y) * (pitchBytes / 2);
    for (int x = 0; x < 640; ++x) h = (h ^ row[x]) * 16777619u;
  }
  return h;
}

std::string encodeReplay(const Replay& r) {
  std::string out(kMagic, 4);
  put8(out, kReplayVersion);
  put8(out, r.mode);
  put8(out, static_cast<uint8_t>(r.program));
  put8(out, 0);
  put32(out, r.frames);
  put32(out, static_cast<uint32_t>(r.score));
  put32(out, static_cast<uint32_t>(r.lines));
  put32(out, static_cast<uint32_t>(r.level));
  put32(out, static_cast<uint32_t>(r.state.size()));
  out += r.state;
  putVar(out, static_cast<uint32_t>(r.runs.size()));
  uint16_t before = 0;
  for (const ReplayRun& run : r.runs) putRun(out, before, run);
  putVar(out, static_cast<uint32_t>(r.typed.size()));
  for (const ReplayTyped& t : r.typed) {
    putVar(out, t.frame);
    putVar(out, static_cast<uint32_t>(t.text.size()));
    out += t.text;
  }
  putVar(out, static_cast<uint32_t>(r.hashes.size()));
  for (uint32_t h : r.hashes) put32(out, h);
  put32(out, r.lastHash);
  // The sum is computed before put32 appends it, so it covers everything except itself.
  put32(out, replayChecksum(out));
  return out;
}

std::string decodeReplay(std::string_view bytes, Replay& out) {
  out = Replay{};
  if (bytes.size() < 4 || bytes.substr(0, 4) != std::string_view(kMagic, 4)) return "not a replay";
  if (bytes.size() < 5) return "truncated";
  Reader in{bytes};
  in.take(4);
  const uint8_t version = in.u8();
  // Checked ahead of the checksum, so a file from a later version gets this message even if its
  // layout differs.
  if (version > kReplayVersion) return "made by a later version of the game";
  if (version != kReplayVersion) return "an unknown replay version";
  // Eight leading bytes and four of checksum, so the subtractions below cannot wrap.
  if (bytes.size() < 12) return "truncated";
  // The checksum first: a damaged or edited file is said so, whatever part changed.
  const uint32_t sum = static_cast<uint32_t>(static_cast<uint8_t>(bytes[bytes.size() - 4])) |
                       uint32_t(static_cast<uint8_t>(bytes[bytes.size() - 3])) << 8 |
                       uint32_t(static_cast<uint8_t>(bytes[bytes.size() - 2])) << 16 |
                       uint32_t(static_cast<uint8_t>(bytes[bytes.size() - 1])) << 24;
  if (replayChecksum(bytes.substr(0, bytes.size() - 4)) != sum)
    return "damaged or truncated (its checksum does not match)";
  // Cuts the checksum off the view; the position stays at 5, just after the version.
  in.bytes = bytes.substr(0, bytes.size() - 4);
  out.mode = in.u8();
  const uint8_t program = in.u8();
  in.u8();
  out.frames = in.u32();
  out.score = static_cast<int32_t>(in.u32());
  out.lines = static_cast<int32_t>(in.u32());
  out.level = static_cast<int32_t>(in.u32());
  if (!in.ok) return "truncated";
  if (out.mode != 1 && out.mode != 2) return "damaged (an unknown game mode)";
  if (program > 1) return "damaged (an unknown program)";
  out.program = static_cast<ReplayProgram>(program);
  if (out.frames == 0 || out.frames > kReplayMaxFrames) return "damaged (its length)";
  const uint32_t stateSize = in.u32();
  if (stateSize > kMaxStateBytes) return "damaged (its state)";
  out.state = std::string(in.take(stateSize));
  const uint32_t runCount = in.var();
  // Each run lasts at least one frame, so there cannot be more runs than frames.
  if (!in.ok || runCount > out.frames) return "damaged (its input)";
  // 64 bits wide, so adding a run's 32-bit length cannot wrap before the check against out.frames.
  uint64_t covered = 0;
  uint16_t before = 0;
  for (uint32_t i = 0; i < runCount && in.ok; ++i) {
    ReplayRun run;
    const uint8_t head = in.u8();
    uint32_t input = 0;
    if (head == kWholeWord) {
      input = in.var();
      run.frames = in.var();
    } else {
      // Undoes putRun: after input 0, head 34 gives bit 2, so input 4, and 2 + 1 = 3 frames.
      input = before ^ (1u << (head >> 4));
      run.frames = (head & 15u) + 1;
      if ((head & 15u) == 15u) {
        const uint32_t more = in.var();
        // An oversized count becomes 0, which the next check refuses, so the addition cannot
        // overflow.
        run.frames = more > kReplayMaxFrames ? 0 : run.frames + more;
      }
    }
    if (input & ~uint32_t(kInputAll) || run.frames == 0) return "damaged (its input)";
    run.input = static_cast<uint16_t>(input);
    before = run.input;
    covered += run.frames;
    if (covered > out.frames) return "damaged (its input)";
    out.runs.push_back(run);
  }
  if (in.ok && covered != out.frames) return "damaged (its input)";
  const uint32_t typedCount = in.var();
  if (in.ok && typedCount > out.frames) return "damaged (its typed characters)";
  uint32_t lastFrame = 0;
  for (uint32_t i = 0; i < typedCount && in.ok; ++i) {
    ReplayTyped t;
    t.frame = in.var();
    const uint32_t n = in.var();
    // Frames count from 1 and may repeat but not go back, so several entries can share one frame.
    if (t.frame < lastFrame || t.frame == 0 || t.frame > out.frames || n > kMaxTypedBytes)
      return "damaged (its typed characters)";
    lastFrame = t.frame;
    t.text = std::string(in.take(n));
    out.typed.push_back(t);
  }
  const uint32_t hashCount = in.var();
  // The number of hashes follows from the length, one for each full kReplayHashEvery frames. With
  // ok already false, this is passed over and the file is reported as truncated below.
  if (in.ok && hashCount != out.frames / kReplayHashEvery) return "damaged (its page hashes)";
  for (uint32_t i = 0; i < hashCount && in.ok; ++i) out.hashes.push_back(in.u32());
  out.lastHash = in.u32();
  if (!in.ok) return "truncated";
  if (in.at != in.bytes.size()) return "damaged (bytes after its end)";
  return "";
}
