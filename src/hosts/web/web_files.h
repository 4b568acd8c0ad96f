#pragma once
// The game's files in the browser: the game's own files (database and
// pictures) in one directory, and everything the game writes (the save
// areas) in another, which the page keeps in the browser's storage. A name
// the game writes is read back from there first.

#include <functional>
#include <string>

#include "hosts/posix/host_file_system.h"
#include "platform/file_system.h"

namespace korv::web {

class WebFiles : public FileSystem {
 public:
  // written is called after each file written, to store it for good.
  WebFiles(const std::string& game_directory, const std::string& save_directory,
           std::function<void()> written)
      : game_(game_directory), saves_(save_directory), written_(std::move(written)) {}

  void ChangeDirectory(std::string_view path) override { game_.ChangeDirectory(path); }
  std::optional<std::string> FindByPattern(std::string_view pattern) override {
    return game_.FindByPattern(pattern);
  }
  std::optional<std::string> FindName(std::string_view name) override {
    if (auto saved = saves_.FindName(name)) return saved;
    return game_.FindName(name);
  }
  std::unique_ptr<InputFile> Open(std::string_view name) override {
    if (const auto saved = saves_.FindName(name)) return saves_.Open(*saved);
    return game_.Open(name);
  }
  WriteOutcome WriteWhole(std::string_view name, std::span<const std::uint8_t> bytes) override {
    const WriteOutcome outcome = saves_.WriteWhole(name, bytes);
    if (outcome == WriteOutcome::kWritten) written_();
    return outcome;
  }

 private:
  HostFileSystem game_;
  HostFileSystem saves_;
  std::function<void()> written_;
};

}  // namespace korv::web
