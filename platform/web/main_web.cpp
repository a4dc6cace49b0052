// zephalox in a web page: the browser's host and Web Audio, with the score files in a
// folder of the browser's storage. Every game is recorded; a link's replay plays first.
#include <emscripten.h>
#include <unistd.h>

#include <cstdio>

#include "core/startup.h"
#include "frontend/replay_format.h"
#include "frontend/replay_host.h"
#include "frontend/replay_run.h"
#include "platform/web/sound_web.h"
#include "platform/web/web_host.h"

// A line about a link's replay, on the page above the game.
EM_JS(void, zxReplayNote, (const char* line), {
  if (window.zxNotes) window.zxNotes.show('replay-note', UTF8ToString(line));
});

namespace {
// The working directory: the score files live here, kept by the browser.
constexpr const char* kStorageFolder = "/scores";
// Where the page puts the replay a link carries (#replay=...), before the game starts.
constexpr const char* kSharedReplay = "/shared.zxreplay";

// Plays the replay the page was opened with, once, checked first without a picture so a
// replay that no longer matches is never shown; "" when there was none or it played,
// else the line for the page.
std::string watchShared(WebHost& host, SoundDevice* sound) {
  const std::string bytes = host.fileStore().readFile(kSharedReplay, (4u << 20) + 1);
  if (bytes.empty()) return "";
  ::unlink(kSharedReplay);
  Replay replay;
  std::string why = decodeReplay(bytes, replay);
  if (!why.empty()) return "This link's replay cannot be played: it is " + why + ".";
  ReplayOutcome checked;
  {
    PlaybackHost playback(host, replay, false);
    Game g(playback);
    checked = playReplay(g, replay, why);
  }
  if (!why.empty()) return "This link's replay cannot be played: " + why + ".";
  if (!checked.matched)
    return "This link's replay no longer plays as it was recorded (" + outcomeLine(replay, checked) + ").";
  PlaybackHost playback(host, replay, true);
  Game g(playback);
  g.sound = sound;
  playReplay(g, replay, why);
  return "";
}
}  // namespace

int main() {
  WebHost host;
  host.loadControls();
  std::unique_ptr<SoundDevice> sound = makeWebAudioDevice();
  RecordingHost recorder(host, ReplayProgram::Sound);

  // What the browser kept is back in the folder before the game reads a score file.
  WebHost::openStorage(kStorageFolder);
  if (::chdir(WebHost::kProgramFolder) != 0) std::fprintf(stderr, "zephalox: no %s\n", WebHost::kProgramFolder);
  const std::string note = watchShared(host, sound.get());
  if (!note.empty()) zxReplayNote(note.c_str());
  // QUIT ends the game as on the desktop; the page then offers to play again, which
  // starts it afresh (a page has no program to start again, and an installed one no
  // reload button).
  for (;;) {
    Game g(recorder);
    g.sound = sound.get();
    g.playWatcher = &recorder;
    // Start-up reads the sheet and the effects beside the program; from then on the game
    // only touches its score files, in the storage folder.
    if (::chdir(WebHost::kProgramFolder) != 0) std::fprintf(stderr, "zephalox: no %s\n", WebHost::kProgramFolder);
    if (!startUp(g)) return 1;
    ::chdir(kStorageFolder);
    mainLoop(g);
    host.waitToPlayAgain();
  }
}
