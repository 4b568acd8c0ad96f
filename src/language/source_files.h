#pragma once
// Where the compiler reads its source files from: the disk for the tools, a
// map of names to texts for tests and fuzzing.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace korv::authoring {

class FileReader {
 public:
  virtual ~FileReader() = default;
  // The whole contents of the file, or nothing when it cannot be read.
  virtual std::optional<std::string> ReadFile(const std::string& path) = 0;
};

// Files of the host's file system, by path.
class DiskFileReader : public FileReader {
 public:
  std::optional<std::string> ReadFile(const std::string& path) override;
};

// Files held in memory, by exact name.
class MemoryFileReader : public FileReader {
 public:
  void Add(const std::string& path, std::string contents) { files_[path] = std::move(contents); }
  std::optional<std::string> ReadFile(const std::string& path) override;

 private:
  std::map<std::string, std::string> files_;
};

// The path of a file named in an include, relative to the directory of the
// file that names it; an absolute name stays as it is.
std::string IncludedPath(std::string_view including_file, std::string_view name);

}  // namespace korv::authoring
