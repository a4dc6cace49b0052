/*
 * Runs the program from its command line, either a normal game behind a recording host or a replay
 * file played back. A replay is decoded, then played with nothing shown while its pages, length
 * and result are compared with the recorded ones. Verifying ends there with a result line;
 * watching goes on to a second playback in the window if the first one matched. Each playback
 * takes a new host and a new game, as a host's place in the replay only moves forward.
 */
#include "frontend/replay_run.h"

#include "core/file_places.h"
#include "core/game_frame.h"
#include "core/startup.h"
#include "frontend/replay_host.h"
#include "frontend/replay_state.h"

namespace {

constexpr size_t kMaxReplayFile = 4u << 20;

std::string programName(bool silent) { return silent ? "zephalox_silent" : "zephalox"; }

// Reads and decodes path; "" when it is a replay to play, else the player's line.
std::string readReplay(Host& host, bool silent, const std::string& path, Replay& replay) {
  // One byte over the limit is asked for, so a file of exactly 4 MB can be told from a larger one.
  const std::string bytes = host.fileStore().readFile(path, kMaxReplayFile + 1);
  const std::string sign = programName(silent) + ": ";
  if (bytes.empty()) return sign + "cannot read the replay " + path;
  if (bytes.size() > kMaxReplayFile) return sign + path + " is not a replay (too large)";
  const std::string why = decodeReplay(bytes, replay);
  if (!why.empty()) return sign + "cannot play " + path + ": " + why;
  return "";
}

const char* modeName(uint8_t mode) {
  return mode == static_cast<uint8_t>(GameMode::Classic) ? "classic" : "campaign";
}

}  // namespace

ReplayOutcome playReplay(Game& g, const Replay& replay, std::string& why) {
  ReplayOutcome out;
  if (!startUp(g)) {
    why = "cannot start";
    return out;
  }
  // A failed restore leaves g's state as it was. The mode stands both in the replay's header and
  // in its state, and the two must agree.
  if (!restoreGameState(g, replay.state) || static_cast<uint8_t>(g.gs.gameMode) != replay.mode) {
    why = "damaged (its state)";
    return out;
  }
  // The recording program's banner places, whichever program plays it.
  g.silentBuild = replay.program == ReplayProgram::Silent;
  playUntilDecided(g);
  auto& host = static_cast<PlaybackHost&>(g.host);
  // Asking for a frame past the end leaves the host's counter one higher, 501 for a 500-frame
  // replay. The reported count is capped at 500, but the uncapped one fails the match below.
  out.frames = host.frame() > replay.frames ? replay.frames : host.frame();
  out.mismatch = host.firstMismatch();
  out.score = g.gs.score;
  out.lines = g.gs.linesTotal;
  out.level = g.gs.level;
  // The game must end on the replay's last frame, on its last page, with its result.
  const int shown = g.clock.presentedPage;
  uint32_t last = 0;
  if (shown == 0 || shown == 1)
    last = pageHash(reinterpret_cast<const uint16_t*>(g.screen.pages[shown].pixels.data()),
                    g.screen.pages[shown].pitch);
  // Hashes are kept every 51 frames, so a 130-frame game is checked at 51 and 102; lastHash covers
  // the page it ended on.
  out.matched = out.mismatch == 0 && host.frame() == replay.frames && last == replay.lastHash &&
                out.score == replay.score && out.lines == replay.lines && out.level == replay.level;
  return out;
}

std::string outcomeLine(const Replay& replay, const ReplayOutcome& o) {
  std::string line =
      std::string(modeName(replay.mode)) + " score " + std::to_string(o.score) + " lines " + std::to_string(o.lines);
  if (replay.mode == static_cast<uint8_t>(GameMode::Classic)) {
    line += " level " + std::to_string(o.level);
  } else {
    // Ships are one fewer than the level, held between 0 and kShipCount: level 4 gives 3.
    const int ships = o.level - 1 < 0 ? 0 : (o.level - 1 > kShipCount ? kShipCount : o.level - 1);
    line += " ships " + std::to_string(ships);
  }
  line += " frames " + std::to_string(o.frames);
  if (o.matched) return line + ": every page matched";
  if (o.mismatch > 0) return line + ": DOES NOT MATCH (page of frame " + std::to_string(o.mismatch) + " differs)";
  return line + ": DOES NOT MATCH (the game ended otherwise than it was recorded)";
}

CommandResult runCommandLine(Host& host, SoundDevice* sound, bool silent, const std::vector<std::string>& args) {
  if (args.empty()) {
    RecordingHost recorder(host, silent ? ReplayProgram::Silent : ReplayProgram::Sound);
    Game g(recorder);
    g.sound = sound;
    g.silentBuild = silent;
    // The recorder is both host and watcher, so the inputs it notes fall between the begin and end
    // it is told of.
    g.playWatcher = &recorder;
    return {runProgram(g), ""};
  }
  const std::string sign = programName(silent) + ": ";
  if (args.size() != 2 || (args[0] != "--replay" && args[0] != "--verify")) {
    host.showWarning(sign + "usage: " + programName(silent) + " [--replay FILE | --verify FILE]");
    return {2, ""};
  }
  const bool watch = args[0] == "--replay";
  Replay replay;
  const std::string bad = readReplay(host, silent, args[1], replay);
  if (!bad.empty()) {
    host.showWarning(bad);
    return {1, ""};
  }
  // Checked first without a window, so a replay that no longer matches is said so, never
  // shown wrong.
  std::string why;
  ReplayOutcome checked;
  {
    PlaybackHost playback(host, replay, false);
    Game g(playback);
    // Start-up runs with this program's own setting; playReplay then puts the recording program's
    // in its place.
    g.silentBuild = silent;
    checked = playReplay(g, replay, why);
  }
  if (!why.empty()) {
    host.showWarning(sign + "cannot play " + args[1] + ": " + why);
    return {1, ""};
  }
  if (!watch) return {checked.matched ? 0 : 1, outcomeLine(replay, checked)};
  if (!checked.matched) {
    host.showWarning(sign + "cannot play " + args[1] + ": it no longer matches this version of the game (" +
                     outcomeLine(replay, checked) + ")");
    return {1, ""};
  }
  PlaybackHost playback(host, replay, true);
  Game g(playback);
  g.sound = sound;
  g.silentBuild = silent;
  const ReplayOutcome shown = playReplay(g, replay, why);
  if (!why.empty()) return {1, ""};
  // Ending early with Esc leaves the outcome unmatched, yet counts as success.
  return {shown.matched || playback.endedByViewer() ? 0 : 1, ""};
}
