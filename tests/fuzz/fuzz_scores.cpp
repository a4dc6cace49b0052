// Score-file bytes through the field reader in memory and through the real file reader
// (which refills 8 KiB at a time), then through the save: both readers agree, fields stay
// within their limit, scoreText round-trips through scoreValue, and for whatever table
// the reader returns, saving it and reading it back gives the same table, for both
// table sizes. No crash and no undefined behaviour along the way.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "frontend/score_file.h"
#include "platform/scripted/scripted_host.h"

namespace {

// A folder of this process's own, in memory when the machine has /dev/shm: every input
// is written, read and saved there.
struct Scratch {
  std::filesystem::path dir;
  Scratch() {
    std::string templ =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm/zephalox-fuzz-XXXXXX" : "/tmp/zephalox-fuzz-XXXXXX";
    if (!mkdtemp(templ.data())) std::abort();
    dir = templ;
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void writeFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put <= 0) std::abort();
    done += static_cast<size_t>(put);
  }
  ::close(fd);
}

// Loads `path` as a table of n rows and checks it holds `expected`[1..2n]; entries past
// 2n must keep the marker they were given.
void loadAndCheck(Game& g, const std::string& path, int n, const std::array<std::string, 21>& expected) {
  for (int k = 1; k <= 20; ++k) g.scoreTable[k] = k <= 2 * n ? "\x01stale" : "\x02kept";
  loadScoreTable(g, path, n);
  for (int k = 1; k <= 20; ++k)
    if (g.scoreTable[k] != (k <= 2 * n ? expected[k] : "\x02kept")) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scratch scratch;
  static ScriptedHost host;
  static Game g{host};
  static const std::string path = (scratch.dir / "score_file.dat").string();

  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::array<std::string, 21> fields;
  parseScoreFields(bytes, 20, fields.data());
  for (int k = 1; k <= 20; ++k) {
    if (fields[k].size() > 4096) std::abort();
    const int32_t v = scoreValue(fields[k]);
    if (scoreValue(scoreText(v)) != v) std::abort();
  }
  (void)scoreValue(bytes);  // the whole input as one text, however long

  // The first 2n fields are the same whatever n, as fields are read in order.
  for (const int n : {10, 4}) {
    writeFile(path, bytes);
    loadAndCheck(g, path, n, fields);  // the file reader agrees with the one in memory
    if (!saveScoreTable(g, path, n)) std::abort();
    loadAndCheck(g, path, n, fields);  // and the saved table reads back as itself
  }
  return 0;
}
