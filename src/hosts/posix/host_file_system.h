#pragma once
// The game's files on the host: a current directory of the game's own
// (the process's working directory is never changed), names looked up
// without regard to case, only regular files read (opened without
// blocking), saves written to a temporary file and renamed (and the
// temporaries of writers that were killed removed at the next write of the
// file) with the mode of the file they replace, through a symbolic link to
// a file of the same name.

#include <string>

#include "platform/file_system.h"

namespace korv {

class HostFileSystem : public FileSystem {
 public:
  // Starts in the given directory (made absolute).
  explicit HostFileSystem(const std::string& start_directory);

  void ChangeDirectory(std::string_view path) override;
  std::optional<std::string> FindByPattern(std::string_view pattern) override;
  // Whether a file of the current directory matches the pattern: one pass
  // over the directory, nothing listed or sorted (the program's first look
  // for a game, before the questions).
  bool HoldsMatch(std::string_view pattern) const;
  std::optional<std::string> FindName(std::string_view name) override;
  std::unique_ptr<InputFile> Open(std::string_view name) override;
  WriteOutcome WriteWhole(std::string_view name, std::span<const std::uint8_t> bytes) override;
  std::string OpenProblem() const override { return open_problem_; }

  const std::string& CurrentDirectory() const { return current_; }

 private:
  std::string PathOf(std::string_view name) const;
  std::string current_;
  std::string open_problem_;
};

}  // namespace korv
