// Every test program's main. The tests read the artwork (graphics/, mp3/) and the golden
// file from the build folder and make their scratch folders from there, so the program
// goes there first, wherever it was started from.
#include <gtest/gtest.h>

#include <filesystem>

int main(int argc, char** argv) {
  std::filesystem::current_path(ZEPHALOX_BUILD_DIR);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
