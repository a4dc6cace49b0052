#include "frontend/replay_host.h"

#include "frontend/replay_keep.h"
#include "frontend/replay_state.h"

namespace {

// The kept hash of the page a frame presents: every kReplayHashEvery-th frame's first.
bool hashDue(uint32_t frame, size_t hashesSoFar) {
  return frame > 0 && frame % kReplayHashEvery == 0 && hashesSoFar + 1 == frame / kReplayHashEvery;
}

uint32_t presentedHash(const Game& g) {
  const int shown = g.clock.presentedPage;
  if (shown != 0 && shown != 1) return 0;
  const Image& page = g.screen.pages[shown];
  if (page.width != 640 || page.height != 480 || page.pixels.size() < static_cast<size_t>(page.pitch) * 480)
    return 0;
  return pageHash(reinterpret_cast<const uint16_t*>(page.pixels.data()), page.pitch);
}

}  // namespace

// ---- Recording -------------------------------------------------------------------------

void RecordingHost::playBegins(Game& g) {
  replay = Replay{};
  replay.mode = static_cast<uint8_t>(g.gs.gameMode);
  replay.program = program;
  replay.state = saveGameState(g);
  inputs.clear();
  lastBytes.clear();  // a game that leaves no replay leaves none for its row either
  recording = true;
}

void RecordingHost::playEnds(Game& g) {
  if (!recording) return;
  recording = false;
  replay.frames = static_cast<uint32_t>(inputs.size());
  if (replay.frames == 0 || replay.frames > kReplayMaxFrames) return;
  for (uint16_t word : inputs) {
    if (!replay.runs.empty() && replay.runs.back().input == word)
      ++replay.runs.back().frames;
    else
      replay.runs.push_back({word, 1});
  }
  // A frame that presented no page (none can in play) keeps a zero in its place.
  while (replay.hashes.size() < replay.frames / kReplayHashEvery) replay.hashes.push_back(0);
  replay.lastHash = presentedHash(g);
  replay.score = g.gs.score;
  replay.lines = g.gs.linesTotal;
  replay.level = g.gs.level;
  lastBytes = encodeReplay(replay);
  keepLastReplay(g, lastBytes);
}

void RecordingHost::rowSaved(Game& g, GameMode mode, int row) {
  if (!lastBytes.empty()) keepRowReplay(g, mode, row, lastBytes);
}

void RecordingHost::notePresent(const uint16_t* pixels, int pitchBytes) {
  if (recording && hashDue(static_cast<uint32_t>(inputs.size()), replay.hashes.size()))
    replay.hashes.push_back(pageHash(pixels, pitchBytes));
}

void RecordingHost::present(const uint16_t* pixels, int pitchBytes) {
  real.present(pixels, pitchBytes);
  notePresent(pixels, pitchBytes);
}

void RecordingHost::presentChanges(const uint16_t* pixels, const uint16_t* previous, int pitchBytes) {
  real.presentChanges(pixels, previous, pitchBytes);
  notePresent(pixels, pitchBytes);
}

void RecordingHost::pumpEvents() {
  real.pumpEvents();
  if (!recording) return;
  // A game longer than a replay holds is not recorded on.
  if (inputs.size() >= kReplayMaxFrames) {
    recording = false;
    return;
  }
  // What the game reads of the keyboard is this snapshot (after any remapping the host
  // makes), so its keys are all a frame needs.
  uint16_t word = real.closeRequested() ? kInputClosed : 0;
  for (int i = 0; i < kReplayKeyCount; ++i)
    if (real.keyHeld(kReplayKeys[i])) word |= uint16_t(1u << i);
  inputs.push_back(word);
}

bool RecordingHost::takeFocusLost() {
  const bool lost = real.takeFocusLost();
  if (lost && recording && !inputs.empty()) inputs.back() |= kInputFocusLost;
  return lost;
}

std::string RecordingHost::typedKey() {
  std::string typed = real.typedKey();
  if (recording && !typed.empty() && !inputs.empty())
    replay.typed.push_back({static_cast<uint32_t>(inputs.size()), typed});
  return typed;
}

// ---- Playback ----------------------------------------------------------------------------

void PlaybackHost::check(const uint16_t* pixels, int pitchBytes) {
  if (mismatch == 0 && frameNo > 0 && frameNo % kReplayHashEvery == 0) {
    const size_t at = frameNo / kReplayHashEvery - 1;
    if (at < replay.hashes.size() && replay.hashes[at] != pageHash(pixels, pitchBytes)) mismatch = frameNo;
  }
}

void PlaybackHost::present(const uint16_t* pixels, int pitchBytes) {
  if (show) base.present(pixels, pitchBytes);
  check(pixels, pitchBytes);
}

void PlaybackHost::presentChanges(const uint16_t* pixels, const uint16_t* previous, int pitchBytes) {
  if (show) base.presentChanges(pixels, previous, pitchBytes);
  check(pixels, pitchBytes);
}

bool PlaybackHost::viewerKey(int code) { return show && base.keyHeld(code); }

void PlaybackHost::pumpEvents() {
  if (show) {
    base.pumpEvents();
    // The viewer's own keys: Esc ends, P pauses and goes on, Right held speeds up.
    for (;;) {
      if (base.closeRequested() || viewerKey(Key::Esc)) {
        ended = viewerEnded = true;
        break;
      }
      const bool p = viewerKey(Key::P);
      if (p && !pHeld) paused = !paused;
      pHeld = p;
      fast = viewerKey(Key::Right);
      if (!paused) break;
      base.sleepMs(20, true);
      base.pumpEvents();
    }
  }
  if (ended) return;
  ++frameNo;
  if (frameNo > replay.frames) {
    // Past the last frame: the game reads as closed, as a recording never goes on.
    ended = true;
    input = 0;
    return;
  }
  while (runLeft == 0 && run < replay.runs.size()) runLeft = replay.runs[run++].frames;
  if (runLeft > 0) {
    input = replay.runs[run - 1].input;
    --runLeft;
  }
}

bool PlaybackHost::keyHeld(int scanCode) const {
  for (int i = 0; i < kReplayKeyCount; ++i)
    if (kReplayKeys[i] == scanCode) return (input >> i) & 1u;
  return false;
}

std::string PlaybackHost::typedKey() {
  // What an earlier frame typed and the game did not read then is never read.
  while (typedAt < replay.typed.size() && replay.typed[typedAt].frame < frameNo) ++typedAt;
  if (typedAt < replay.typed.size() && replay.typed[typedAt].frame == frameNo) return replay.typed[typedAt++].text;
  return "";
}

void PlaybackHost::sleepMs(int ms, bool wakeOnKey) {
  if (!show) {
    now += ms / 1000.0;
    return;
  }
  // Four times faster: three frames in four go by without their sleep.
  if (fast && frameNo % 4 != 0) return;
  base.sleepMs(ms, wakeOnKey);
}
