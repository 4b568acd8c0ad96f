#pragma once
// Where the compiler reads its source files from: the disk for the tools, a
// map of names to texts for tests and fuzzing.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "base/result.h"

namespace korv::authoring {

// Far beyond any adventure's source; a larger file is surely not one.
inline constexpr std::uint64_t kLargestSourceBytes = 16u << 20;

struct SourceFile {
  std::string text;
  // The same for every path that names the file (through "./", "..",
  // doubled slashes or links), so that an include of a file already being
  // read is found whatever its path.
  std::string identity;
};

class FileReader {
 public:
  virtual ~FileReader() = default;
  // The whole contents of the file, or why it cannot be read (empty when
  // there is nothing to add to "cannot read").
  virtual Result<SourceFile> Read(const std::string& path) = 0;
};

// Files of the host's file system, by path: only regular files up to
// kLargestSourceBytes, opened without blocking (a FIFO or a device in a
// source's place would hold the open or the read for ever), known by their
// device and inode.
class DiskFileReader : public FileReader {
 public:
  Result<SourceFile> Read(const std::string& path) override;
};

// Files held in memory, by exact name (which is also their identity).
class MemoryFileReader : public FileReader {
 public:
  void Add(const std::string& path, std::string contents) { files_[path] = std::move(contents); }
  Result<SourceFile> Read(const std::string& path) override;

 private:
  std::map<std::string, std::string> files_;
};

// The path of a file named in an include, relative to the directory of the
// file that names it; an absolute name stays as it is.
std::string IncludedPath(std::string_view including_file, std::string_view name);

}  // namespace korv::authoring
