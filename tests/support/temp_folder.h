// A fresh temporary working folder for the life of a test: score files and other
// scratch never touch the build folder. Made after start-up has read the artwork.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() : home_(fs::current_path()) {
    std::string templ = (fs::temp_directory_path() / "zephalox-test-XXXXXX").string();
    dir_ = mkdtemp(templ.data());
    fs::current_path(dir_);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::current_path(home_, ec);
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  const fs::path& path() const { return dir_; }
  const fs::path& home() const { return home_; }  // the working folder before

 private:
  fs::path home_;
  fs::path dir_;
};
