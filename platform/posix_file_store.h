// Files and folders on a POSIX system (Linux, and the browser's C library): the one
// FileStore every host uses, with the folder rules the desktop and web hosts share.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include "gfx/file_store.h"

class PosixFileStore : public FileStore {
 public:
  // FileStore's two calls (gfx/file_store.h), on POSIX calls.
  std::string readFile(const std::string& path, size_t limit) override;
  std::string replaceFile(const std::string& path, size_t limit,
                          const std::function<bool(const std::string& now, std::string& bytes)>& update,
                          const std::function<uint64_t()>& random) override;

  // The folder rules, for the hosts' calls of the same names (gfx/host.h).
  // True for a regular file at path (a link followed).
  static bool fileExists(const std::string& path);
  // The working directory as an absolute path, "" when unknown.
  static std::string currentFolder();
  // Makes the folder and any missing parents 0700; one already there that others may reach
  // is made 0700, or refused when it is not the user's own. why says what went wrong.
  static bool makePrivateFolder(const std::string& path, std::string& why);
  // Makes path the working directory.
  static bool changeFolder(const std::string& path);
};

// The temporary file a replace of `file` (a name without folder) writes first, for the
// given random bits: the name, ".tmp-zx" and ten letters or digits.
std::string tempFileName(std::string_view file, uint64_t randomBits);
