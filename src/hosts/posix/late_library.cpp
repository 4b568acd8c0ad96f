#include "hosts/posix/late_library.h"

#include <dlfcn.h>

#include <string_view>

namespace korv {

namespace {

// Why the library `name` cannot be opened, without the name that the
// loader's message begins with ("libz.so.1: cannot open shared object
// file: ...").
std::string OpenFailure(std::string_view name) {
  const char* error = ::dlerror();
  if (!error) return "cannot be opened";
  std::string_view reason(error);
  if (reason.starts_with(name) && reason.substr(name.size()).starts_with(": "))
    reason.remove_prefix(name.size() + 2);
  return std::string(reason);
}

// Looks up every function in the opened library; the reason when one is
// missing (a library older than the one the program was built with).
Result<void> LookUpAll(void* handle, std::span<const char* const> function_names,
                       std::span<void*> addresses) {
  for (std::size_t i = 0; i < function_names.size(); ++i) {
    addresses[i] = ::dlsym(handle, function_names[i]);
    if (!addresses[i]) return Error{std::string("it has no function ") + function_names[i]};
  }
  return {};
}

}  // namespace

Result<void> OpenLateLibrary(std::span<const char* const> library_names,
                             std::span<const char* const> function_names,
                             std::span<void*> addresses) {
  std::string first_failure;
  for (const char* name : library_names) {
    Result<void> found = Error{};
    // RTLD_LOCAL: its symbols stay out of the way of another library's.
    if (void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
      found = LookUpAll(handle, function_names, addresses);
      if (found) return {};
      ::dlclose(handle);
    } else {
      found = Error{OpenFailure(name)};
    }
    if (name == library_names.front()) first_failure = found.error().message;
  }
  return Error{"cannot load " + std::string(library_names.front()) + ": " + first_failure};
}

}  // namespace korv
