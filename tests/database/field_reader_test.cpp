#include "database/field_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hosts/memory/memory_file_system.h"

namespace korv {
namespace {

// Reads the fields of a file as the kinds given ('t' text, 'n' number) and
// joins them as "[a][b]...", numbers in decimal; "<end>" marks a field that
// the end of the file refused. With the offset, "@N" tells where reading
// stopped.
std::string FieldsOf(InputFile& file, const std::string& kinds, bool with_offset = false) {
  FieldReader reader(file);
  std::string out;
  for (char kind : kinds) {
    if (kind == 't') {
      std::string value;
      out += reader.ReadText(value) ? "[" + value + "]" : "<end>";
    } else {
      Int16 value = 0;
      out += reader.ReadNumber(value) ? "[" + std::to_string(value) + "]" : "<end>";
    }
  }
  return with_offset ? out + "@" + std::to_string(reader.Offset()) : out;
}

std::string Fields(const std::string& file_text, const std::string& kinds) {
  MemoryFileSystem files;
  files.AddFile("F", file_text);
  return FieldsOf(*files.Open("F"), kinds);
}

struct FieldCase {
  const char* name;
  std::string text;
  std::string kinds;
  std::string expected;
};

TEST(FieldReader, FollowsTheFieldRules) {
  const std::string long_field(300, 'x');
  const std::vector<FieldCase> cases = {
      {"comma separated on one line", "a,b,12\r\n", "ttn", "[a][b][12]"},
      {"one field a line", "a\r\nb\r\n12\r\n", "ttn", "[a][b][12]"},
      {"blanks before a field skipped", "   a,  7\r\n", "tn", "[a][7]"},
      {"quoted keeps commas and blanks", "\" x, y \",z\r\n", "tt", "[ x, y ][z]"},
      {"quoted spans lines", "\"a\r\nb\"\r\nc\r\n", "tt", "[a\r\nb][c]"},
      {"after a quote blanks then the comma", "\"a\"   ,b\r\n", "tt", "[a][b]"},
      {"after a quote another character starts the next field", "\"a\"b,c\r\n", "ttt", "[a][b][c]"},
      {"unquoted loses blanks at its end", "abc   ,d\r\n", "tt", "[abc][d]"},
      {"unquoted loses tabs at its start", "\t\tabc\r\n", "t", "[abc]"},
      {"a blank ends a number and the comma is consumed", "12 ,34\r\n", "nn", "[12][34]"},
      {"a blank between two numbers makes two fields", "12 34\r\n", "nn", "[12][34]"},
      {"empty fields", ",\r\n\r\n", "ttt", "[][][]"},
      {"comma at line end adds an empty field", "a,\r\nb\r\n", "ttt", "[a][][b]"},
      {"lone line feed is dropped from text", "ab\ncd\r\n", "t", "[abcd]"},
      {"a carriage return after a lone line feed is dropped", "ab\n\rcd\r\n", "t", "[abcd]"},
      {"a line feed stays in a number field", "12\n34\r\n", "n", "[12]"},
      {"line feeds before a number are skipped", "\n\n-5\r\n", "n", "[-5]"},
      {"zero bytes are ignored",
       std::string("a\0b,1\0"
                   "2\r\n",
                   9),
       "tn", "[ab][12]"},
      {"Ctrl-Z ends the file",
       "a\r\n\x1A"
       "b\r\n",
       "tt", "[a]<end>"},
      {"a field the end interrupts ends there", "abc", "tt", "[abc]<end>"},
      {"text reads as the number it begins with", "12abc,x7\r\n", "nn", "[12][0]"},
      {"numbers are clamped to 16 bits", "99999,-99999\r\n", "nn", "[32767][-32768]"},
      {"a carriage return alone ends a line", "a\rb\r", "tt", "[a][b]"},
      {"255 characters end a field", long_field + "\r\n", "tt",
       "[" + std::string(255, 'x') + "][" + std::string(45, 'x') + "]"},
  };
  for (const FieldCase& c : cases) EXPECT_EQ(Fields(c.text, c.kinds), c.expected) << c.name;
}

}  // namespace
}  // namespace korv

namespace korv {
namespace {

// Hands out the file one byte per read, so that no field ever lies whole in
// the reader's buffer.
class OneByteFile : public InputFile {
 public:
  explicit OneByteFile(std::string text) : text_(std::move(text)) {}
  std::optional<std::size_t> Read(std::span<std::uint8_t> buffer) override {
    if (at_ == text_.size()) return 0;
    buffer[0] = static_cast<std::uint8_t>(text_[at_++]);
    return 1;
  }

 private:
  std::string text_;
  std::size_t at_ = 0;
};

TEST(FieldReader, ReadsTheSameWhateverTheFileHandsOutAtOnce) {
  // The usual forms (quoted texts, short numbers with CR LF or commas) take
  // a quicker road when they lie whole in the buffer; it must end the same.
  const std::string quoted_255 = "\"" + std::string(255, 'q') + "\"\r\n";
  const std::string quoted_256 = "\"" + std::string(256, 'q') + "\"\r\n";
  using namespace std::string_literals;
  const std::string text = "-12,345\r\n99999\r\n7\r\x00\n\"a,b\"\r\n\"c\0d\"  ,x\r\n"s +
                           quoted_255 + quoted_256 + "12\rX\r\n-\r\n+5,123456\r\n32767\r\n"s;
  ASSERT_EQ(text.find("32767"), text.size() - 7);  // the zero bytes did not cut it
  const std::string kinds = "nnnntttttnntnnn";
  MemoryFileSystem files;
  files.AddFile("F", text);
  auto whole = files.Open("F");
  OneByteFile bytes(text);
  EXPECT_EQ(FieldsOf(*whole, kinds, true), FieldsOf(bytes, kinds, true));
}

}  // namespace
}  // namespace korv
