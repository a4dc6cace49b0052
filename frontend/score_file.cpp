#include "frontend/score_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
  while (isBlank(src.peek())) src.advance();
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

void loadScoreTable(Game& g, const std::string& path, int n) {
  const int count = 2 * n;
  if (count < 1 || count > 20) return;
  // Non-blocking open so a FIFO left in the file's place cannot stall the game; only a
  // regular file is read, anything else reads like a missing one.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) {
    for (int i = 1; i <= count; ++i) g.scoreTable[i].clear();
    return;
  }
  ByteSource src(fd);
  readFields(src, count, g.scoreTable.data());
  ::close(fd);
}

namespace {

constexpr std::string_view kTempInfix = ".tmp-";
constexpr size_t kTempRandomChars = 6;
constexpr std::string_view kTempAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool isTempChar(char c) { return kTempAlphabet.find(c) != std::string_view::npos; }

// A temporary file of ours for `file`: `file`.tmp- and six letters or digits, or the
// `file`.tmp-<pid> that earlier versions of the game used (and could leave behind).
bool isOurTempName(std::string_view name, std::string_view file) {
  if (name.size() <= file.size() + kTempInfix.size() || name.substr(0, file.size()) != file ||
      name.substr(file.size(), kTempInfix.size()) != kTempInfix)
    return false;
  const std::string_view tail = name.substr(file.size() + kTempInfix.size());
  const bool allDigits = tail.size() <= 10 && tail.find_first_not_of("0123456789") == std::string_view::npos;
  const bool ours = tail.size() == kTempRandomChars && std::all_of(tail.begin(), tail.end(), isTempChar);
  return allDigits || ours;
}

// Removes temporaries left for `file` by saves that were killed part-way. Only plain
// files with a single link that we own are touched, and only when no save holds their
// lock (a live save keeps its temporary locked until the rename); unlinkat never
// follows a symlink, and symlinks are left alone anyway.
void removeStaleTemps(int dirFd, std::string_view file) {
  const int listFd = ::dup(dirFd);
  if (listFd < 0) return;
  DIR* dir = ::fdopendir(listFd);
  if (!dir) {
    ::close(listFd);
    return;
  }
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (!isOurTempName(name, file)) continue;
    struct stat before {};
    if (::fstatat(dirFd, e->d_name, &before, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(before.st_mode) ||
        before.st_nlink != 1 || before.st_uid != ::geteuid())
      continue;
    const int fd = ::openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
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

bool failSave(const Game& g, const std::string& path, int error) {
  std::fprintf(stderr, "%scould not save %s: %s\n", messagePrefix(g).c_str(), path.c_str(), std::strerror(error));
  return false;
}

}  // namespace

std::string scoreTempName(std::string_view file, uint64_t randomBits) {
  std::string name(file);
  name += kTempInfix;
  for (size_t i = 0; i < kTempRandomChars; ++i) {
    name += kTempAlphabet[randomBits % kTempAlphabet.size()];
    randomBits /= kTempAlphabet.size();
  }
  return name;
}

bool saveScoreTable(Game& g, const std::string& path, int n) { return saveScoreTable(g, path, n, osRandom); }

bool saveScoreTable(Game& g, const std::string& path, int n, const std::function<uint64_t()>& random) {
  const int count = 2 * n;
  if (count < 1 || count > 20) return false;
  std::string bytes;
  for (int i = 1; i <= count; ++i) appendField(bytes, g.scoreTable[i]);

  const size_t slash = path.rfind('/');
  const std::string dirPath = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const int dirFd = ::open(dirPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return failSave(g, path, errno);
  removeStaleTemps(dirFd, file);

  // The new table keeps the old file's permissions; a new file gets the usual ones.
  struct stat old {};
  const bool replacing = ::fstatat(dirFd, file.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);

  // Written beside the old table under a name nobody can guess or plant beforehand, then
  // renamed over it: a crash or a full disk leaves either the old table or the new one.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = scoreTempName(file, random());
    fd =
        ::openat(dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, replacing ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int error = errno;
    ::close(dirFd);
    return failSave(g, path, error);
  }
  // Held until the rename, so a save running beside us never takes it for a stale one.
  ::flock(fd, LOCK_EX);
  bool ok = (!replacing || ::fchmod(fd, old.st_mode & 07777) == 0) && writeAll(fd, bytes) && ::fsync(fd) == 0 &&
            ::renameat(dirFd, temp.c_str(), dirFd, file.c_str()) == 0;
  const int error = errno;
  if (!ok) ::unlinkat(dirFd, temp.c_str(), 0);
  ::close(fd);
  // Make the rename itself durable; a failure here no longer risks the table.
  if (ok) ::fsync(dirFd);
  ::close(dirFd);
  if (!ok) return failSave(g, path, error);
  g.host.fileSaved();
  return true;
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
