#pragma once
// `korv compile SRC -o DIR`: compiles the source into the database file
// KRV01.DAT in DIR and makes every picture file the source names an image
// for (a PNG converted, a picture file copied). Every error and warning of
// the run is printed on standard error; nothing is written when there is an
// error.

#include <array>
#include <string>
#include <vector>

#include "language/compiler.h"
#include "tools/tool_command_line.h"

namespace korv::authoring {

inline constexpr std::string_view kCompileOperands = "SRC";
inline constexpr std::array kCompileToolOptions{
    ToolOption{"-o", "DIR", "the directory to write the database and pictures to"}};

// The name of the database file the compiler writes.
inline constexpr std::string_view kCompiledDatabaseName = "KRV01.DAT";

// A file the compiler writes: its name in the game directory and contents.
struct CompiledFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// The database and picture files of a compiled game, made in memory. A
// picture's image that cannot be read or converted is an error of the
// diagnostics, at the place that names it.
std::vector<CompiledFile> CompiledFiles(const std::string& main_path, CompileResult& result);

// Runs the tool and returns its exit status: 0 done, 1 errors in the
// source or files that could not be written, 2 unusable arguments.
int RunCompileTool(const ToolArguments& arguments);

}  // namespace korv::authoring
