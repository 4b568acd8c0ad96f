#pragma once
// Files the author's tools read and write on the disk: whole files read
// with a bound on their size, and whole files written into a directory
// through the game's own file system (a temporary file renamed, names
// matched without regard to case).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/file_system.h"

namespace korv::authoring {

// Opens the game's view of the files of a directory of the host. The
// program hands the tools its host's file system this way, so that the
// tools include no host of their own.
using DirectoryOpener = std::unique_ptr<FileSystem> (*)(const std::string& directory);

// Far beyond any database, picture or PNG file of the screen; a larger file
// is surely not one.
inline constexpr std::uintmax_t kLargestToolInputBytes = 16u << 20;

// The whole file. Fails, naming the path, when it cannot be read or is
// larger than the bound.
Result<std::vector<std::uint8_t>> ReadToolFile(const std::string& path);
// True when the bytes begin with the PNG signature.
bool IsPngFile(std::span<const std::uint8_t> bytes);
// Writes the whole file `name` into the directory, making the directory
// first when it is missing.
Result<void> WriteToolFile(DirectoryOpener open, const std::string& directory,
                           const std::string& name, std::span<const std::uint8_t> bytes);
// The same for a file given by its path (its directory the current one when
// the path names none).
Result<void> WriteToolFileAt(DirectoryOpener open, const std::string& path,
                             std::span<const std::uint8_t> bytes);
Result<void> WriteToolFileAt(DirectoryOpener open, const std::string& path, std::string_view text);

}  // namespace korv::authoring
