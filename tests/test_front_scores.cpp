// The score files: field reading, score texts, loading and the atomic save.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <ctime>
#include <iterator>
#include <vector>

#include "frontend/score_file.h"
#include "platform/posix_file_store.h"
#include "tests/support/front_fixture.h"

namespace {

std::vector<std::string> parse(const std::string& bytes, int count) {
  std::array<std::string, 21> out;
  out.fill("stale");
  parseScoreFields(bytes, count, out.data());
  return std::vector<std::string>(out.begin() + 1, out.begin() + 1 + count);
}

std::vector<std::string> entries(const Game& g, int from, int to) {
  return std::vector<std::string>(g.scoreTable.begin() + from, g.scoreTable.begin() + to + 1);
}

TEST(ScoreValue, ConvertsEveryKindOfText) {
  struct Case {
    std::string text;
    int32_t value;
  };
  const Case cases[] = {
      {"1500", 1500},
      {"0012", 12},
      {"", 0},
      {"abc", 0},
      {"12abc", 12},
      {"   42", 42},
      {" \t7", 0},  // only spaces are skipped
      {"-17", -17},
      {"+5", 5},
      {"-", 0},
      {"2.5", 2},
      {"3.5", 4},
      {"-1.5", -2},
      {"-2.5", -2},
      {"0.5", 0},
      {"2.51", 3},
      {".5", 0},
      {"1.", 1},
      {"1e3", 1000},
      {"1E3x", 1000},
      {"1e", 1},
      {"1e+", 1},
      {"2.5e1", 25},
      {"1e-3", 0},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483648},
      {"2147483647", 2147483647},
      {"2147483647.5", 2147483647},
      {"-2147483648", -2147483648},
      {"-2147483648.5", -2147483648},
      {"1e999999999999", 2147483647},
      {"-1e999999999999", -2147483648},
      {"1e-999999999999", 0},
      {"&HFF", 255},
      {"&hff", 255},
      {"&o17", 15},
      {"&O17", 15},
      {"&b101", 5},
      {"&B1012", 5},
      {"&HFFFFFFFF", -1},
      {"&H123456789", 0x23456789},
      {"&H", 0},
      {"&HG", 0},
      {"  &H10", 16},
      {"&X10", 0},
      {"&", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(scoreValue(c.text), c.value) << "text \"" << c.text << "\"";
}

TEST(ScoreValue, LongTextsStayDefined) {
  EXPECT_EQ(scoreValue(std::string(5000, '9')), 2147483647);
  EXPECT_EQ(scoreValue("-" + std::string(5000, '9')), -2147483648);
  EXPECT_EQ(scoreValue("&H" + std::string(5000, 'F')), -1);
  EXPECT_EQ(scoreValue("&B" + std::string(64, '1')), -1);
  EXPECT_EQ(scoreValue("0." + std::string(5000, '0') + "1"), 0);
}

TEST(ScoreText, WritesTheStoredForm) {
  EXPECT_EQ(scoreText(0), "0");
  EXPECT_EQ(scoreText(12), "12");
  EXPECT_EQ(scoreText(-40), "-40");
  EXPECT_EQ(scoreText(2147483647), "2147483647");
  EXPECT_EQ(scoreText(-2147483647 - 1), "-2147483648");
}

TEST(ScoreFields, FollowTheFieldRules) {
  struct Case {
    const char* what;
    std::string bytes;
    int count;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"CR LF lines", "ACE\r\n\r\n1500\r\n0\r\n", 4, {"ACE", "", "1500", "0"}},
      {"LF lines", "ACE\n\n1500\n0\n", 4, {"ACE", "", "1500", "0"}},
      {"CR only", "A\rB\r", 2, {"A", "B"}},
      {"comma splits", "AB,CD\r\nEF\r\n", 3, {"AB", "CD", "EF"}},
      {"leading blanks dropped, trailing kept", "  \tAB  \r\n", 1, {"AB  "}},
      {"inner spaces kept", "A B\tC\r\n", 1, {"A B\tC"}},
      {"quoted", "\"A, B\"\r\nC\r\n", 2, {"A, B", "C"}},
      {"quoted then comma", "\"AB\"  ,CD\r\n", 2, {"AB", "CD"}},
      {"quoted then other text", "\"AB\"CD\r\n", 2, {"AB", "CD"}},
      {"quote ended by line end", "\"AB\r\nCD\r\n", 2, {"AB", "CD"}},
      {"quote ended by the end", "\"AB", 2, {"AB", ""}},
      {"empty quoted", "\"\"\r\nX\r\n", 2, {"", "X"}},
      {"quote later is ordinary", "A\"B\"\r\n", 1, {"A\"B\""}},
      {"short file", "ONE\r\n", 3, {"ONE", "", ""}},
      {"no final line end", "A\r\nB", 2, {"A", "B"}},
      {"extra lines ignored", "A\r\nB\r\nC\r\n", 2, {"A", "B"}},
      {"empty file", "", 2, {"", ""}},
      {"blank line of spaces", "   \r\nX\r\n", 2, {"", "X"}},
      {"NUL bytes are characters", std::string("A\0B\r\n", 5), 1, {std::string("A\0B", 3)}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.bytes, c.count), c.fields) << c.what;
}

TEST(ScoreFields, AFieldHoldsAtMost4096Characters) {
  const std::string line = std::string(4096, 'A') + std::string(10, 'B') + "\r\nC\r\n";
  EXPECT_EQ(parse(line, 3), (std::vector<std::string>{std::string(4096, 'A'), std::string(10, 'B'), "C"}));
  const std::string quoted = "\"" + std::string(5000, 'Q') + "\"\r\n";
  const auto fields = parse(quoted, 2);
  EXPECT_EQ(fields[0], std::string(4096, 'Q'));
  EXPECT_EQ(fields[1], std::string(5000 - 4096, 'Q') + "\"");
}

// Leading blanks are skipped up to a field's length; more are kept as the field itself.
TEST(ScoreFields, LeadingBlanksAreSkippedOnlyAFieldsLengthFar) {
  EXPECT_EQ(parse(std::string(4096, ' ') + "ACE\r\n", 2), (std::vector<std::string>{"ACE", ""}));
  EXPECT_EQ(parse(std::string(4097, ' ') + "ACE\r\n", 2), (std::vector<std::string>{" ACE", ""}));
  EXPECT_EQ(parse(std::string(10000, '\t') + "X\r\nY\r\n", 3),
            (std::vector<std::string>{std::string(4096, '\t'), "X", "Y"}));
}

class ScoreFile : public ::testing::Test {
 protected:
  ScriptedHost host;
  Game g{host};
  TempFolder folder;
};

TEST_F(ScoreFile, TheFirstInvasionGameGivesExactly26Bytes) {
  g.scoreTable[1] = "ACE";
  g.scoreTable[5] = "1500";
  for (int k = 6; k <= 8; ++k) g.scoreTable[k] = "0";
  EXPECT_TRUE(saveScoreTable(g, kInvasionScoreFile, 4));
  const std::string bytes = readBytes(kInvasionScoreFile);
  EXPECT_EQ(bytes, "ACE\r\n\r\n\r\n\r\n1500\r\n0\r\n0\r\n0\r\n");
  EXPECT_EQ(bytes.size(), 26u);
}

TEST_F(ScoreFile, SavingWritesExactly2nLinesAndNothingElse) {
  for (int k = 1; k <= 20; ++k) g.scoreTable[k] = k <= 10 ? "" : std::to_string(100 - k);
  EXPECT_TRUE(saveScoreTable(g, kClassicScoreFile, 10));
  std::string expected;
  for (int k = 1; k <= 10; ++k) expected += "\r\n";
  for (int k = 11; k <= 20; ++k) expected += std::to_string(100 - k) + "\r\n";
  EXPECT_EQ(readBytes(kClassicScoreFile), expected);
  // No temporary file is left beside it.
  int files = 0;
  for (const auto& e : fs::directory_iterator(folder.path())) ++files, (void)e;
  EXPECT_EQ(files, 1);
}

TEST_F(ScoreFile, SaveThenLoadGivesTheSameTable) {
  for (int k = 1; k <= 20; ++k)
    g.scoreTable[k] = k <= 10 ? std::string(1, static_cast<char>('A' + k)) : std::to_string(k * 7);
  const auto saved = entries(g, 1, 20);
  ASSERT_TRUE(saveScoreTable(g, kClassicScoreFile, 10));
  for (auto& e : g.scoreTable) e = "x";
  loadScoreTable(g, kClassicScoreFile, 10);
  EXPECT_EQ(entries(g, 1, 20), saved);
}

TEST_F(ScoreFile, LoadingTheInvasionTableKeepsEntries9To20) {
  for (int k = 1; k <= 20; ++k) g.scoreTable[k] = "classic" + std::to_string(k);
  writeBytes(kInvasionScoreFile, "A\r\nB\r\nC\r\nD\r\n4\r\n3\r\n2\r\n1\r\nEXTRA\r\n");
  loadScoreTable(g, kInvasionScoreFile, 4);
  EXPECT_EQ(entries(g, 1, 8), (std::vector<std::string>{"A", "B", "C", "D", "4", "3", "2", "1"}));
  for (int k = 9; k <= 20; ++k) EXPECT_EQ(g.scoreTable[k], "classic" + std::to_string(k));
}

TEST_F(ScoreFile, OddFilesReadAsEmptyFieldsAndNeverHang) {
  struct Case {
    const char* what;
    void (*make)();
  };
  const Case cases[] = {
      {"missing", [] {}},
      {"a folder", [] { fs::create_directory(kInvasionScoreFile); }},
      {"a FIFO", [] { mkfifo(kInvasionScoreFile, 0644); }},
      {"a symlink to a device", [] { fs::create_symlink("/dev/zero", kInvasionScoreFile); }},
  };
  for (const Case& c : cases) {
    fs::remove_all(kInvasionScoreFile);
    c.make();
    for (auto& e : g.scoreTable) e = "old";
    loadScoreTable(g, kInvasionScoreFile, 4);
    EXPECT_EQ(entries(g, 1, 8), std::vector<std::string>(8, "")) << c.what;
    EXPECT_EQ(g.scoreTable[9], "old") << c.what;
  }
}

TEST_F(ScoreFile, AHugeFileIsReadOnlyAsFarAsTheFieldsNeed) {
  // 64 GiB of NUL bytes (sparse): slurping it would exhaust memory.
  {
    int fd = ::open(kClassicScoreFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{64} << 30), 0);
    ::close(fd);
  }
  loadScoreTable(g, kClassicScoreFile, 10);
  for (int k = 1; k <= 20; ++k) EXPECT_EQ(g.scoreTable[k], std::string(4096, '\0')) << k;
}

TEST_F(ScoreFile, BinaryGarbageReadsByTheRules) {
  std::string bytes;
  uint32_t x = 12345;
  for (int i = 0; i < 200000; ++i) {
    x = x * 1103515245u + 12345u;
    bytes.push_back(static_cast<char>(x >> 24));
  }
  writeBytes(kClassicScoreFile, bytes);
  loadScoreTable(g, kClassicScoreFile, 10);
  std::array<std::string, 21> expected;
  parseScoreFields(bytes, 20, expected.data());
  for (int k = 1; k <= 20; ++k) {
    EXPECT_EQ(g.scoreTable[k], expected[k]) << k;
    EXPECT_LE(g.scoreTable[k].size(), 4096u);
    (void)scoreValue(g.scoreTable[k]);
  }
}

TEST_F(ScoreFile, AFailedSaveLeavesTheOldFileWholeAndSaysSoOnce) {
  const std::string old = "OLD\r\n\r\n\r\n\r\n9\r\n0\r\n0\r\n0\r\n";
  writeBytes(kInvasionScoreFile, old);
  g.scoreTable[1] = "NEW";
  g.scoreTable[5] = "99";

  // Every name the save draws is taken (by a folder): it gives up, writes nothing. The
  // line names the folder as the host knows it.
  fs::create_directory(tempFileName(kInvasionScoreFile, 7));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(saveScoreTable(g, kInvasionScoreFile, 4, [] { return uint64_t{7}; }));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zephalox: could not save hi_score_file.dat in the working directory: File exists\n");
  host.workingFolder = "/home/x/.local/share/zephalox";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(saveScoreTable(g, kInvasionScoreFile, 4, [] { return uint64_t{7}; }));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zephalox: could not save hi_score_file.dat in /home/x/.local/share/zephalox: File exists\n");
  EXPECT_EQ(readBytes(kInvasionScoreFile), old);
  fs::remove(tempFileName(kInvasionScoreFile, 7));

  // A table in a missing folder cannot be written and creates nothing.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(saveScoreTable(g, "missing/hi_score_file.dat", 4));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zephalox: could not save hi_score_file.dat in /home/x/.local/share/zephalox/missing: No such file or "
            "directory\n");
  EXPECT_FALSE(fs::exists("missing"));

  // A folder in the table's place: the rename fails and the temporary file is removed.
  fs::create_directory("folder.dat");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(saveScoreTable(g, "folder.dat", 4));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zephalox: could not save folder.dat in /home/x/.local/share/zephalox: Is a directory\n");
  EXPECT_TRUE(fs::is_directory("folder.dat"));
  int files = 0;
  for (const auto& e : fs::directory_iterator(folder.path())) ++files, (void)e;
  EXPECT_EQ(files, 2);  // the old table and folder.dat

  // The table in memory keeps the new rows; a save that works says nothing.
  EXPECT_EQ(g.scoreTable[1], "NEW");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(saveScoreTable(g, kInvasionScoreFile, 4));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Links planted where the save writes: at the names its temporary file could take (the
// random ones and the old pid-numbered one) and at the table's own name. None at a
// temporary name is written through; the save steps past the taken names. The table's
// own link, the player's to a file of the player's, is saved through and stays a link.
TEST_F(ScoreFile, PlantedLinksAreNeverWrittenThrough) {
  const std::string precious = "PRECIOUS\r\nBYTES\r\n", other = "OTHER FILE\r\n";
  const std::string file = kClassicScoreFile;
  struct AtTheTable {
    const char* what;
    void (*plant)(const std::string& file);
    bool throughLink;
  };
  const AtTheTable atTheTable[] = {
      {"no table yet", [](const std::string&) {}, false},
      {"the table a hard link", [](const std::string& f) { fs::create_hard_link("other", f); }, false},
      {"the table a symlink", [](const std::string& f) { fs::create_symlink("other", f); }, true},
  };
  for (const AtTheTable& c : atTheTable) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(folder.path())) fs::remove_all(e.path());
    writeBytes("precious", precious);
    writeBytes("other", other);
    c.plant(file);
    fs::create_hard_link("precious", tempFileName(file, 1));
    fs::create_symlink("precious", tempFileName(file, 2));
    fs::create_symlink("would-be-created", tempFileName(file, 3));  // dangling
    fs::create_hard_link("precious", file + ".tmp-" + std::to_string(::getpid()));
    fs::create_symlink("precious", file + ".tmp-" + std::to_string(::getpid() + 1));

    for (int k = 1; k <= 20; ++k) g.scoreTable[k] = k <= 10 ? "NEW" : "5";
    uint64_t next = 0;
    ASSERT_TRUE(saveScoreTable(g, file, 10, [&next] { return ++next; }));
    // Through the link, the temporary file is named for the file it replaces, where
    // nothing was planted.
    EXPECT_EQ(next, c.throughLink ? 1u : 4u) << "names 1 to 3 are taken";
    EXPECT_FALSE(fs::exists(fs::symlink_status(tempFileName("other", 1))));

    EXPECT_EQ(readBytes("precious"), precious);
    EXPECT_EQ(readBytes("other") == other, !c.throughLink);
    EXPECT_FALSE(fs::exists("would-be-created"));
    EXPECT_EQ(fs::is_symlink(file), c.throughLink);
    EXPECT_EQ(readBytes(file).substr(0, 5), "NEW\r\n");
    // What we did not make is not ours to remove; the new temporary file is gone.
    EXPECT_EQ(fs::hard_link_count("precious"), 3u);
    EXPECT_TRUE(fs::is_symlink(tempFileName(file, 2)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(tempFileName(file, 4))));
  }
}

TEST_F(ScoreFile, ASaveKeepsTheFilesPermissions) {
  for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0604), fs::perms(0444)}) {
    SCOPED_TRACE(static_cast<int>(mode));
    writeBytes(kInvasionScoreFile, "OLD\r\n");
    fs::permissions(kInvasionScoreFile, mode);
    ASSERT_TRUE(saveScoreTable(g, kInvasionScoreFile, 4));
    EXPECT_EQ(fs::status(kInvasionScoreFile).permissions(), mode);
    fs::remove(kInvasionScoreFile);
  }
  // A new file takes the usual bits, within the process's umask.
  for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
    const mode_t was = ::umask(mask);
    ASSERT_TRUE(saveScoreTable(g, kInvasionScoreFile, 4));
    ::umask(was);
    EXPECT_EQ(static_cast<mode_t>(fs::status(kInvasionScoreFile).permissions()), 0666 & ~mask);
    fs::remove(kInvasionScoreFile);
  }
}

// Sets a file's times a minute and a half back, as a temporary file a killed save left.
void ageFile(const std::string& name) {
  const timespec back[2] = {{::time(nullptr) - 90, 0}, {::time(nullptr) - 90, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), back, AT_SYMLINK_NOFOLLOW), 0) << name;
}

// Temporary files that killed saves left for this table a minute or more ago go;
// everything else stays: a player's own files that merely look alike, other tables',
// links and folders, a fresh one, and the one a live save still holds locked.
TEST_F(ScoreFile, ASaveRemovesOnlyItsOwnStaleTemporaries) {
  const std::string file = kClassicScoreFile;
  writeBytes("precious", "PRECIOUS");
  const std::vector<std::string> stale = {tempFileName(file, 1), tempFileName(file, ~uint64_t{0}),
                                          file + ".tmp-zxAb3xY90000"};
  const std::vector<std::string> kept = {file + ".tmp-backup",
                                         file + ".tmp-2024",
                                         file + ".tmp-Ab3xY9",
                                         file + ".tmp-48213",
                                         file + ".tmp-zxAb3xY9000",
                                         file + ".tmp-zxAb3xY900000",
                                         file + ".tmp-zxAb3xY9000.",
                                         file + ".tmp-zxAb_xY90000",
                                         file + ".tmp-zx",
                                         file + "tmp-zxAb3xY90000",
                                         "x" + file + ".tmp-zxAb3xY90000",
                                         std::string(kInvasionScoreFile) + ".tmp-zxAb3xY90000"};
  for (const auto& name : stale) writeBytes(name, "half a table");
  for (const auto& name : kept) writeBytes(name, "not ours");
  const std::string symlink = tempFileName(file, 11), hardLink = tempFileName(file, 12),
                    folderName = tempFileName(file, 13), locked = tempFileName(file, 14),
                    fresh = tempFileName(file, 15);
  fs::create_symlink("precious", symlink);
  fs::create_hard_link("precious", hardLink);
  fs::create_directory(folderName);
  writeBytes(locked, "being written");
  writeBytes(fresh, "being written by a save that has just begun");
  for (const auto& e : fs::directory_iterator(folder.path()))
    if (e.path().filename() != fresh) ageFile(e.path().filename());
  const int lockFd = ::open(locked.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(lockFd, LOCK_EX), 0);

  ASSERT_TRUE(saveScoreTable(g, file, 10));
  for (const auto& name : stale) EXPECT_FALSE(fs::exists(name)) << name;
  for (const auto& name : kept) EXPECT_EQ(readBytes(name), "not ours") << name;
  for (const auto& name : {symlink, hardLink, folderName, locked, fresh}) EXPECT_TRUE(fs::exists(name)) << name;
  EXPECT_EQ(readBytes("precious"), "PRECIOUS");
  ::close(lockFd);

  // Once its lock is gone, the next save removes that one too; the fresh one waits its minute.
  ASSERT_TRUE(saveScoreTable(g, file, 10));
  EXPECT_FALSE(fs::exists(locked));
  EXPECT_TRUE(fs::exists(fresh));
  ageFile(fresh);
  ASSERT_TRUE(saveScoreTable(g, file, 10));
  EXPECT_FALSE(fs::exists(fresh));
}

// Hand-edited fields that need quotes to read back, beside ones that must stay bare: the
// game's own names and scores are written exactly as before.
TEST_F(ScoreFile, EveryFieldTheReaderReturnsIsWrittenSoItReadsBackAsItself) {
  struct Case {
    std::string inFile;   // the line as hand-edited
    std::string field;    // what the reader makes of it
    std::string written;  // the line the save writes
  };
  const std::string long4096(4096, 'L');
  const Case cases[] = {
      {"\"Q,UOTE\"", "Q,UOTE", "\"Q,UOTE\""},
      {"\"  LEAD\"", "  LEAD", "\"  LEAD\""},
      {"\"\tTAB\"", "\tTAB", "\"\tTAB\""},
      {"\",\"", ",", "\",\""},
      {"\"" + std::string(4095, ' ') + ",\"", std::string(4095, ' ') + ",", "\"" + std::string(4095, ' ') + ",\""},
      {"TRAIL  ", "TRAIL  ", "TRAIL  "},
      {"A\"B\"", "A\"B\"", "A\"B\""},
      {"\"PLAIN\"", "PLAIN", "PLAIN"},
      {"  LEFT", "LEFT", "LEFT"},
      {"\"\"", "", ""},
      {long4096, long4096, long4096},
      {"ZED", "ZED", "ZED"},
      {"-12", "-12", "-12"},
  };
  std::string bytes, expected;
  for (const Case& c : cases) bytes += c.inFile + "\r\n", expected += c.written + "\r\n";
  for (size_t k = std::size(cases); k < 20; ++k) bytes += "\r\n", expected += "\r\n";
  writeBytes(kClassicScoreFile, bytes);
  for (int cycle = 1; cycle <= 2; ++cycle) {
    SCOPED_TRACE(cycle);
    loadScoreTable(g, kClassicScoreFile, 10);
    for (size_t k = 0; k < std::size(cases); ++k) EXPECT_EQ(g.scoreTable[k + 1], cases[k].field) << k + 1;
    ASSERT_TRUE(saveScoreTable(g, kClassicScoreFile, 10));
    EXPECT_EQ(readBytes(kClassicScoreFile), expected);
  }
}

}  // namespace
