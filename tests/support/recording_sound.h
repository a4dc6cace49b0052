// A sound device for tests: it plays nothing and lists every call with the frame it
// came in. The frame is the scripted host's frame number when a host is attached,
// else the counter the test sets.
#pragma once
#include <set>
#include <string>
#include <vector>
#include "frontend/sound_device.h"
#include "platform/scripted/scripted_host.h"

struct SoundCall {
  enum Kind { Init, Load, Play, Master, Channel };
  Kind kind = Init;
  int frame = 0;
  int a = 0;         // Init: rate; Play: handle; Master: volume; Channel: channel
  int b = 0;         // Init: channels; Channel: volume
  std::string path;  // Load: the file asked for
  int effect = -1;   // Play: the effect number of the file behind the handle, -1 if none
  bool operator==(const SoundCall&) const = default;
};

// One played effect and the frame it started in.
struct EffectPlay {
  int frame = 0;
  int effect = -1;
  bool operator==(const EffectPlay&) const = default;
};

class RecordingSound : public SoundDevice {
 public:
  // Knobs.
  bool initSucceeds = true;
  std::set<std::string> missingFiles;  // loading these returns -1
  const ScriptedHost* host = nullptr;  // frame source; without it `frame` is used
  int frame = 0;

  std::vector<SoundCall> calls;

  bool init(int rate, int channels) override;
  int loadSample(const std::string& path) override;
  void play(int handle) override;
  void setMasterVolume(int volume) override;
  void setChannelVolume(int channel, int volume) override;

  // The effects started, in order, with their frames.
  std::vector<EffectPlay> plays() const;
  // The effects started in one frame, in order.
  std::vector<int> effectsInFrame(int frame) const;
  // Forgets the calls so far (e.g. the start-up).
  void clear() { calls.clear(); }

 private:
  int now() const { return host != nullptr ? host->frame() : frame; }
  std::vector<std::string> loaded;  // handle -> path
};

// Readable dumps for failure messages.
std::string describe(const SoundCall& c);
std::string describe(const std::vector<EffectPlay>& plays);
