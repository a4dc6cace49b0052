// The seam to the files the game reads and replaces (the score tables, the sprite
// sheet): the operating system's calls are the platform's (platform/posix_file_store),
// the formats and the rules of what to write are the game's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class FileStore {
 public:
  virtual ~FileStore() = default;
  // The first `limit` bytes of the file at path (all of it when shorter). "" when there is
  // none, when it cannot be read, and when it is not a regular file (a FIFO, a device, a
  // folder: never opened, so never a wait); a symbolic link is followed to a regular file.
  virtual std::string readFile(const std::string& path, size_t limit) = 0;
  // Replaces the file at path atomically (a temporary file beside it, renamed over it), under
  // a lock on its folder that every other replace there, in any process, waits for: a second
  // and a half at most, then "the score folder is busy". Temporaries that replaces killed
  // part-way left for this file a minute or more ago are removed meanwhile. update gets the
  // file's first `limit` bytes as they are now (read as readFile does) and fills `bytes`, or
  // returns false to leave the file alone. The new file keeps the old one's permissions. A
  // file that exists but cannot be read is never replaced; nor is a symbolic link, unless the
  // link and its file are both the user's (the file is then replaced in its own folder, the
  // link kept). random draws the temporary file's name; an empty one uses the system's
  // randomness. Returns "" when written or left alone, else why not, in the player's words.
  virtual std::string replaceFile(const std::string& path, size_t limit,
                                  const std::function<bool(const std::string& now, std::string& bytes)>& update,
                                  const std::function<uint64_t()>& random) = 0;
};
