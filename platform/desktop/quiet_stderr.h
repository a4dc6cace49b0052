// Part of the host seam: while a QuietStderr lives, whatever the libraries beneath the game
// write to stderr (ALSA's complaints about a missing sound card, the Wayland probe's about
// a missing runtime folder) goes nowhere, so the program's own one-line messages are all a
// player sees. Only the start-ups of the window and of the sound device are wrapped.
// With ZEPHALOX_DEBUG=1 in the environment it lets everything through.
#pragma once

class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved = -1;  // the real stderr while hushed
};
