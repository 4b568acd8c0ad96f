#pragma once
// Shared libraries of the system that only some runs need (SDL for the
// window, libtinfo for the terminal, zlib for the resume file and kitty
// pictures, libpng for PNG files), opened at their first use rather than
// linked into the program: a start then loads only the C library, and the
// headless runs, which need none of them, never load them at all.
//
// A library is described by a table of its functions:
//
//   #define KORV_PNG_FUNCTIONS(X) X(png_image_free) X(png_image_finish_read)
//   struct PngFunctions {
//     static constexpr char kLibraryNames[] = "libpng16.so.16";
//     KORV_LATE_FUNCTIONS(KORV_PNG_FUNCTIONS)
//   };
//
// which holds a pointer to each function, typed by the library's own header,
// and the names of the library's ABI to try in turn. LateFunctions<Table>()
// opens the library at its first call and looks up every function; the
// table, or the error that names the library, is kept for the rest of the
// run. Names are kept in one string each way, one after the other with a
// NUL between them ("libtinfo.so.6\0libncurses.so.6"): an array of
// pointers to them would be relocated by the loader at every start.

#include <cstddef>
#include <span>
#include <string_view>

#include "base/result.h"

namespace korv {

// Opens the first of `library_names` that loads and has every function of
// `function_names` (both NUL-separated), and puts their addresses, in the
// same order, in `addresses`. A library opened stays loaded to the end of
// the run: its functions may be running in threads of its own (SDL's
// audio). The error reads "cannot load NAME: REASON", NAME the first of the
// names (the one installed systems have) and REASON what went wrong with
// it.
Result<void> OpenLateLibrary(std::string_view library_names, std::string_view function_names,
                             std::span<void*> addresses);

// A NUL-separated list of names held in a character array, without the
// array's own closing NUL.
template <std::size_t kSize>
constexpr std::string_view NameList(const char (&names)[kSize]) {
  return std::string_view(names, kSize - 1);
}

// The members of a table of functions from the X-macro LIST of their names:
// a pointer of each, their names and count, and Take() that sets the
// pointers from the addresses found.
#define KORV_LATE_POINTER(name) decltype(&::name) name = nullptr;
#define KORV_LATE_NAME(name) #name "\0"
#define KORV_LATE_COUNT(name) +1
#define KORV_LATE_TAKE(name) name = reinterpret_cast<decltype(&::name)>(*address++);
#define KORV_LATE_FUNCTIONS(LIST)                                        \
  LIST(KORV_LATE_POINTER)                                                \
  static constexpr char kFunctionNames[] = LIST(KORV_LATE_NAME);         \
  static constexpr std::size_t kFunctionCount = 0 LIST(KORV_LATE_COUNT); \
  void Take(void* const* address) {                                      \
    LIST(KORV_LATE_TAKE)                                                 \
  }

// A table filled from its library, once.
template <typename Table>
class LateLibrary {
 public:
  LateLibrary() {
    void* addresses[Table::kFunctionCount] = {};
    const Result<void> opened =
        OpenLateLibrary(NameList(Table::kLibraryNames), NameList(Table::kFunctionNames), addresses);
    if (opened) {
      table_.Take(addresses);
      loaded_ = true;
    } else {
      error_ = opened.error();
    }
  }
  LateLibrary(const LateLibrary&) = delete;
  LateLibrary& operator=(const LateLibrary&) = delete;

  Result<const Table*> Functions() const {
    if (loaded_) return &table_;
    return error_;
  }

 private:
  Table table_{};
  Error error_;
  bool loaded_ = false;
};

// The table of a library, opened at the first call from any thread (the
// resume writer's among them); later calls return the same table, or the
// same error, without looking again.
template <typename Table>
Result<const Table*> LateFunctions() {
  static const LateLibrary<Table> library;
  return library.Functions();
}

}  // namespace korv
