#include "platform/posix_file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put == 0) errno = ENOSPC;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

// What a file's name leads to, as both the reader and a replace see it.
struct FileSpot {
  // Read from the file open here (-1: it reads as empty).
  int fd = -1;
  // Not empty: a replace must not write here, for this reason (the player's words).
  std::string refusal;
  // A symbolic link a replace writes through: the real file's folder and name.
  bool throughLink = false;
  std::string targetDir, targetFile;
  FileSpot() = default;
  FileSpot(const FileSpot&) = delete;
  FileSpot& operator=(const FileSpot&) = delete;
  ~FileSpot() {
    if (fd >= 0) ::close(fd);
  }
};

std::string errorText(int error) { return std::strerror(error); }

// Opens a file for reading that is to be a regular file: non-blocking, so a FIFO that
// takes its place meanwhile cannot stall the game, and never becoming a terminal.
int openPlain(int dirFd, const char* name, int extraFlags) {
  const int fd = ::openat(dirFd, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extraFlags);
  struct stat st {};
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A file that is a symbolic link (players keep score tables in a synced folder and link
// them): read when it leads to a regular file; written through when the link and the
// file are both the player's, else a replace is refused. path reaches the link from the
// working directory.
void inspectLink(int dirFd, const std::string& path, const std::string& name, FileSpot& spot) {
  std::string shown(4096, '\0');
  const ssize_t len = ::readlinkat(dirFd, name.c_str(), shown.data(), shown.size());
  shown.resize(len > 0 ? static_cast<size_t>(len) : 0);
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) {
    spot.refusal = errno == ENOENT ? "it is a link to " + shown + ", which is not there"
                                   : "it is a link that cannot be followed (" + errorText(errno) + ")";
    return;
  }
  const std::string target = real;
  std::free(real);
  struct stat link {};
  struct stat file {};
  if (::stat(target.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) {
    spot.refusal = "it is a link to " + shown + ", which is not a plain file";
    return;
  }
  spot.fd = openPlain(AT_FDCWD, target.c_str(), 0);
  if (spot.fd < 0) {
    spot.refusal = "it is a link to " + shown + ", which cannot be read (" + errorText(errno) + ")";
    return;
  }
  if (::fstatat(dirFd, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 || link.st_uid != ::geteuid() ||
      file.st_uid != ::geteuid()) {
    spot.refusal = "it is a link to " + shown + ", and " + (link.st_uid != ::geteuid() ? "the link" : "that file") +
                   " belongs to someone else";
    return;
  }
  const size_t slash = target.rfind('/');  // realpath's answer is absolute
  spot.throughLink = true;
  spot.targetDir = slash == 0 ? "/" : target.substr(0, slash);
  spot.targetFile = target.substr(slash + 1);
}

// What lies at `name` in the folder dirFd (AT_FDCWD for the working directory), which
// path reaches from the working directory. A missing file reads empty and may be made;
// a regular file is read, or when it cannot be read (its permissions, another user's
// file) reads empty and is never replaced; a link is followed as inspectLink says;
// anything else (a FIFO, a device, a folder) is never opened, reads empty, and a save
// replaces it with a regular file where it can.
void inspectFile(int dirFd, const std::string& path, const std::string& name, FileSpot& spot) {
  struct stat st {};
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) spot.refusal = "it cannot be looked at (" + errorText(errno) + ")";
    return;
  }
  if (S_ISLNK(st.st_mode)) return inspectLink(dirFd, path, name, spot);
  if (!S_ISREG(st.st_mode)) return;
  spot.fd = openPlain(dirFd, name.c_str(), O_NOFOLLOW);
  if (spot.fd < 0 && errno != ENOENT)
    spot.refusal = "it cannot be read (" + errorText(errno) + "), so it is left as it is";
}

// Up to limit bytes from the spot's file ("" when nothing could be opened).
std::string readSpot(const FileSpot& spot, size_t limit) {
  std::string bytes;
  if (spot.fd < 0) return bytes;
  char buf[8192];
  while (bytes.size() < limit) {
    const ssize_t got = ::read(spot.fd, buf, std::min(sizeof buf, limit - bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // a read error counts as the end
    bytes.append(buf, static_cast<size_t>(got));
  }
  return bytes;
}

// A replace's temporary file: the file's name, ".tmp-zx" and ten letters or digits. The
// "zx" and the length keep a player's own "….tmp-backup" or "….tmp-2024" out of it.
constexpr std::string_view kTempInfix = ".tmp-zx";
constexpr size_t kTempRandomChars = 10;
constexpr std::string_view kTempAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// A temporary file younger than this may still be some save's, whatever else it looks like.
constexpr time_t kStaleTempSeconds = 60;

bool isTempChar(char c) { return kTempAlphabet.find(c) != std::string_view::npos; }

// Exactly a temporary file of ours for `file`.
bool isOurTempName(std::string_view name, std::string_view file) {
  if (name.size() != file.size() + kTempInfix.size() + kTempRandomChars || name.substr(0, file.size()) != file ||
      name.substr(file.size(), kTempInfix.size()) != kTempInfix)
    return false;
  const std::string_view tail = name.substr(file.size() + kTempInfix.size());
  return std::all_of(tail.begin(), tail.end(), isTempChar);
}

// Removes temporaries left for `file` by saves that were killed part-way. Runs under the
// folder's lock, so no save of this version is under way; only plain files of our exact
// name pattern, with a single link, that we own, untouched for a minute and whose lock no
// save holds (a live save keeps its temporary locked until the rename) are removed.
// unlinkat never follows a symlink, and symlinks are left alone anyway.
void removeStaleTemps(int dirFd, std::string_view file) {
  const int listFd = ::dup(dirFd);
  if (listFd < 0) return;
  DIR* dir = ::fdopendir(listFd);
  if (!dir) {
    ::close(listFd);
    return;
  }
  const time_t now = ::time(nullptr);
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (!isOurTempName(name, file)) continue;
    struct stat before {};
    if (::fstatat(dirFd, e->d_name, &before, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(before.st_mode) ||
        before.st_nlink != 1 || before.st_uid != ::geteuid() || now - before.st_mtime < kStaleTempSeconds)
      continue;
    const int fd = ::openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && opened.st_dev == before.st_dev && opened.st_ino == before.st_ino &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlinkat(dirFd, e->d_name, 0);
    ::close(fd);
  }
  ::closedir(dir);
}

uint64_t osRandom() {
  uint64_t bits = 0;
  // getentropy: Linux and the browser build both have it.
  if (::getentropy(&bits, sizeof bits) != 0) {
    // No entropy source: the name need only be hard to guess, and
    // O_EXCL keeps it safe even when it is not.
    bits = static_cast<uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull ^
           static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  return bits;
}

// The folder of a file's path and the file's name in it.
struct FilePlace {
  std::string dir, file;
};
FilePlace placeOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// How long a save waits for another one's lock on the folder: a save takes milliseconds,
// so a lock held longer belongs to something stuck, and the game must not freeze on it.
constexpr int kLockWaitMs = 1500;

// A folder open and locked against every other replace of a file there (in this process
// or another) for as long as this lives: the stale-temporary cleanup, the re-read and the
// write with its rename happen as one step. The lock is waited for kLockWaitMs at most.
class FolderLock {
 public:
  explicit FolderLock(const std::string& dir) : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) {
      error_ = errno;
      return;
    }
    for (int waited = 0;;) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
      if (errno == EINTR) continue;
      // A folder that cannot be locked (some network file systems) is saved to as before.
      if (errno != EWOULDBLOCK) return;
      if (waited >= kLockWaitMs) {
        busy_ = true;
        return;
      }
      ::usleep(1000);  // a signal cutting it short only shortens the wait
      ++waited;
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  int fd() const { return fd_; }
  // Why this folder cannot be saved in, "" when it can.
  std::string trouble() const {
    if (fd_ < 0) return errorText(error_);
    return busy_ ? "the score folder is busy" : "";
  }

 private:
  int fd_;
  int error_ = 0;
  bool busy_ = false;
};

// Writes bytes as `file` in the locked folder dirFd: beside the old file under a name
// nobody can guess or plant beforehand, then renamed over it, so a crash or a full disk
// leaves either the old file or the new one. 0 on success, else the errno.
int replaceAt(int dirFd, const std::string& file, const std::string& bytes,
              const std::function<uint64_t()>& random) {
  removeStaleTemps(dirFd, file);

  // The new file keeps the old one's permissions; a new file gets the usual ones.
  struct stat old {};
  const bool replacing = ::fstatat(dirFd, file.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);

  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = tempFileName(file, random());
    fd = ::openat(dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                  replacing ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return errno;
  // Held until the rename: older versions of the game, which take no folder lock, then
  // never take it for a stale one.
  ::flock(fd, LOCK_EX);
  bool ok = (!replacing || ::fchmod(fd, old.st_mode & 07777) == 0) && writeAll(fd, bytes) && ::fsync(fd) == 0 &&
            ::renameat(dirFd, temp.c_str(), dirFd, file.c_str()) == 0;
  const int error = errno;
  if (!ok) ::unlinkat(dirFd, temp.c_str(), 0);
  ::close(fd);
  if (!ok) return error;
  // Make the rename itself durable; a failure here no longer risks the file.
  ::fsync(dirFd);
  return 0;
}

// Writes bytes as the file of the spot found at `file` in the locked folder `lock`:
// into the folder itself, or for a link the player may write through, into its real
// file's folder (locked as well when that is another one). "" on success, else why not.
std::string saveAt(const FolderLock& lock, const std::string& file, const FileSpot& spot, const std::string& bytes,
                   const std::function<uint64_t()>& random) {
  if (!spot.refusal.empty()) return spot.refusal;
  if (!spot.throughLink) {
    const int error = replaceAt(lock.fd(), file, bytes, random);
    return error == 0 ? "" : errorText(error);
  }
  // The link's own folder is locked already: a second lock on it would wait for the first.
  struct stat here {};
  struct stat there {};
  const bool same = ::fstat(lock.fd(), &here) == 0 && ::stat(spot.targetDir.c_str(), &there) == 0 &&
                    here.st_dev == there.st_dev && here.st_ino == there.st_ino;
  if (same) {
    const int error = replaceAt(lock.fd(), spot.targetFile, bytes, random);
    return error == 0 ? "" : errorText(error);
  }
  FolderLock target(spot.targetDir);
  if (!target.trouble().empty()) return target.trouble();
  const int error = replaceAt(target.fd(), spot.targetFile, bytes, random);
  return error == 0 ? "" : errorText(error);
}

}  // namespace

std::string tempFileName(std::string_view file, uint64_t randomBits) {
  std::string name(file);
  name += kTempInfix;
  for (size_t i = 0; i < kTempRandomChars; ++i) {  // 62^10 names: 60 of the 64 bits
    name += kTempAlphabet[randomBits % kTempAlphabet.size()];
    randomBits /= kTempAlphabet.size();
  }
  return name;
}

std::string PosixFileStore::readFile(const std::string& path, size_t limit) {
  FileSpot spot;
  inspectFile(AT_FDCWD, path, path, spot);
  return readSpot(spot, limit);
}

std::string PosixFileStore::replaceFile(
    const std::string& path, size_t limit,
    const std::function<bool(const std::string& now, std::string& bytes)>& update,
    const std::function<uint64_t()>& random) {
  const FilePlace place = placeOf(path);
  FolderLock lock(place.dir);
  if (!lock.trouble().empty()) return lock.trouble();
  // What is on disk now, which another process may have changed since the caller last
  // read it: the update is made to that.
  FileSpot spot;
  inspectFile(lock.fd(), path, place.file, spot);
  std::string bytes;
  if (!update(readSpot(spot, limit), bytes)) return "";
  return saveAt(lock, place.file, spot, bytes, random ? random : osRandom);
}

bool PosixFileStore::fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string PosixFileStore::currentFolder() {
  std::vector<char> buf(4096);
  return ::getcwd(buf.data(), buf.size()) ? std::string(buf.data()) : std::string();
}

bool PosixFileStore::makePrivateFolder(const std::string& path, std::string& why) {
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
    // Said as it is: a folder others may only read (a root-owned 0755 one) is not open.
    why = (st.st_mode & 022) != 0 ? "it belongs to someone else and others may write in it"
                                  : "it belongs to someone else";
    return false;
  }
  if (::chmod(path.c_str(), 0700) != 0) {
    why = std::string("cannot make it private: ") + std::strerror(errno);
    return false;
  }
  return true;
}

bool PosixFileStore::changeFolder(const std::string& path) { return ::chdir(path.c_str()) == 0; }
