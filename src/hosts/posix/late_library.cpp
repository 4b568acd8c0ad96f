#include "hosts/posix/late_library.h"

#include <dlfcn.h>

#include <string>

namespace korv {

namespace {

// The first name of a NUL-separated list, taken off it. The list ends where
// its array's closing NUL stands, so the name's data is a C string.
std::string_view TakeName(std::string_view& names) {
  const std::size_t end = names.find('\0');
  const std::string_view name = names.substr(0, end);
  names.remove_prefix(end == std::string_view::npos ? names.size() : end + 1);
  return name;
}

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
Result<void> LookUpAll(void* handle, std::string_view function_names, std::span<void*> addresses) {
  for (void*& address : addresses) {
    const std::string_view name = TakeName(function_names);
    address = ::dlsym(handle, name.data());
    if (!address) return Error{"it has no function " + std::string(name)};
  }
  return {};
}

}  // namespace

Result<void> OpenLateLibrary(std::string_view library_names, std::string_view function_names,
                             std::span<void*> addresses) {
  const std::string_view first = library_names.substr(0, library_names.find('\0'));
  std::string first_failure;
  for (bool is_first = true; !library_names.empty(); is_first = false) {
    const std::string_view name = TakeName(library_names);
    Result<void> found = Error{};
    // RTLD_LOCAL: its symbols stay out of the way of another library's.
    if (void* handle = ::dlopen(name.data(), RTLD_NOW | RTLD_LOCAL)) {
      found = LookUpAll(handle, function_names, addresses);
      if (found) return {};
      ::dlclose(handle);
    } else {
      found = Error{OpenFailure(name)};
    }
    if (is_first) first_failure = found.error().message;
  }
  return Error{"cannot load " + std::string(first) + ": " + first_failure};
}

}  // namespace korv
