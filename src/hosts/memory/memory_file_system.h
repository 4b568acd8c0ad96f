#pragma once
// Files held in memory: for tests, fuzzing and hosts without a disk. Only
// one directory level is modelled: a directory is a name prefix ending in
// "/".

#include <map>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace korv {

class MemoryFileSystem : public FileSystem {
 public:
  void AddFile(const std::string& path, std::string contents);
  void AddDirectory(const std::string& path);
  // The contents of a file, or nothing.
  std::optional<std::string> Contents(const std::string& path) const;
  // Makes every later write fail after the file was created (a full disk).
  void SetWritesFail(bool fail) { writes_fail_ = fail; }
  // Makes every later write fail before anything is created (a directory
  // that cannot be written).
  void SetCreatesFail(bool fail) { creates_fail_ = fail; }

  void ChangeDirectory(std::string_view path) override;
  std::optional<std::string> FindByPattern(std::string_view pattern) override;
  std::optional<std::string> FindName(std::string_view name) override;
  std::unique_ptr<InputFile> Open(std::string_view name) override;
  WriteOutcome WriteWhole(std::string_view name, std::span<const std::uint8_t> bytes) override;

  const std::string& CurrentDirectory() const { return current_; }

 private:
  std::vector<std::string> NamesHere() const;
  std::string PathOf(std::string_view name) const;

  std::map<std::string, std::string> files_;
  std::vector<std::string> directories_;
  std::string current_;  // "" is the top; otherwise "NAME/"
  bool writes_fail_ = false;
  bool creates_fail_ = false;
};

}  // namespace korv
