/*
 * Locates a shared object from the running executable's own path, not the working directory, and
 * returns one symbol's address untyped, for the caller to cast.
 */
#include "hosts/posix/module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "build_config.h"

namespace korv {

namespace fs = std::filesystem;

Result<void*> LoadModuleEntry(std::string_view file_name, const char* entry) {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error)
    return Error{"cannot find the module " + std::string(file_name) +
                 ": the program's own path is unknown"};
  const fs::path program_directory = program.parent_path();
  // Joined as text: /usr/bin with ../lib/korv/modules becomes /usr/lib/korv/modules.
  fs::path module = (program_directory / kModuleDirectory / file_name).lexically_normal();
  // Compares the directories themselves, not their spelling; when the build directory doesn't
  // exist this is false and the installed path stands.
  if (fs::equivalent(program_directory, fs::path(kBuildDirectory), error))
    module = fs::path(kBuildDirectory) / file_name;
  // dlopen hands out the same handle when the module is loaded already.
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  // RTLD_NOW makes unresolved functions fail here, not at a later call.
  if (!handle) return Error{std::string("cannot load a module of the program: ") + ::dlerror()};
  void* function = ::dlsym(handle, entry);
  if (!function) return Error{"the module " + module.string() + " has no entry " + entry};
  return function;
}

}  // namespace korv
