/*
 * Writes the source map of a compilation as text and reads such text back. Both directions go by
 * the table kKinds, which ties each record word to the maps it fills, so a new kind of record
 * needs just a new row there. File lines come before the records in the text, because a record
 * names its file by index and the reader checks that index against the files it has seen so far.
 */
#include "language/source_map_file.h"

#include <charconv>
#include <filesystem>
#include <map>
#include <utility>

namespace korv::authoring {

namespace {

constexpr std::string_view kFirstLine = "korv source map 1";

// The kinds of record, each with the map of places and of names it fills.
struct Kind {
  std::string_view name;
  // Pointers to members, so the same row serves the compiler's result when writing and the new map
  // when reading.
  std::map<int, SourceLocation> SourceMap::*places;
  std::map<int, std::string> SourceNames::*names;  // nullptr: entries have none
};
constexpr Kind kKinds[] = {
    {"entry", &SourceMap::entries, nullptr},
    {"message", &SourceMap::messages, &SourceNames::messages},
    {"room", &SourceMap::rooms, &SourceNames::rooms},
    {"item", &SourceMap::items, &SourceNames::items},
    {"flag", &SourceMap::flags, &SourceNames::flags},
    {"counter", &SourceMap::counters, &SourceNames::counters},
    {"verb", &SourceMap::verbs, &SourceNames::verbs},
    {"noun", &SourceMap::nouns, &SourceNames::nouns},
};

// Splits at blanks, a run of them counting as one, so "room  3" gives two fields. The views point
// into the line and live no longer than its text.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  while (!line.empty()) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const std::size_t end = line.find(' ');
    fields.push_back(line.substr(0, end));
    line = end == std::string_view::npos ? std::string_view{} : line.substr(end);
  }
  return fields;
}

// The number must fill the whole field: "12x" fails, and so does a value beyond int. A minus sign
// is accepted, so callers check the range.
bool Number(std::string_view text, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

std::string SourceMapText(const CompileResult& compiled, const std::string& directory) {
  std::string text = std::string(kFirstLine) + "\n";
  const Diagnostics& d = compiled.diagnostics;
  for (int file = 0; file < d.FileCount(); ++file) {
    std::error_code error;
    const std::filesystem::path relative =
        std::filesystem::relative(std::filesystem::absolute(d.FilePath(file), error),
                                  std::filesystem::absolute(directory, error), error);
    // When no relative path can be formed, the path is written as the compilation knew it.
    text += "file " + std::to_string(file) + " " +
            (error || relative.empty() ? d.FilePath(file) : relative.generic_string()) + "\n";
  }
  for (const Kind& kind : kKinds) {
    // The maps are ordered by number, so the same compilation gives the same text.
    for (const auto& [number, where] : compiled.source_map.*kind.places) {
      // Something without a place in a file has nothing to record.
      if (where.file < 0) continue;
      text += std::string(kind.name) + " " + std::to_string(number) + " " +
              std::to_string(where.file) + " " + std::to_string(where.line) + " " +
              std::to_string(where.column);
      // A thing without a name gets a record of five fields, which the reader accepts as well.
      if (kind.names)
        if (const auto name = (compiled.names.*kind.names).find(number);
            name != (compiled.names.*kind.names).end())
          text += " " + name->second;
      text += "\n";
    }
  }
  return text;
}

Result<SourceMapFile> ReadSourceMap(std::string_view text) {
  SourceMapFile map;
  int number = 0;
  bool first = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto bad = [number](std::string_view what) {
      return Error{"line " + std::to_string(number) + ": " + std::string(what)};
    };
    if (first) {
      // The heading must be the very first line; not even a comment or an empty line may come
      // before it.
      if (line != kFirstLine) return bad("not a source map (it begins with \"korv source map 1\")");
      first = false;
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.empty()) continue;
    if (fields[0] == "file") {
      // The index has to equal the count of files so far, so that a file's position in the vector
      // is its index.
      int index = 0;
      if (fields.size() != 3 || !Number(fields[1], index) ||
          index != static_cast<int>(map.files.size()))
        return bad("a file line is 'file INDEX PATH', the indexes in order from 0");
      map.files.emplace_back(fields[2]);
      continue;
    }
    const Kind* kind = nullptr;
    for (const Kind& k : kKinds)
      if (fields[0] == k.name) kind = &k;
    if (!kind) return bad("unknown record '" + std::string(fields[0]) + "'");
    int key = 0;
    SourceLocation where;
    // An entry has no name, so a sixth field on its record is a mistake.
    const std::size_t most = kind->names ? 6 : 5;
    if (fields.size() < 5 || fields.size() > most || !Number(fields[1], key) ||
        !Number(fields[2], where.file) || !Number(fields[3], where.line) ||
        !Number(fields[4], where.column) || where.file < 0 ||
        where.file >= static_cast<int>(map.files.size()) || where.line < 1 || where.column < 1)
      return bad("a record is 'KIND NUMBER FILE LINE COLUMN [NAME]' of a file given before");
    (map.places.*kind->places)[key] = where;
    // When a kind and number come twice, the later place wins, but an earlier name stays if the
    // later record has none.
    if (fields.size() == 6) (map.names.*kind->names)[key] = std::string(fields[5]);
  }
  // Any line at all either fails or clears `first`, so this is reached only with an empty text.
  if (first) return Error{"the source map is empty"};
  return map;
}

}  // namespace korv::authoring
