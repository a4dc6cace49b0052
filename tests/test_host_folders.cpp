// The desktop host's score folder: made private, and one that was there already with
// room for others made private again, or refused when it is someone else's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/desktop/sdl_host.h"
#include "tests/support/temp_folder.h"

namespace {

// Runs makePrivateFolder against real folders on disk and reads each result back through stat,
// where the 07777 mask drops the file type but keeps setuid, setgid and sticky, so a stray one
// fails the comparison too.
mode_t modeOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

TEST(PrivateFolder, MadeOrFoundItEndsReadableByTheUserAlone) {
  TempFolder folder;
  SdlHost host;
  std::string why;
  // The test creates neither a nor a/b, so the call has to make the parents as well.
  ASSERT_TRUE(host.makePrivateFolder((folder.path() / "a/b/zephalox").string(), why)) << why;
  EXPECT_EQ(modeOf(folder.path() / "a/b/zephalox"), 0700u);

  for (const mode_t wide : {mode_t{0777}, mode_t{0755}, mode_t{0701}}) {
    fs::create_directory(folder.path() / "wide");
    // Set by chmod because the mode a new folder gets depends on the umask.
    ASSERT_EQ(::chmod((folder.path() / "wide").c_str(), wide), 0);
    ASSERT_TRUE(host.makePrivateFolder((folder.path() / "wide").string(), why)) << why;
    EXPECT_EQ(modeOf(folder.path() / "wide"), 0700u) << std::oct << wide;
    fs::remove(folder.path() / "wide");
  }
}

TEST(PrivateFolder, SomeoneElsesOpenFolderIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to someone else";
  TempFolder folder;
  const fs::path theirs = folder.path() / "theirs";
  fs::create_directory(theirs);
  ASSERT_EQ(::chmod(theirs.c_str(), 0777), 0);
  ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  SdlHost host;
  std::string why;
  EXPECT_FALSE(host.makePrivateFolder(theirs.string(), why));
  EXPECT_EQ(why, "it belongs to someone else and others may write in it");
  EXPECT_EQ(modeOf(theirs), 0777u);
  // Only readable by others (a root-owned 0755 folder, as seen by a player): refused, and
  // not called open.
  ASSERT_EQ(::chmod(theirs.c_str(), 0755), 0);
  EXPECT_FALSE(host.makePrivateFolder(theirs.string(), why));
  EXPECT_EQ(why, "it belongs to someone else");
  EXPECT_EQ(modeOf(theirs), 0755u);
}

}  // namespace
