/*
 * Each device call appends one SoundCall to a shared list, which plays and effectsInFrame later
 * filter in call order. Successful loads also keep their path, so play can turn a handle back into
 * a path and then an effect number.
 */
#include "tests/support/recording_sound.h"

#include <cstdio>

namespace {
// "mp3/4.mp3" -> 4; anything else -> -1.
int effectOfPath(const std::string& path) {
  int n = -1;
  char tail = 0;
  // sscanf reports only how many conversions matched, so the final 3 is read as a character:
  // "mp3/4.mp4" also gives 2, and the tail check rejects it.
  if (std::sscanf(path.c_str(), "mp3/%d.mp%c", &n, &tail) == 2 && tail == '3') return n;
  return -1;
}
}  // namespace

bool RecordingSound::init(int rate, int channels) {
  calls.push_back({SoundCall::Init, now(), rate, channels, "", -1});
  return initSucceeds;
}

int RecordingSound::loadSample(const std::string& path) {
  calls.push_back({SoundCall::Load, now(), 0, 0, path, -1});
  // A missing file is still recorded but uses up no handle: if the first load fails, the next
  // success gets 100.
  if (missingFiles.count(path) != 0) return -1;
  loaded.push_back(path);
  // Handles start at 100 so a test cannot mistake an effect number for a handle.
  return 100 + static_cast<int>(loaded.size()) - 1;
}

void RecordingSound::play(int handle) {
  int effect = -1;
  int index = handle - 100;
  // A failed load's -1 gives index -101, so the play is recorded with effect -1. clear() keeps the
  // loaded paths, so older handles still resolve.
  if (index >= 0 && index < static_cast<int>(loaded.size())) effect = effectOfPath(loaded[index]);
  calls.push_back({SoundCall::Play, now(), handle, 0, "", effect});
}

void RecordingSound::setMasterVolume(int volume) { calls.push_back({SoundCall::Master, now(), volume, 0, "", -1}); }

void RecordingSound::setChannelVolume(int channel, int volume) {
  calls.push_back({SoundCall::Channel, now(), channel, volume, "", -1});
}

std::vector<EffectPlay> RecordingSound::plays() const {
  std::vector<EffectPlay> out;
  for (const SoundCall& c : calls) {
    if (c.kind == SoundCall::Play) out.push_back({c.frame, c.effect});
  }
  return out;
}

std::vector<int> RecordingSound::effectsInFrame(int f) const {
  std::vector<int> out;
  for (const SoundCall& c : calls) {
    if (c.kind == SoundCall::Play && c.frame == f) out.push_back(c.effect);
  }
  return out;
}

std::string describe(const SoundCall& c) {
  // Indexed by Kind, so the order must match the enum.
  static const char* names[] = {"init", "load", "play", "master", "channel"};
  // Appended piece by piece: GCC 12 warns (-Wrestrict, wrongly) on chained string sums here.
  std::string s = "@";
  s += std::to_string(c.frame);
  s += ' ';
  s += names[c.kind];
  s += '(';
  switch (c.kind) {
    case SoundCall::Init: s += std::to_string(c.a) + ", " + std::to_string(c.b); break;
    case SoundCall::Load: s += c.path; break;
    // For example "@12 play(103 = effect 4)".
    case SoundCall::Play: s += std::to_string(c.a) + " = effect " + std::to_string(c.effect); break;
    case SoundCall::Master: s += std::to_string(c.a); break;
    case SoundCall::Channel: s += std::to_string(c.a) + ", " + std::to_string(c.b); break;
  }
  return s + ")";
}

std::string describe(const std::vector<EffectPlay>& plays) {
  std::string s;
  for (const EffectPlay& p : plays) {
    s += '@';
    s += std::to_string(p.frame);
    s += ':';
    s += std::to_string(p.effect);
    s += ' ';
  }
  // Entries keep their trailing space, as in "@3:4 @5:1 ".
  return s.empty() ? "(none)" : s;
}
