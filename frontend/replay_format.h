// A replay's bytes: what a game needs to be played again exactly (the state it started
// from and, frame by frame, what it read from the host) and the hashes of its pages that
// prove it was. The rules of the format only; files go through the host's FileStore.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "gfx/host.h"

// The keys a game reads, one bit each in a frame's input word, in this order.
constexpr int kReplayKeys[] = {Key::Esc,  Key::Y,     Key::Enter, Key::N, Key::Up,
                               Key::Left, Key::Right, Key::Down,  Key::P, Key::Pause};
constexpr int kReplayKeyCount = sizeof kReplayKeys / sizeof kReplayKeys[0];
constexpr uint16_t kInputFocusLost = 1u << 12;  // the window lost the focus that frame
constexpr uint16_t kInputClosed = 1u << 13;     // the window was closed that frame
constexpr uint16_t kInputAll = ((1u << kReplayKeyCount) - 1) | kInputFocusLost | kInputClosed;
// A page's hash is kept every this many frames (one second of play), and the last one.
constexpr uint32_t kReplayHashEvery = 51;
// The longest game a replay holds: ten hours of frames.
constexpr uint32_t kReplayMaxFrames = 51u * 3600u * 10u;
constexpr uint8_t kReplayVersion = 1;

enum class ReplayProgram : uint8_t { Sound = 0, Silent = 1 };  // zephalox, zephalox_silent

struct ReplayRun {
  uint16_t input = 0;  // key bits, kInputFocusLost, kInputClosed
  uint32_t frames = 0;
};
struct ReplayTyped {
  uint32_t frame = 0;  // 1 is the game's first frame
  std::string text;    // what typedKey gave that frame, in order, "" between
};

struct Replay {
  uint8_t mode = 0;  // GameMode: 1 campaign, 2 classic
  ReplayProgram program = ReplayProgram::Sound;
  uint32_t frames = 0;  // pumpEvents calls from the first frame to the last
  int32_t score = 0, lines = 0, level = 0;
  std::string state;  // the game's state at its first frame (replay_state.h)
  std::vector<ReplayRun> runs;
  std::vector<ReplayTyped> typed;
  std::vector<uint32_t> hashes;  // the page presented at frames 51, 102, ...
  uint32_t lastHash = 0;         // the page presented last
};

// The replay's bytes: "ZXRP", the version, mode and program, the summary, the state,
// the input runs, typed characters, page hashes and a checksum of all before it.
std::string encodeReplay(const Replay& r);
// Reads bytes into out; "" when they are a replay this version can play, else why not in
// a few words (not a replay, a later version, damaged, truncated).
std::string decodeReplay(std::string_view bytes, Replay& out);
// The hash kept of a presented 640x480 RGB565 page.
uint32_t pageHash(const uint16_t* pixels, int pitchBytes);
// FNV-1a of bytes, 32 bits: the checksum that ends a replay.
uint32_t replayChecksum(std::string_view bytes);
