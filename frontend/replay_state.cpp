#include "frontend/replay_state.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

// The state is mostly the play field, eight bytes a cell and few kinds of cell: a small
// LZ77 keeps it to a few hundred bytes. A token below 0x80 is that many plus one literal
// bytes; from 0x80 a copy of (token - 0x80 + 3) bytes from a distance that follows, seven
// bits a byte.
constexpr size_t kMinMatch = 3, kMaxMatch = 0x7F + kMinMatch, kMaxLiterals = 0x80;
constexpr size_t kMaxState = 1u << 20;

void flushLiterals(std::string& out, std::string_view in, size_t from, size_t to) {
  while (from < to) {
    const size_t n = std::min(kMaxLiterals, to - from);
    out.push_back(static_cast<char>(n - 1));
    out.append(in.substr(from, n));
    from += n;
  }
}

std::string pack(std::string_view in) {
  std::string out;
  // Small on purpose: 16 KB are enough for a state this regular, and a table of half a
  // megabyte, taken at every game's start, left the allocator holding that much for good.
  std::vector<int32_t> last(1 << 12, -1);
  size_t literalsFrom = 0, i = 0;
  while (i + kMinMatch <= in.size()) {
    const uint32_t key = (static_cast<uint8_t>(in[i]) * 506832829u ^ static_cast<uint8_t>(in[i + 1]) * 2654435761u ^
                          static_cast<uint8_t>(in[i + 2]) * 40503u) >>
                         20;
    const int64_t cand = last[key];
    last[key] = static_cast<int32_t>(i);
    size_t len = 0;
    if (cand >= 0)
      while (len < kMaxMatch && i + len < in.size() && in[static_cast<size_t>(cand) + len] == in[i + len]) ++len;
    if (len < kMinMatch) {
      ++i;
      continue;
    }
    flushLiterals(out, in, literalsFrom, i);
    out.push_back(static_cast<char>(0x80 + len - kMinMatch));
    for (size_t d = i - static_cast<size_t>(cand);; d >>= 7) {
      out.push_back(static_cast<char>((d & 0x7F) | (d >= 0x80 ? 0x80 : 0)));
      if (d < 0x80) break;
    }
    i += len;
    literalsFrom = i;
  }
  flushLiterals(out, in, literalsFrom, in.size());
  return out;
}

// False on any token that reads or copies outside what is there, or output past kMaxState.
bool unpack(std::string_view in, std::string& out) {
  out.clear();
  size_t i = 0;
  while (i < in.size()) {
    const uint8_t t = static_cast<uint8_t>(in[i++]);
    if (t < 0x80) {
      const size_t n = size_t(t) + 1;
      if (n > in.size() - i || out.size() + n > kMaxState) return false;
      out.append(in.substr(i, n));
      i += n;
      continue;
    }
    size_t d = 0;
    for (int shift = 0;; shift += 7) {
      if (i >= in.size() || shift > 21) return false;
      const uint8_t b = static_cast<uint8_t>(in[i++]);
      d |= size_t(b & 0x7F) << shift;
      if (!(b & 0x80)) break;
    }
    const size_t len = size_t(t - 0x80) + kMinMatch;
    if (d == 0 || d > out.size() || out.size() + len > kMaxState) return false;
    for (size_t k = 0; k < len; ++k) out.push_back(out[out.size() - d]);
  }
  return true;
}

// One list of the fields, read and written by the same walk, so the two never part.
struct Out {
  std::string bytes;
  template <class T>
  void raw(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    bytes.append(b, sizeof(T));
  }
  void str(const std::string& s) {
    raw(static_cast<uint16_t>(s.size()));
    bytes += s;
  }
  // A small count in one byte; the reader's checks keep it in range.
  template <class T>
  void byte(const T& v) {
    raw(static_cast<uint8_t>(v));
  }
  // A star's speed, a tenth from 1 to 20 (as the starfield makes them), in one byte; any
  // other value whole after a 0.
  void tenths(const float& v) {
    for (int k = 1; k <= 20; ++k)
      if (static_cast<float>(k / 10.0) == v) return raw(static_cast<uint8_t>(k));
    raw(static_cast<uint8_t>(0));
    raw(v);
  }
  void field(const PlayField& f) {
    for (const auto& col : f.cells)
      for (const Cell& c : col) raw(static_cast<uint8_t>(static_cast<int>(c.state) * 8 + (c.look & 7)));
  }
};

struct In {
  std::string_view bytes;
  size_t at = 0;
  bool ok = true;
  template <class T>
  void raw(T& v) {
    if (sizeof(T) > bytes.size() - at) {
      ok = false;
      return;
    }
    std::memcpy(&v, bytes.data() + at, sizeof(T));
    at += sizeof(T);
  }
  void str(std::string& s) {
    uint16_t n = 0;
    raw(n);
    if (!ok || n > 200 || n > bytes.size() - at) {
      ok = false;
      return;
    }
    s.assign(bytes.data() + at, n);
    at += n;
  }
  template <class T>
  void byte(T& v) {
    uint8_t b = 0;
    raw(b);
    v = static_cast<T>(b);
  }
  void tenths(float& v) {
    uint8_t k = 0;
    raw(k);
    if (k == 0)
      raw(v);
    else if (k <= 20)
      v = static_cast<float>(k / 10.0);
    else
      ok = false;
  }
  void field(PlayField& f) {
    for (auto& col : f.cells)
      for (Cell& c : col) {
        uint8_t b = 0;
        raw(b);
        c.state = static_cast<CellState>(b >> 3);
        c.look = b & 7;
      }
  }
};

// Out writes const fields; In fills them: the walk takes either.
template <class IO, class G>
void walk(IO& io, G& g) {
  auto& s = g.gs;
  io.raw(s.gameMode), io.raw(s.level), io.raw(s.score), io.raw(s.pendingScore), io.raw(s.linesTotal);
  io.raw(s.linesThisLevel), io.raw(s.linesInClear), io.raw(s.piecesSinceLine), io.raw(s.linesPerLevel);
  io.raw(s.fallPeriod), io.raw(s.playAgain), io.raw(s.phase), io.raw(s.clearAnimStep), io.raw(s.clearedRows);
  io.raw(s.introTimer), io.raw(s.shipTakenTimer), io.raw(s.conquerRow), io.raw(s.endingTimer);
  io.raw(s.gameOver), io.raw(s.gameOverTimer), io.raw(s.pieceKind), io.raw(s.pieceType), io.raw(s.pieceRotation);
  io.raw(s.rotationCount), io.raw(s.pieceImage), io.raw(s.nextPieceKind), io.raw(s.nextPieceType);
  io.raw(s.nextBombSize), io.raw(s.nextPieceImage), io.raw(s.pieceCells), io.raw(s.bombCells);
  io.raw(s.takenPieceKind), io.raw(s.takenPieceCells), io.raw(s.bombMoveLock), io.raw(s.keysReleased);
  io.raw(s.blinkTick), io.raw(s.gravityTick), io.raw(s.effectTick), io.raw(s.softDropTick);
  io.raw(s.repeatTick), io.raw(s.fieldCentreX), io.raw(s.fieldTopY), io.raw(s.cellSize), io.raw(s.fieldWidth);
  io.raw(s.fieldRows), io.raw(s.hullRowWidth), io.raw(s.hullFillRow), io.raw(s.targetRow), io.str(s.shipName);
  io.raw(s.viewOffsetX), io.raw(s.viewOffsetY), io.raw(s.slidingIn), io.raw(s.edgeColour);
  io.raw(s.cellColour), io.raw(s.lightColour), io.raw(s.gridColour), io.raw(s.prebuiltShades);
  io.str(s.scorePad), io.raw(s.panelSlide), io.raw(s.panelScroll);
  io.raw(s.bobDirection), io.raw(s.bobOffset), io.raw(s.labelScaleX), io.raw(s.labelScaleY), io.raw(s.menuCursor);
  io.field(s.field);
  io.raw(g.settings.playfieldStyle), io.raw(g.settings.sfxLevel), io.raw(g.settings.sfxVolume);
  io.raw(g.settings.screenMode);
  for (auto& row : g.scoreTable) io.str(row);
  io.raw(g.banner.active), io.raw(g.banner.framesLeft), io.raw(g.banner.x), io.raw(g.banner.y),
      io.str(g.banner.text);
  for (auto& p : g.particles)
    io.raw(p.x), io.raw(p.y), io.raw(p.life), io.raw(p.active), io.raw(p.kind), io.raw(p.vx), io.raw(p.lift),
        io.raw(p.liftSpeed), io.raw(p.colour);
  for (auto& f : g.flashes) io.raw(f.x), io.raw(f.y), io.raw(f.life), io.raw(f.active), io.raw(f.kind);
  for (auto& star : g.stars) io.raw(star.x), io.raw(star.y), io.byte(star.kind), io.tenths(star.speed);
  io.raw(g.rng.state), io.raw(g.clock.presentedPage), io.raw(g.screen.work);
}

template <class E>
bool within(E v, int lo, int hi) {
  const auto n = static_cast<int64_t>(v);
  return n >= lo && n <= hi;
}

// The values the rules index tables and images by, or loop to, within what a game
// reaches; the rest only move things on the page, which clips.
bool reachable(const Game& g) {
  const GameState& s = g.gs;
  bool ok = within(s.gameMode, 1, 2) && within(s.phase, 0, 7) && within(s.pieceKind, 1, 2) &&
            within(s.nextPieceKind, 1, 2) && within(s.takenPieceKind, 1, 2) && within(s.bobDirection, 1, 2) &&
            within(s.pieceType, 1, 7) && within(s.nextPieceType, 1, 7) && within(s.pieceRotation, 1, 4) &&
            within(s.rotationCount, 1, 4) && within(s.pieceImage, 1, 20) && within(s.nextPieceImage, 1, 20) &&
            within(s.nextBombSize, 1, 3) && within(s.level, 1, 11) && within(s.fieldRows, 0, 100) &&
            within(s.fieldWidth, 1, 50) && within(s.cellSize, 1, 32) && within(s.clearAnimStep, 0, 1000) &&
            within(s.hullFillRow, -2, 101) && within(s.targetRow, -2, 101) && within(s.conquerRow, -2, 101) &&
            within(s.introTimer, 0, kOpeningFrames) && within(s.gameOverTimer, 0, kGameOverFrames) &&
            within(s.endingTimer, 0, 100000) && within(s.shipTakenTimer, 0, 100000) &&
            within(g.settings.playfieldStyle, 0, 1) && within(g.clock.presentedPage, -1, 1) &&
            within(g.screen.work, 0, 1);
  for (int32_t w : s.hullRowWidth) ok = ok && within(w, 0, 50);
  for (int32_t r : s.clearedRows) ok = ok && within(r, -2, 101);
  for (const auto& col : s.field.cells)
    for (const Cell& c : col) ok = ok && within(c.state, 0, 4) && within(c.look, 0, 4);
  for (const Particle& p : g.particles) ok = ok && within(p.kind, 0, 2);
  for (const Flash& f : g.flashes) ok = ok && within(f.kind, 0, 1);
  for (const Star& star : g.stars) ok = ok && within(star.kind, 1, 6);
  return ok;
}

}  // namespace

std::string saveGameState(const Game& g) {
  Out out;
  walk(out, g);
  return pack(out.bytes);
}

bool restoreGameState(Game& g, std::string_view state) {
  // Into a copy of the parts the walk fills: g changes only when all of it is good.
  Game copy(g.host);
  copy.gs = g.gs;
  copy.settings = g.settings;
  std::string bytes;
  if (!unpack(state, bytes)) return false;
  In in{bytes};
  walk(in, copy);
  if (!in.ok || in.at != bytes.size() || !reachable(copy)) return false;
  g.gs = copy.gs;
  g.settings = copy.settings;
  g.scoreTable = copy.scoreTable;
  g.banner = copy.banner;
  g.particles = copy.particles;
  g.flashes = copy.flashes;
  g.stars = copy.stars;
  g.rng.state = copy.rng.state;
  g.rng.scripted.clear();
  g.clock.presentedPage = copy.clock.presentedPage;
  g.screen.work = copy.screen.work;
  return true;
}
