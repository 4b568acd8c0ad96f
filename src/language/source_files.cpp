#include "language/source_files.h"

#include <fstream>
#include <sstream>

namespace korv::authoring {

std::optional<std::string> DiskFileReader::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(text).str();
}

std::optional<std::string> MemoryFileReader::ReadFile(const std::string& path) {
  const auto found = files_.find(path);
  if (found == files_.end()) return std::nullopt;
  return found->second;
}

std::string IncludedPath(std::string_view including_file, std::string_view name) {
  if (name.starts_with('/')) return std::string(name);
  const std::size_t slash = including_file.rfind('/');
  if (slash == std::string_view::npos) return std::string(name);
  return std::string(including_file.substr(0, slash + 1)) + std::string(name);
}

}  // namespace korv::authoring
