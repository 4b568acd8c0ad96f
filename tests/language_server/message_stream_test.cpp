// The framing of the editor's messages on a stream, and a whole session
// served over it.

#include "language_server/message_stream.h"

#include <gtest/gtest.h>

#include <sstream>

#include "language/source_files.h"
#include "language_server/document_text.h"
#include "language_server/language_server.h"

namespace korv::language_server {
namespace {

// Checks three layers by their results: messages cut out of a byte stream by their Content-Length
// headers, a session that reads requests from one stream and writes framed replies to another, and
// the text helpers that turn editor positions into byte offsets. The helper here builds
// well-formed input, counting the body in bytes. The session's output is read back with the same
// reader that the framing tests exercise, so a framing fault can show up in both.
std::string Framed(std::string_view body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

// Each stream holds one message that cannot be read, then a good one: the
// bad one is refused with its reason and the good one still read.
TEST(MessageStreamTest, ARefusedMessageIsPassedOver) {
  // With "X-" in front, the header line is 12 characters over the limit. That case also declares a
  // 3-byte body, so "abc" must be skipped too, or the next read would start inside it.
  const std::string long_line(kLongestHeaderLine + 10, 'x');
  const struct {
    std::string bad;
    std::string why;
  } cases[] = {
      {"Content-Type: x\r\n\r\n", "no Content-Length"},
      {"Content-Length: 12x\r\n\r\n", "not a number"},
      {"Content-Length: 3\r\nX-" + long_line + "\r\n\r\nabc", "longer than"},
      {"Content-Length\r\n\r\n", "no ':'"},
      {"Content-Length: 99999999999\r\n\r\n", "larger than"},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.bad + Framed("{}"));
    const ReadMessage refused = ReadNextMessage(in);
    EXPECT_EQ(refused.status, ReadMessage::Status::kRefused) << c.bad.substr(0, 40);
    EXPECT_NE(refused.why.find(c.why), std::string::npos) << refused.why;
    if (c.why == "larger than") continue;  // its length swallowed the rest
    const ReadMessage good = ReadNextMessage(in);
    EXPECT_EQ(good.status, ReadMessage::Status::kMessage) << c.bad.substr(0, 40);
    EXPECT_EQ(good.body, "{}");
  }
}

TEST(MessageStreamTest, HeadersAreReadAsTheyComeAndAShortBodyEndsTheStream) {
  // Covers a blank line before the headers, a lower-case name, no space after the colon and bare
  // line feeds. The second message promises 9 bytes but only 2 follow, which counts as the end,
  // not as a refusal.
  std::istringstream in(
      "\r\ncontent-length:2\nContent-Type: utf-8\n\n[]Content-Length: 9\r\n\r\n{}");
  const ReadMessage first = ReadNextMessage(in);
  EXPECT_EQ(first.status, ReadMessage::Status::kMessage);
  EXPECT_EQ(first.body, "[]");
  EXPECT_EQ(ReadNextMessage(in).status, ReadMessage::Status::kEnd);
}

TEST(MessageStreamTest, ASessionOverTheStreamsEndsWithTheExit) {
  std::string input = "garbage\r\n\r\n";
  input += Framed(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
  input += Framed(R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})");
  input += Framed(R"({"jsonrpc":"2.0","method":"exit"})");
  input += Framed(R"({"jsonrpc":"2.0","id":3,"method":"never read"})");
  std::istringstream in(input);
  std::ostringstream out;
  authoring::MemoryFileReader disk;
  // The result is 0 because the shutdown request came before the exit.
  EXPECT_EQ(ServeLanguage(in, out, disk), 0);
  const std::string written = out.str();
  // The refusal, the capabilities and the shutdown's reply, each framed.
  std::istringstream replies(written);
  std::vector<std::string> bodies;
  for (ReadMessage m = ReadNextMessage(replies); m.status == ReadMessage::Status::kMessage;
       m = ReadNextMessage(replies))
    bodies.push_back(m.body);
  // The exit carries no id and gets no reply; a fourth body would mean that reading went on past
  // it.
  ASSERT_EQ(bodies.size(), 3u) << written;
  EXPECT_NE(bodies[0].find("-32700"), std::string::npos);
  EXPECT_NE(bodies[1].find("capabilities"), std::string::npos);
  EXPECT_EQ(bodies[2], R"({"id":2,"jsonrpc":"2.0","result":null})");
}

// The editor's columns are UTF-16 units; the compiler's are bytes.
TEST(DocumentTextTest, ColumnsAreCountedInUtf16Units) {
  const std::string line = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x99\x82z";  // a, é, €, an emoji, z
  const struct {
    std::size_t byte;
    // Offset 10 follows 1 + 2 + 3 + 4 bytes but 1 + 1 + 1 + 2 units, hence column 5. Column 4
    // would split the emoji's surrogate pair and is not tried.
    int column;
  } cases[] = {{0, 0}, {1, 1}, {3, 2}, {6, 3}, {10, 5}, {11, 6}};
  for (const auto& c : cases) {
    EXPECT_EQ(Utf16Column(line, c.byte), c.column) << c.byte;
    EXPECT_EQ(ByteOffset(line, c.column), c.byte) << c.column;
  }
  EXPECT_EQ(ByteOffset(line, 99), line.size());
  EXPECT_EQ(Utf16Column("\xff\xff", 2), 2) << "stray bytes count one each";
}

TEST(DocumentTextTest, LinesAreFoundWithoutTheirEnds) {
  const std::string text = "one\r\ntwo\n\nfour";
  const LineTable table(text);
  ASSERT_EQ(table.Count(), 4);
  const std::string_view lines[] = {"one", "two", "", "four", ""};
  for (int line = -1; line <= 4; ++line) {
    const std::string_view expected = line < 0 ? "" : lines[line];
    EXPECT_EQ(table.Line(line), expected) << line;
    EXPECT_EQ(LineOf(text, line), expected) << line;
  }
}

TEST(DocumentTextTest, ChangesReplaceTheirRange) {
  std::string text = "room hall\r\n  north cellar\n";
  // Lines and columns count from 0 and the end is exclusive: "cellar" fills columns 8 to 13.
  ReplaceRange(text, {1, 8}, {1, 14}, "kitchen");
  EXPECT_EQ(text, "room hall\r\n  north kitchen\n");
  ReplaceRange(text, {0, 5}, {7, 0}, "");  // past the end: to the end
  EXPECT_EQ(text, "room ");
  // Doubled quotes stay inside the string token, so it runs to the single closing quote.
  EXPECT_EQ(TokenLength("  \"say \"\"hi\"\"\" x", 2), 12u);
  EXPECT_EQ(TokenLength("goto cellar", 5), 6u);
  // The "hall" at offset 3 is passed over because it is only the start of "hallway".
  EXPECT_EQ(FindWord("at hallway hall", 0, "hall"), 11u);
}

}  // namespace
}  // namespace korv::language_server
