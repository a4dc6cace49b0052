#include "frontend/score_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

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

bool saveScoreTable(Game& g, const std::string& path, int n) {
  const int count = 2 * n;
  if (count < 1 || count > 20) return false;
  std::string bytes;
  for (int i = 1; i <= count; ++i) {
    bytes += g.scoreTable[i];
    bytes += "\r\n";
  }

  // Written beside the old table and renamed over it, so a crash or a full disk leaves
  // either the old table or the new one, never half of one.
  const std::string temp = path + ".tmp-" + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable; a failure here no longer risks the table.
  std::string dir = ".";
  if (size_t slash = path.rfind('/'); slash != std::string::npos) dir = slash == 0 ? "/" : path.substr(0, slash);
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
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
      case 'H': case 'h': base = 16; break;
      case 'O': case 'o': base = 8; break;
      case 'B': case 'b': base = 2; break;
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
  d = std::nearbyint(d);                             // halves to even
  if (!(d < 2147483647.0)) return INT32_MAX;
  if (!(d > -2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(d);
}

std::string scoreText(int32_t value) { return std::to_string(value); }
