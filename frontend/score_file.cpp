#include "frontend/score_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <locale.h>

#include "core/file_places.h"

namespace {

constexpr size_t kMaxFieldChars = 4096;

// A character source the field reader pulls from: either bytes already in memory or a
// file read in small chunks, so a huge file is never read further than the fields need.
class ByteSource {
 public:
  explicit ByteSource(std::string_view bytes) : mem_(bytes) {}
  explicit ByteSource(int fd) : fd_(fd) {}

  // The next byte, or -1 at the end (a read error counts as the end).
  int peek() {
    if (fd_ < 0) return pos_ < mem_.size() ? static_cast<unsigned char>(mem_[pos_]) : -1;
    if (pos_ == len_ && !refill()) return -1;
    return static_cast<unsigned char>(buf_[pos_]);
  }
  void advance() { ++pos_; }

 private:
  bool refill() {
    if (eof_) return false;
    for (;;) {
      ssize_t got = ::read(fd_, buf_, sizeof buf_);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        eof_ = true;
        return false;
      }
      len_ = static_cast<size_t>(got);
      pos_ = 0;
      return true;
    }
  }

  std::string_view mem_;
  int fd_ = -1;
  char buf_[8192];
  size_t len_ = 0;
  size_t pos_ = 0;
  bool eof_ = false;
};

bool isBlank(int c) { return c == ' ' || c == '\t'; }

// Consumes one line end (CR LF, CR or LF) if one is next; true when it did.
bool takeLineEnd(ByteSource& src) {
  int c = src.peek();
  if (c == '\n') {
    src.advance();
    return true;
  }
  if (c == '\r') {
    src.advance();
    if (src.peek() == '\n') src.advance();
    return true;
  }
  return false;
}

std::string readField(ByteSource& src) {
  std::string field;
  // Capped like a field, so a file of nothing but blanks is never read to its end.
  for (size_t skipped = 0; skipped < kMaxFieldChars && isBlank(src.peek()); ++skipped) src.advance();
  int c = src.peek();
  if (c == -1) return field;

  if (c == '"') {
    src.advance();
    for (;;) {
      c = src.peek();
      if (c == -1) return field;
      if (c == '"') {
        src.advance();
        break;
      }
      if (c == '\r' || c == '\n') {
        takeLineEnd(src);
        return field;
      }
      if (field.size() == kMaxFieldChars) return field;  // the rest is the next field
      field.push_back(static_cast<char>(c));
      src.advance();
    }
    while (isBlank(src.peek())) src.advance();
    if (src.peek() == ',') {
      src.advance();
    } else {
      takeLineEnd(src);
    }
    return field;
  }

  for (;;) {
    c = src.peek();
    if (c == -1) return field;
    if (c == ',') {
      src.advance();
      return field;
    }
    if (c == '\r' || c == '\n') {
      takeLineEnd(src);
      return field;
    }
    if (field.size() == kMaxFieldChars) return field;
    field.push_back(static_cast<char>(c));
    src.advance();
  }
}

void readFields(ByteSource& src, int count, std::string* out) {
  for (int i = 1; i <= count; ++i) out[i] = readField(src);
}

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

bool isDigit(std::string_view t, size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; }

// Length of the longest beginning of t that is a decimal number:
// [+-] (digits [. digits*] | . digits) [(e|E) [+-] digits]; 0 when there is none.
size_t decimalPrefix(std::string_view t) {
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t intDigits = 0, fracDigits = 0;
  while (isDigit(t, i)) ++i, ++intDigits;
  if (i < t.size() && t[i] == '.') {
    size_t j = i + 1;
    while (isDigit(t, j)) ++j, ++fracDigits;
    if (intDigits + fracDigits > 0) i = j;
  }
  if (intDigits + fracDigits == 0) return 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    if (isDigit(t, j)) {
      while (isDigit(t, j)) ++j;
      i = j;
    }
  }
  return i;
}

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

}  // namespace

void parseScoreFields(std::string_view bytes, int count, std::string* out) {
  ByteSource src(bytes);
  readFields(src, count, out);
}

namespace {

// What a table's name leads to, as both the reader and a save see it.
struct TableSpot {
  // Read from the file open here (-1: every field reads empty).
  int fd = -1;
  // Not empty: a save must not write here, for this reason (the player's words).
  std::string refusal;
  // A symbolic link a save writes through: the real file's folder and name.
  bool throughLink = false;
  std::string targetDir, targetFile;
  TableSpot() = default;
  TableSpot(const TableSpot&) = delete;
  TableSpot& operator=(const TableSpot&) = delete;
  ~TableSpot() {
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

// A table that is a symbolic link (players keep tables in a synced folder and link
// them): read when it leads to a regular file; written through when the link and the
// file are both the player's, else a save is refused. path reaches the link from the
// working directory.
void inspectLink(int dirFd, const std::string& path, const std::string& name, TableSpot& spot) {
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
void inspectTable(int dirFd, const std::string& path, const std::string& name, TableSpot& spot) {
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

// Reads a table's count fields into out[1..count] from the spot (every field empty when
// nothing could be opened).
void readTable(const TableSpot& spot, int count, std::string* out) {
  if (spot.fd < 0) {
    for (int i = 1; i <= count; ++i) out[i].clear();
    return;
  }
  ByteSource src(spot.fd);
  readFields(src, count, out);
}

}  // namespace

void loadScoreTable(Game& g, const std::string& path, int n) {
  const int count = 2 * n;
  if (count < 1 || count > 20) return;
  TableSpot spot;
  inspectTable(AT_FDCWD, path, path, spot);
  readTable(spot, count, g.scoreTable.data());
}

namespace {

// A save's temporary file: the table's name, ".tmp-zx" and ten letters or digits. The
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

// Whether the reader would return `field` itself when it stands unquoted on its line.
bool readsBackUnquoted(std::string_view field) {
  if (field.empty()) return true;
  if (field.front() == ' ' || field.front() == '\t' || field.front() == '"') return false;
  return field.find_first_of(",\r\n") == std::string_view::npos;
}

void appendField(std::string& bytes, std::string_view field) {
  if (readsBackUnquoted(field)) {
    bytes += field;
  } else {
    // Inside quotes only a quote or a line end would end the field early. The reader
    // never returns a field that needs quotes and holds one of those, nor does name
    // entry make one; should one appear, it loses those characters rather than
    // shifting every later row.
    bytes += '"';
    for (char c : field)
      if (c != '"' && c != '\r' && c != '\n') bytes += c;
    bytes += '"';
  }
  bytes += "\r\n";
}

// The folder of a table's path and the table's name in it.
struct TablePlace {
  std::string dir, file;
};
TablePlace placeOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// "could not save <file> in <folder>: <why>", the folder as the player would find it.
bool failSave(const Game& g, const std::string& path, const std::string& why) {
  const TablePlace place = placeOf(path);
  std::string folder = place.dir;
  const std::string here = g.host.currentFolder();
  if (folder.front() != '/' && !here.empty()) folder = place.dir == "." ? here : here + "/" + place.dir;
  if (folder == ".") folder = "the working directory";
  std::fprintf(stderr, "%s\n",
               oneLine(messagePrefix(g) + "could not save " + place.file + " in " + folder + ": " + why).c_str());
  return false;
}

// How long a save waits for another one's lock on the folder: a save takes milliseconds,
// so a lock held longer belongs to something stuck, and the game must not freeze on it.
constexpr int kLockWaitMs = 1500;

// A folder open and locked against every other save of a table there (in this process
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

std::string tableBytes(const std::string* table, int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) appendField(bytes, table[i]);
  return bytes;
}

// Writes bytes as `file` in the locked folder dirFd: beside the old table under a name
// nobody can guess or plant beforehand, then renamed over it, so a crash or a full disk
// leaves either the old table or the new one. 0 on success, else the errno.
int replaceTable(int dirFd, const std::string& file, const std::string& bytes,
                 const std::function<uint64_t()>& random) {
  removeStaleTemps(dirFd, file);

  // The new table keeps the old file's permissions; a new file gets the usual ones.
  struct stat old {};
  const bool replacing = ::fstatat(dirFd, file.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);

  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = scoreTempName(file, random());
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
  // Make the rename itself durable; a failure here no longer risks the table.
  ::fsync(dirFd);
  return 0;
}

// Writes bytes as the table of the spot found at `file` in the locked folder `lock`:
// into the folder itself, or for a link the player may write through, into its real
// file's folder (locked as well when that is another one). "" on success, else why not.
std::string saveAt(const FolderLock& lock, const std::string& file, const TableSpot& spot, const std::string& bytes,
                   const std::function<uint64_t()>& random) {
  if (!spot.refusal.empty()) return spot.refusal;
  if (!spot.throughLink) {
    const int error = replaceTable(lock.fd(), file, bytes, random);
    return error == 0 ? "" : errorText(error);
  }
  // The link's own folder is locked already: a second lock on it would wait for the first.
  struct stat here {};
  struct stat there {};
  const bool same = ::fstat(lock.fd(), &here) == 0 && ::stat(spot.targetDir.c_str(), &there) == 0 &&
                    here.st_dev == there.st_dev && here.st_ino == there.st_ino;
  if (same) {
    const int error = replaceTable(lock.fd(), spot.targetFile, bytes, random);
    return error == 0 ? "" : errorText(error);
  }
  FolderLock target(spot.targetDir);
  if (!target.trouble().empty()) return target.trouble();
  const int error = replaceTable(target.fd(), spot.targetFile, bytes, random);
  return error == 0 ? "" : errorText(error);
}

}  // namespace

std::string scoreTempName(std::string_view file, uint64_t randomBits) {
  std::string name(file);
  name += kTempInfix;
  for (size_t i = 0; i < kTempRandomChars; ++i) {  // 62^10 names: 60 of the 64 bits
    name += kTempAlphabet[randomBits % kTempAlphabet.size()];
    randomBits /= kTempAlphabet.size();
  }
  return name;
}

int placeScoreRow(std::array<std::string, 21>& table, int n, const std::string& name, int32_t score) {
  if (n < 1 || n > 10) return 0;
  std::array<int32_t, 11> rowScore{};  // 1..n
  for (int k = 1; k <= n; ++k) rowScore[k] = scoreValue(table[n + k]);
  if (score <= rowScore[n]) return 0;
  int p = 1;
  while (rowScore[p] >= score) ++p;  // ends by row n at the latest
  for (int k = n - 1; k >= p; --k) {
    table[k + 1] = table[k];
    rowScore[k + 1] = rowScore[k];
  }
  table[p] = name;
  rowScore[p] = score;
  for (int k = 1; k <= n; ++k) table[n + k] = scoreText(rowScore[k]);
  return p;
}

bool saveScoreTable(Game& g, const std::string& path, int n) { return saveScoreTable(g, path, n, osRandom); }

bool saveScoreTable(Game& g, const std::string& path, int n, const std::function<uint64_t()>& random) {
  const int count = 2 * n;
  if (count < 1 || count > 20) return false;
  const TablePlace place = placeOf(path);
  g.host.beginFileUpdate(path);
  std::string why;
  {
    FolderLock lock(place.dir);
    why = lock.trouble();
    if (why.empty()) {
      TableSpot spot;
      inspectTable(lock.fd(), path, place.file, spot);
      why = saveAt(lock, place.file, spot, tableBytes(g.scoreTable.data(), count), random);
    }
  }
  g.host.endFileUpdate(path, why.empty());
  return why.empty() || failSave(g, path, why);
}

bool recordScoreRow(Game& g, const std::string& path, int n, const std::string& name, int32_t score) {
  return recordScoreRow(g, path, n, name, score, osRandom);
}

bool recordScoreRow(Game& g, const std::string& path, int n, const std::string& name, int32_t score,
                    const std::function<uint64_t()>& random) {
  const int count = 2 * n;
  if (count < 1 || count > 20) return false;
  const TablePlace place = placeOf(path);
  g.host.beginFileUpdate(path);
  std::string why;
  bool wrote = false;
  {
    FolderLock lock(place.dir);
    why = lock.trouble();
    if (why.empty()) {
      // What is on disk now, which another copy of the game may have changed since this
      // one loaded it for the game over: the new row goes into that.
      TableSpot spot;
      inspectTable(lock.fd(), path, place.file, spot);
      std::array<std::string, 21> table = g.scoreTable;
      readTable(spot, count, table.data());
      if (placeScoreRow(table, n, name, score) > 0) {
        why = saveAt(lock, place.file, spot, tableBytes(table.data(), count), random);
        wrote = why.empty();
      }
      // The screens after this one show the table as it now stands; after a failed
      // save they keep the one they had.
      if (why.empty()) g.scoreTable = table;
    }
  }
  g.host.endFileUpdate(path, wrote);
  return why.empty() || failSave(g, path, why);
}

int32_t scoreValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  text.remove_prefix(i);

  if (text.size() >= 2 && text[0] == '&') {
    int base = 0;
    switch (text[1]) {
      case 'H':
      case 'h': base = 16; break;
      case 'O':
      case 'o': base = 8; break;
      case 'B':
      case 'b': base = 2; break;
      default: break;
    }
    if (base != 0) {
      uint32_t v = 0;  // unsigned: keeps the low 32 bits, never overflows
      for (size_t k = 2; k < text.size(); ++k) {
        int d = digitValue(text[k]);
        if (d >= base) break;
        v = v * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
      }
      return static_cast<int32_t>(v);
    }
  }

  size_t len = decimalPrefix(text);
  if (len == 0) return 0;
  const std::string number(text.substr(0, len));
  // The point is always '.', whatever locale the process runs in.
  static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t{});
  double d = cLocale ? strtod_l(number.c_str(), nullptr, cLocale) : std::strtod(number.c_str(), nullptr);
  // Huge exponents give +-inf, tiny ones 0: both are held below.
  d = std::nearbyint(d);  // halves to even
  if (!(d < 2147483647.0)) return INT32_MAX;
  if (!(d > -2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(d);
}

std::string scoreText(int32_t value) { return std::to_string(value); }
