// zlib for the program, opened at its first use (a compressed resume file,
// a kitty picture) rather than linked into it: linked, every start would
// load the library, the headless runs' included, which use neither. Only
// the program links this file; it defines the zlib functions the program
// calls, each of which opens the library once and calls the library's own.
// The program's link then needs no zlib (it is linked --as-needed), and the
// tests link the library itself.
//
// Without the library every call fails the way zlib reports a failure (a
// bound is still computed), which its callers already handle: the resume
// file is not written or not read, the picture is not sent.
#include <dlfcn.h>
#include <zlib.h>

namespace {

struct ZlibLibrary {
  decltype(&::compressBound) compress_bound = nullptr;
  decltype(&::compress2) compress2 = nullptr;
  decltype(&::uncompress) uncompress = nullptr;
  decltype(&::deflateInit_) deflate_init = nullptr;
  decltype(&::deflate) deflate = nullptr;
  decltype(&::deflateReset) deflate_reset = nullptr;
  decltype(&::deflateBound) deflate_bound = nullptr;
  decltype(&::deflateEnd) deflate_end = nullptr;
};

// The name of the library's ABI, stable since zlib 1.0.
constexpr const char* kLibraryName = "libz.so.1";

template <typename Function>
bool LookUp(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(handle, name));
  return function != nullptr;
}

// The library's functions, or nothing when it cannot be opened or lacks
// one. It stays loaded for the rest of the run.
const ZlibLibrary* Zlib() {
  static const ZlibLibrary library = [] {
    ZlibLibrary found;
    void* handle = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return found;
    if (LookUp(handle, "compressBound", found.compress_bound) &&
        LookUp(handle, "compress2", found.compress2) &&
        LookUp(handle, "uncompress", found.uncompress) &&
        LookUp(handle, "deflateInit_", found.deflate_init) &&
        LookUp(handle, "deflate", found.deflate) &&
        LookUp(handle, "deflateReset", found.deflate_reset) &&
        LookUp(handle, "deflateBound", found.deflate_bound) &&
        LookUp(handle, "deflateEnd", found.deflate_end))
      return found;
    ::dlclose(handle);
    return ZlibLibrary{};
  }();
  return library.deflate_end ? &library : nullptr;
}

// zlib's own bound for compress2 at any level, with room for a header.
uLong BoundWithoutLibrary(uLong source_bytes) {
  return source_bytes + (source_bytes >> 12) + (source_bytes >> 14) + (source_bytes >> 25) + 13 +
         18;
}

}  // namespace

extern "C" {

uLong compressBound(uLong source_bytes) {
  const ZlibLibrary* zlib = Zlib();
  return zlib ? zlib->compress_bound(source_bytes) : BoundWithoutLibrary(source_bytes);
}

int compress2(Bytef* dest, uLongf* dest_bytes, const Bytef* source, uLong source_bytes, int level) {
  const ZlibLibrary* zlib = Zlib();
  return zlib ? zlib->compress2(dest, dest_bytes, source, source_bytes, level) : Z_MEM_ERROR;
}

int uncompress(Bytef* dest, uLongf* dest_bytes, const Bytef* source, uLong source_bytes) {
  const ZlibLibrary* zlib = Zlib();
  return zlib ? zlib->uncompress(dest, dest_bytes, source, source_bytes) : Z_MEM_ERROR;
}

int deflateInit_(z_streamp stream, int level, const char* version, int stream_size) {
  const ZlibLibrary* zlib = Zlib();
  return zlib ? zlib->deflate_init(stream, level, version, stream_size) : Z_MEM_ERROR;
}

int deflate(z_streamp stream, int flush) {
  const ZlibLibrary* zlib = Zlib();
  return zlib ? zlib->deflate(stream, flush) : Z_STREAM_ERROR;
}

int deflateReset(z_streamp stream) {
  const ZlibLibrary* zlib = Zlib();
  return zlib ? zlib->deflate_reset(stream) : Z_STREAM_ERROR;
}

uLong deflateBound(z_streamp stream, uLong source_bytes) {
  const ZlibLibrary* zlib = Zlib();
  return zlib ? zlib->deflate_bound(stream, source_bytes) : BoundWithoutLibrary(source_bytes);
}

int deflateEnd(z_streamp stream) {
  const ZlibLibrary* zlib = Zlib();
  return zlib ? zlib->deflate_end(stream) : Z_STREAM_ERROR;
}

}  // extern "C"
