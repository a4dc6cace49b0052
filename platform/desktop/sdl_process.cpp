// SdlHost's side of the process: a closed terminal (SIGHUP), the program's folder, the
// environment, the memory given back after the start (files and folders: PosixFileStore).
#include "platform/desktop/sdl_host.h"

#include <SDL.h>
#include <signal.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/desktop/sdl_host_parts.h"

namespace {

// A closed terminal (SIGHUP) asks the game to quit, as SIGTERM does through SDL: the
// frame in progress, a save included, finishes and the program ends with status 0. A
// signal handler can only leave a flag, so this one is process-wide.
volatile std::sig_atomic_t hangUpSeen = 0;
void onHangUp(int) { hangUpSeen = 1; }

}  // namespace

void catchHangUp() {
  struct sigaction now {};
  // Left alone when someone chose otherwise (nohup ignores it).
  if (sigaction(SIGHUP, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) return;
  struct sigaction mine {};
  mine.sa_handler = onHangUp;
  mine.sa_flags = SA_RESTART;
  sigemptyset(&mine.sa_mask);
  sigaction(SIGHUP, &mine, nullptr);
}

bool hangUpArrived() { return hangUpSeen != 0; }

void SdlHost::startUpDone() {
#if defined(__GLIBC__)
  // The artwork build frees as much as it keeps; glibc holds on to it unless asked.
  malloc_trim(0);
#endif
}

// ---- Files and folders ----------------------------------------------------------------

std::string SdlHost::programFolder() const {
  char* base = SDL_GetBasePath();  // with a trailing slash
  if (!base) return "";
  std::string folder = base;
  SDL_free(base);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string SdlHost::environmentValue(const std::string& name) const {
  const char* v = std::getenv(name.c_str());
  return v ? v : "";
}
