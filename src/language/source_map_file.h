#pragma once
// The source map that `korv compile` writes beside the database (KRV01.MAP):
// for every action entry, message, room, item, flag, counter and word, the
// file, line and column of the source that made it, and the name the source
// gave it. The database itself stays as it is; the map lets the tools speak
// in the author's terms (the decompiler keeps the names).
//
// The text, one record a line, fields separated by blanks:
//   korv source map 1
//   file INDEX PATH                      (PATH relative to the map's directory)
//   KIND NUMBER FILE LINE COLUMN [NAME]
// KIND is entry (NUMBER: the element index of the entry's header), message,
// room, item, flag, counter, verb or noun; FILE is the INDEX of a file line.
// Lines starting with # are comments.

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "language/compiler.h"

namespace korv::authoring {

// The map's file name beside the database.
inline constexpr std::string_view kSourceMapName = "KRV01.MAP";

struct SourceMapFile {
  std::vector<std::string> files;  // by index, as the map names them
  SourceMap places;                // file indexes into `files`
  SourceNames names;
};

// The map of a compiled source; paths relative to `directory`, where the
// map is written.
std::string SourceMapText(const CompileResult& compiled, const std::string& directory);
// Reads a map; a line that is not one of the records fails with its number.
Result<SourceMapFile> ReadSourceMap(std::string_view text);

}  // namespace korv::authoring
