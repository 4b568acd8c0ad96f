/*
 * Cuts a byte stream into messages and writes messages out in the same framing. ReadNextMessage
 * takes header lines from ReadHeaderLine until a blank one, keeps the length and the latest reason
 * to refuse, and only then reads the body, skips it or reports the end. A fault in the header does
 * not stop the reading at once, since the rest of that header would otherwise be taken for the
 * next message.
 */
#include "language_server/message_stream.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace korv::language_server {

namespace {

enum class LineStatus { kLine, kTooLong, kEnd };

// One header line without its CR LF (a bare LF is taken too). A line too
// long is read to its end and refused.
LineStatus ReadHeaderLine(std::istream& in, std::string& line) {
  line.clear();
  bool too_long = false;
  for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return too_long ? LineStatus::kTooLong : LineStatus::kLine;
    }
    if (line.size() < kLongestHeaderLine) {
      line.push_back(static_cast<char>(c));
    } else {
      // Bytes past the limit are dropped but still consumed, so the next call starts on a fresh
      // line and memory stays bounded.
      too_long = true;
    }
  }
  return LineStatus::kEnd;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only ASCII letters are folded, whatever the locale: 'L' (76) becomes 'l' (108).
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Reads and drops count bytes, without holding them.
void Skip(std::istream& in, std::size_t count) {
  // ignore() takes the largest streamsize to mean no limit, so the count is capped one below it.
  constexpr auto kMost = static_cast<std::size_t>(std::numeric_limits<std::streamsize>::max() - 1);
  in.ignore(static_cast<std::streamsize>(std::min(count, kMost)));
}

}  // namespace

ReadMessage ReadNextMessage(std::istream& in) {
  ReadMessage read;
  std::string line;
  // Kept apart from length, since a Content-Length of 0 is valid and gives an empty body.
  bool have_length = false;
  std::size_t length = 0;
  std::string refused;
  int lines = 0;
  while (true) {
    const LineStatus status = ReadHeaderLine(in, line);
    if (status == LineStatus::kEnd) return read;
    if (status == LineStatus::kLine && line.empty()) {
      // A blank line before any header is only a stray line end.
      if (lines == 0) continue;
      break;
    }
    ++lines;
    if (status == LineStatus::kTooLong) {
      refused = "a header line is longer than " + std::to_string(kLongestHeaderLine) + " bytes";
      continue;
    }
    // The 17th line is the first refused here; it is not parsed, so a Content-Length that late
    // does not count.
    if (lines > kMostHeaderLines) {
      refused = "the header has more than " + std::to_string(kMostHeaderLines) + " lines";
      continue;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) {
      refused = "a header line has no ':'";
      continue;
    }
    if (!EqualsIgnoringCase(Trimmed(std::string_view(line).substr(0, colon)), "content-length"))
      continue;
    const std::string_view value = Trimmed(std::string_view(line).substr(colon + 1));
    std::size_t parsed = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    // The whole value has to be digits: "12x" stops before the end, and "-1" fails because parsed
    // is unsigned.
    if (error != std::errc() || end != value.data() + value.size() || value.empty()) {
      refused = "the Content-Length is not a number";
      continue;
    }
    have_length = true;
    length = parsed;
  }
  read.status = ReadMessage::Status::kRefused;
  if (!refused.empty()) {
    read.why = refused;
    // Without a length nothing can be skipped; the next header is looked
    // for from here.
    if (have_length && length <= kLargestMessageBytes) Skip(in, length);
    return read;
  }
  if (!have_length) {
    read.why = "the header has no Content-Length";
    return read;
  }
  if (length > kLargestMessageBytes) {
    read.why = "the message is larger than " + std::to_string(kLargestMessageBytes >> 20) + " MB";
    Skip(in, length);
    return read;
  }
  read.body.resize(length);
  in.read(read.body.data(), static_cast<std::streamsize>(length));
  // A short read means the stream ended inside the body, so the part that came is dropped and not
  // passed on as a message.
  if (static_cast<std::size_t>(in.gcount()) != length) {
    read.status = ReadMessage::Status::kEnd;
    read.body.clear();
    return read;
  }
  read.status = ReadMessage::Status::kMessage;
  return read;
}

void WriteMessage(std::ostream& out, std::string_view body) {
  out << "Content-Length: " << body.size() << "\r\n\r\n";
  out.write(body.data(), static_cast<std::streamsize>(body.size()));
  // Without the flush a reply could sit in the buffer while the other side waits for it.
  out.flush();
}

}  // namespace korv::language_server
