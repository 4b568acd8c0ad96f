#pragma once
// The game's view of files: a current directory of its own, lookup of names
// without regard to letter case, the "?" pattern for the database name,
// streamed reading and all-or-nothing writing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korv {

// How writing a whole file ended: written; refused before anything was
// created (a directory that cannot be written); or created but not written
// completely (a full disk), the previous contents then staying as they were.
enum class WriteOutcome { kWritten, kNotCreated, kNotWritten };

class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to buffer.size() bytes; returns how many were read, 0 at the
  // end of the file, or nothing on a read error.
  virtual std::optional<std::size_t> Read(std::span<std::uint8_t> buffer) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Makes the directory current; a directory that does not exist (or an
  // empty text) is ignored. "\" and "/" both separate names.
  virtual void ChangeDirectory(std::string_view path) = 0;
  // The first name in the current directory, in name order, that matches the
  // pattern: "?" matches any one character, a "?" in the last place of the
  // name part also matches no character; letter case does not count.
  virtual std::optional<std::string> FindByPattern(std::string_view pattern) = 0;
  // The name itself when it exists as given, else the first name in name
  // order that equals it without regard to case.
  virtual std::optional<std::string> FindName(std::string_view name) = 0;
  // Opens a regular file for reading; nothing when it cannot be read or is
  // no regular file (a directory, a FIFO, a device).
  virtual std::unique_ptr<InputFile> Open(std::string_view name) = 0;
  // Why the last Open that gave nothing failed, in words ("not a regular
  // file", "cannot be read: Permission denied").
  virtual std::string OpenProblem() const { return "cannot be read"; }
  // Writes the file whole: the previous contents stay unless the new ones
  // were written and flushed completely.
  virtual WriteOutcome WriteWhole(std::string_view name, std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace korv
