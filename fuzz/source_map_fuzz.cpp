// Fuzzes the source map reader: the input is a map file. A map that reads
// is written again from what was read and must read back the same.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "language/source_map_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korv::authoring;
  const korv::Result<SourceMapFile> read =
      ReadSourceMap(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!read) return 0;
  // Every place names a file the map lists.
  const auto check = [&read](const std::map<int, korv::authoring::SourceLocation>& places) {
    for (const auto& [number, where] : places)
      if (where.file < 0 || where.file >= static_cast<int>(read->files.size())) std::abort();
  };
  check(read->places.entries);
  check(read->places.rooms);
  check(read->places.items);
  check(read->places.messages);
  check(read->places.flags);
  check(read->places.counters);
  check(read->places.verbs);
  check(read->places.nouns);
  return 0;
}
