/*
 * Keeps files in a map keyed by their whole path from the top, with the current directory as a
 * prefix that PathOf puts before a name. AddFile, AddDirectory and Contents take paths from the
 * top, whatever directory is current; finding, opening and writing start from the current one. A
 * directory must be added before ChangeDirectory can enter it, since a file's path alone does not
 * create one.
 */
#include "hosts/memory/memory_file_system.h"

#include <algorithm>
#include <cstring>

#include "base/name_matching.h"

namespace korv {

namespace {
class MemoryInputFile : public InputFile {
 public:
  // Holds its own copy of the contents, so a later write to the same name does not change what an
  // open file reads.
  explicit MemoryInputFile(std::string contents) : contents_(std::move(contents)) {}
  std::optional<std::size_t> Read(std::span<std::uint8_t> buffer) override {
    // at_ never passes the size, so the subtraction cannot wrap; at the end the count is 0.
    const std::size_t count = std::min(buffer.size(), contents_.size() - at_);
    std::memcpy(buffer.data(), contents_.data() + at_, count);
    at_ += count;
    return count;
  }

 private:
  std::string contents_;
  std::size_t at_ = 0;
};
}  // namespace

void MemoryFileSystem::AddFile(const std::string& path, std::string contents) {
  files_[path] = std::move(contents);
}

void MemoryFileSystem::AddDirectory(const std::string& path) {
  std::string name = path;
  if (name.empty() || name.back() != '/') name += '/';
  directories_.push_back(name);
}

std::optional<std::string> MemoryFileSystem::Contents(const std::string& path) const {
  const auto it = files_.find(path);
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

std::string MemoryFileSystem::PathOf(std::string_view name) const {
  return current_ + std::string(name);
}

void MemoryFileSystem::ChangeDirectory(std::string_view path) {
  if (path.empty()) return;
  // Both \SAVE and SAVE become SAVE/, looked up from the top even inside another directory; an
  // unknown name leaves current_ as it is.
  std::string name(path);
  std::replace(name.begin(), name.end(), '\\', '/');
  while (!name.empty() && name.front() == '/') name.erase(name.begin());
  if (name.empty()) {
    current_.clear();
    return;
  }
  if (name.back() != '/') name += '/';
  if (std::find(directories_.begin(), directories_.end(), name) != directories_.end())
    current_ = name;
}

std::vector<std::string> MemoryFileSystem::NamesHere() const {
  std::vector<std::string> names;
  for (const auto& [path, contents] : files_) {
    if (path.compare(0, current_.size(), current_) != 0) continue;
    // In A/, the path A/B leaves B, while A/C/D leaves C/D and is passed over.
    const std::string rest = path.substr(current_.size());
    if (rest.find('/') == std::string::npos) names.push_back(rest);
  }
  return names;  // std::map keeps them in name order
}

std::optional<std::string> MemoryFileSystem::FindByPattern(std::string_view pattern) {
  return FirstNameMatching(NamesHere(), pattern);
}

std::optional<std::string> MemoryFileSystem::FindName(std::string_view name) {
  // An exact name wins over an earlier one that differs only in case.
  if (files_.count(PathOf(name))) return std::string(name);
  for (const std::string& candidate : NamesHere())
    if (SameNameIgnoringCase(candidate, name)) return candidate;
  return std::nullopt;
}

std::unique_ptr<InputFile> MemoryFileSystem::Open(std::string_view name) {
  const auto it = files_.find(PathOf(name));
  if (it == files_.end()) return nullptr;
  return std::make_unique<MemoryInputFile>(it->second);
}

WriteOutcome MemoryFileSystem::WriteWhole(std::string_view name,
                                          std::span<const std::uint8_t> bytes) {
  if (creates_fail_) return WriteOutcome::kNotCreated;
  if (writes_fail_) return WriteOutcome::kNotWritten;
  files_[PathOf(name)] = std::string(bytes.begin(), bytes.end());
  return WriteOutcome::kWritten;
}

}  // namespace korv
