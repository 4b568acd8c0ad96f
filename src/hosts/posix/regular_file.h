#pragma once
// Reading a whole file the player or the program keeps beside the game (the
// automatic snapshot, the configuration) as the game's own files are read:
// opened without blocking, so that a FIFO or a device in its place cannot
// hold the start for ever, only a regular file read, and never more than a
// size the file can have, so that a link to an endless device or a huge
// file is refused before it is read.

#include <cstddef>
#include <string>

namespace korv {

struct RegularFile {
  // kUnopened: it is there but cannot be opened (why says the system's
  // reason); kRefused: it was opened but is not one to read.
  enum class Outcome { kRead, kMissing, kUnopened, kRefused };
  Outcome outcome = Outcome::kMissing;
  std::string bytes;  // kRead: the file's bytes
  std::string why;    // what keeps it unread ("is not a regular file", ...)
};

// The file's bytes when it is a regular file of at most limit_bytes.
RegularFile ReadRegularFile(const std::string& path, std::size_t limit_bytes);

}  // namespace korv
