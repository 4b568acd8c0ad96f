#pragma once
// The framing of the editor's messages on a byte stream: each message is a
// header of "Name: value" lines ending in a blank line, then as many bytes
// of JSON as its Content-Length says.

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace korv::language_server {

// A header line longer than this, or a header of more lines, is refused:
// real headers hold two short lines.
inline constexpr std::size_t kLongestHeaderLine = 1024;
inline constexpr int kMostHeaderLines = 16;
// A message larger than this is refused: an open source file may be 16 MB,
// and its JSON escapes can make it a few times that.
inline constexpr std::size_t kLargestMessageBytes = 64u << 20;

struct ReadMessage {
  enum class Status {
    kMessage,  // body holds the message's JSON
    kRefused,  // the message could not be read (why says why); the next may be
    kEnd       // the stream has ended
  };
  Status status = Status::kEnd;
  std::string body;
  std::string why;
};

// Reads the next message. A refused message is passed over: a body too
// large is skipped by its length, a broken header up to its blank line.
ReadMessage ReadNextMessage(std::istream& in);
// Writes one message with its header and flushes it.
void WriteMessage(std::ostream& out, std::string_view body);

}  // namespace korv::language_server
