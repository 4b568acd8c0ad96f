/*
 * Reads whole files after a size check, and writes whole files through the FileSystem that the
 * caller's opener returns. The path and text forms of writing both end in WriteToolFile, which
 * makes the directory and then writes; failures come back as an Error naming the path.
 */
#include "tools/tool_files.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace korv::authoring {

Result<std::vector<std::uint8_t>> ReadToolFile(const std::string& path) {
  std::error_code error;
  // Asked first because the standard leaves file_size of a directory to the implementation.
  if (std::filesystem::is_directory(path, error)) return Error{path + ": is a directory"};
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return Error{path + ": " + error.message()};
  // Refused before the contents are read; exactly 16 MiB still passes.
  if (size > kLargestToolInputBytes) return Error{path + ": too large"};
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error{path + ": cannot be opened"};
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  if (in.bad()) return Error{path + ": cannot be read"};
  return bytes;
}

bool IsPngFile(std::span<const std::uint8_t> bytes) {
  static constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P',  'N',  'G',
                                                             0x0D, 0x0A, 0x1A, 0x0A};
  // The length test comes first so that equal never reads past the end of a short file.
  return bytes.size() >= kSignature.size() &&
         std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
}

Result<void> WriteToolFile(DirectoryOpener open, const std::string& directory,
                           const std::string& name, std::span<const std::uint8_t> bytes) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) return Error{directory + ": " + error.message()};
  // An outcome other than kWritten counts as a failure.
  if (open(directory)->WriteWhole(name, bytes) != WriteOutcome::kWritten)
    return Error{(std::filesystem::path(directory) / name).string() + ": cannot be written"};
  return {};
}

Result<void> WriteToolFileAt(DirectoryOpener open, const std::string& path,
                             std::span<const std::uint8_t> bytes) {
  const std::filesystem::path at(path);
  // "out.png" splits into "." and "out.png"; "maps/out.png" into "maps" and "out.png".
  return WriteToolFile(open, at.has_parent_path() ? at.parent_path().string() : ".",
                       at.filename().string(), bytes);
}

Result<void> WriteToolFileAt(DirectoryOpener open, const std::string& path, std::string_view text) {
  return WriteToolFileAt(
      open, path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace korv::authoring
