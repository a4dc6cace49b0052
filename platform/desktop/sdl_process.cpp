// SdlHost's side of the process: a closed terminal (SIGHUP), the folders and files the
// game asks about, the environment, the memory given back after the start.
#include "platform/desktop/sdl_host.h"

#include <SDL.h>
#include <signal.h>
#include <sys/stat.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

bool SdlHost::fileExists(const std::string& path) const {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string SdlHost::currentFolder() const {
  std::vector<char> buf(4096);
  return ::getcwd(buf.data(), buf.size()) ? std::string(buf.data()) : std::string();
}

std::string SdlHost::environmentValue(const std::string& name) const {
  const char* v = std::getenv(name.c_str());
  return v ? v : "";
}

bool SdlHost::makePrivateFolder(const std::string& path, std::string& why) {
  // Each missing folder on the way, as mkdir -p -m 0700 would.
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      why = std::strerror(errno);
      return false;
    }
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    why = "not a folder";
    return false;
  }
  // A folder that was there already may let others in: ours is made private again,
  // anyone else's is not used.
  if ((st.st_mode & 077) == 0) return true;
  if (st.st_uid != ::geteuid()) {
    why = "it belongs to someone else and others may write in it";
    return false;
  }
  if (::chmod(path.c_str(), 0700) != 0) {
    why = std::string("cannot make it private: ") + std::strerror(errno);
    return false;
  }
  return true;
}

bool SdlHost::changeFolder(const std::string& path) { return ::chdir(path.c_str()) == 0; }
