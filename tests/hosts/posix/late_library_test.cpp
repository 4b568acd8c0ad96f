// Libraries opened at their first use: the first name that loads with every
// function wins, and a failure names the library and says why. This test
// program links none of the libraries it opens.
#include "hosts/posix/late_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hosts/posix/zlib_functions.h"

// Declared only for the type of its pointer: no library has it.
extern "C" int korv_test_function_nowhere(int);

namespace korv {
namespace {

#define KORV_TEST_PRESENT_AND_ABSENT(X) \
  X(deflateEnd)                         \
  X(korv_test_function_nowhere)

// zlib asked for a function it lacks.
struct ZlibWithAnAbsentFunction {
  static constexpr char kLibraryNames[] = "libz.so.1";
  KORV_LATE_FUNCTIONS(KORV_TEST_PRESENT_AND_ABSENT)
};

TEST(LateLibrary, OpensTheFirstNameThatHasEveryFunction) {
  // Names and functions NUL-separated, as the tables hold them.
  struct Case {
    std::string_view names;
    std::string_view functions;
    const char* error;  // null: opened
  };
  const Case cases[] = {
      {NameList("libz.so.1"), NameList("deflate\0uncompress"), nullptr},
      // A later name stands in for a missing one.
      {NameList("libkorv-nowhere.so.1\0libz.so.1"), NameList("deflate"), nullptr},
      // The error names the first library, with the loader's reason.
      {NameList("libkorv-nowhere.so.1"), NameList("deflate"),
       "cannot load libkorv-nowhere.so.1: cannot open shared object file: No such file or "
       "directory"},
      {NameList("libkorv-nowhere.so.1\0libkorv-nowhere.so.2"), NameList("deflate"),
       "cannot load libkorv-nowhere.so.1: cannot open shared object file: No such file or "
       "directory"},
      // A library without one of the functions is refused, and so is
      // every other name without it.
      {NameList("libz.so.1"), NameList("deflate\0korv_test_function_nowhere"),
       "cannot load libz.so.1: it has no function korv_test_function_nowhere"},
      {NameList("libz.so.1\0libkorv-nowhere.so.1"), NameList("korv_test_function_nowhere"),
       "cannot load libz.so.1: it has no function korv_test_function_nowhere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.names) + " " + std::string(c.functions));
    std::vector<void*> addresses(
        static_cast<std::size_t>(std::count(c.functions.begin(), c.functions.end(), '\0')) + 1,
        nullptr);
    const Result<void> opened = OpenLateLibrary(c.names, c.functions, addresses);
    if (!c.error) {
      ASSERT_TRUE(opened) << opened.error().message;
      for (void* address : addresses) EXPECT_NE(address, nullptr);
    } else {
      ASSERT_FALSE(opened);
      EXPECT_EQ(opened.error().message, c.error);
    }
  }
}

TEST(LateLibrary, TheTableCallsTheLibraryAndIsOpenedOnce) {
  const Result<const ZlibFunctions*> zlib = LateFunctions<ZlibFunctions>();
  ASSERT_TRUE(zlib) << zlib.error().message;
  EXPECT_EQ(LateFunctions<ZlibFunctions>().value(), zlib.value());

  // A round trip through the pointers: each one is the function it names.
  const std::string text(1000, 'k');
  z_stream stream{};
  ASSERT_EQ((*zlib)->DeflateInit(stream, 9), Z_OK);
  std::string packed((*zlib)->deflateBound(&stream, text.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  EXPECT_EQ((*zlib)->deflate(&stream, Z_FINISH), Z_STREAM_END);
  packed.resize(stream.total_out);
  EXPECT_EQ((*zlib)->deflateEnd(&stream), Z_OK);
  EXPECT_LT(packed.size(), 100u);
  std::string unpacked(text.size(), '\0');
  uLongf unpacked_bytes = unpacked.size();
  EXPECT_EQ((*zlib)->uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &unpacked_bytes,
                                reinterpret_cast<const Bytef*>(packed.data()), packed.size()),
            Z_OK);
  EXPECT_EQ(unpacked, text);
}

TEST(LateLibrary, AFailureIsKeptAndToldAgain) {
  const Result<const ZlibWithAnAbsentFunction*> first = LateFunctions<ZlibWithAnAbsentFunction>();
  const Result<const ZlibWithAnAbsentFunction*> again = LateFunctions<ZlibWithAnAbsentFunction>();
  ASSERT_FALSE(first);
  ASSERT_FALSE(again);
  EXPECT_EQ(first.error().message,
            "cannot load libz.so.1: it has no function korv_test_function_nowhere");
  EXPECT_EQ(again.error().message, first.error().message);
}

}  // namespace
}  // namespace korv
