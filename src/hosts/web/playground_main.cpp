// The playground's compiler in the browser: the page writes the author's
// source (and the images it names) into the module's files, calls
// korv_playground_compile, shows what the compiler printed on standard
// error at the source's lines, and plays the directory written.
#include <emscripten.h>

#include <memory>
#include <string>

#include "hosts/posix/host_file_system.h"
#include "tools/compile_command.h"

namespace {

std::unique_ptr<korv::FileSystem> OpenDirectory(const std::string& directory) {
  return std::make_unique<korv::HostFileSystem>(directory);
}

}  // namespace

extern "C" {

// Compiles the source at source_path into output_directory exactly as
// `korv compile SOURCE -o DIRECTORY` does; returns its exit status (0
// written, 1 errors in the source, nothing written).
EMSCRIPTEN_KEEPALIVE int korv_playground_compile(const char* source_path,
                                                 const char* output_directory) {
  korv::authoring::ToolArguments arguments;
  arguments.operands = {source_path};
  arguments.options = {{"-o", output_directory}};
  arguments.open_directory = OpenDirectory;
  return korv::authoring::RunCompileTool(arguments);
}
}
