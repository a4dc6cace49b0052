#include "frontend/score_file.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <cstdlib>

#include "core/file_places.h"

namespace {

constexpr size_t kMaxFieldChars = 4096;

// The bytes the field reader pulls from, one at a time.
class ByteSource {
 public:
  explicit ByteSource(std::string_view bytes) : mem_(bytes) {}

  // The next byte, or -1 at the end.
  int peek() const { return pos_ < mem_.size() ? static_cast<unsigned char>(mem_[pos_]) : -1; }
  void advance() { ++pos_; }

 private:
  std::string_view mem_;
  size_t pos_ = 0;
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

}  // namespace

void parseScoreFields(std::string_view bytes, int count, std::string* out) {
  ByteSource src(bytes);
  readFields(src, count, out);
}

// Beyond this no table the game or a player writes has fields: 20 fields of at most 4096
// characters, each after at most 4096 blanks. (Only blanks after a closing quote are
// skipped without a bound; past this they read as the end of the file.)
constexpr size_t kMaxTableBytes = size_t{1} << 20;

void loadScoreTable(Game& g, const std::string& path, int n) {
  const int count = 2 * n;
  if (count < 1 || count > 20) return;
  parseScoreFields(g.host.fileStore().readFile(path, kMaxTableBytes), count, g.scoreTable.data());
}

namespace {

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

// "could not save <file> in <folder>: <why>", the folder as the player would find it.
bool failSave(const Game& g, const std::string& path, const std::string& why) {
  const size_t slash = path.rfind('/');
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string here = g.host.currentFolder();
  if (folder.front() != '/' && !here.empty()) folder = folder == "." ? here : here + "/" + folder;
  if (folder == ".") folder = "the working directory";
  g.host.showWarning(oneLine(messagePrefix(g) + "could not save " + file + " in " + folder + ": " + why));
  return false;
}

std::string tableBytes(const std::string* table, int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) appendField(bytes, table[i]);
  return bytes;
}

}  // namespace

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

bool saveScoreTable(Game& g, const std::string& path, int n) { return saveScoreTable(g, path, n, {}); }

bool saveScoreTable(Game& g, const std::string& path, int n, const std::function<uint64_t()>& random) {
  const int count = 2 * n;
  if (count < 1 || count > 20) return false;
  const std::string bytes = tableBytes(g.scoreTable.data(), count);
  g.host.beginFileUpdate(path);
  const std::string why = g.host.fileStore().replaceFile(
      path, kMaxTableBytes,
      [&bytes](const std::string&, std::string& out) {
        out = bytes;
        return true;
      },
      random);
  g.host.endFileUpdate(path, why.empty());
  return why.empty() || failSave(g, path, why);
}

bool recordScoreRow(Game& g, const std::string& path, int n, const std::string& name, int32_t score) {
  return recordScoreRow(g, path, n, name, score, {});
}

bool recordScoreRow(Game& g, const std::string& path, int n, const std::string& name, int32_t score,
                    const std::function<uint64_t()>& random) {
  const int count = 2 * n;
  if (count < 1 || count > 20) return false;
  std::array<std::string, 21> table = g.scoreTable;
  bool placed = false;
  g.host.beginFileUpdate(path);
  // The table as it is on disk now, which another copy of the game may have changed since
  // this one loaded it for the game over: the new row goes into that.
  const std::string why = g.host.fileStore().replaceFile(
      path, kMaxTableBytes,
      [&](const std::string& now, std::string& out) {
        parseScoreFields(now, count, table.data());
        placed = placeScoreRow(table, n, name, score) > 0;
        if (placed) out = tableBytes(table.data(), count);
        return placed;
      },
      random);
  g.host.endFileUpdate(path, placed && why.empty());
  // The screens after this one show the table as it now stands; after a failed save they
  // keep the one they had.
  if (why.empty()) g.scoreTable = table;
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
  std::string number(text.substr(0, len));
  // The point in the file is always '.'; strtod reads the locale's (only a program that set
  // a locale has another).
  const std::string point = std::localeconv()->decimal_point;
  if (point != ".") {
    const size_t at = number.find('.');
    if (at != std::string::npos) number.replace(at, 1, point);
  }
  double d = std::strtod(number.c_str(), nullptr);
  // Huge exponents give +-inf, tiny ones 0: both are held below.
  d = std::nearbyint(d);  // halves to even
  if (!(d < 2147483647.0)) return INT32_MAX;
  if (!(d > -2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(d);
}

std::string scoreText(int32_t value) { return std::to_string(value); }
