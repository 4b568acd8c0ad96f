/*
 * Turns the library's index from text into entries and back, and moves that text to and from disk.
 * Reading goes from ReadLibraryIndex through ParseLibraryIndex, which splits lines, to ParseLine,
 * which splits and checks fields. Writing goes from WriteLibraryIndex through LibraryIndexText.
 * Both directions depend on the escapes: EscapeField leaves no raw tab or line end in a field, so
 * the text can be split first and unescaped afterwards.
 */
#include "library/library_index.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace korv {

namespace {

// An index is a few lines a game; a larger file is not one.
constexpr std::uintmax_t kIndexLimitBytes = 1 << 20;

// Parses one line without its line end; on failure `why` says what is wrong and nothing is
// returned.
std::optional<IndexEntry> ParseLine(std::string_view line, std::string& why) {
  std::string_view fields[3];
  std::size_t count = 0;
  while (count < 3) {
    const std::size_t tab = line.find('\t');
    fields[count++] = line.substr(0, tab);
    if (tab == std::string_view::npos) {
      line = {};
      break;
    }
    line.remove_prefix(tab + 1);
    // A tab after the third field means a fourth one. A good line leaves the loop by the break
    // above, with count at 3; "5<TAB>Name" leaves it there with 2.
    if (count == 3) {
      why = "more than three fields";
      return std::nullopt;
    }
  }
  if (count != 3) {
    why = "not three fields separated by tabs";
    return std::nullopt;
  }
  IndexEntry entry;
  if (fields[0] != "-") {
    const char* end = fields[0].data() + fields[0].size();
    const auto [stop, error] = std::from_chars(fields[0].data(), end, entry.played);
    // The whole field must be digits: "12x" stops before the end, an empty field is an error and
    // "-5" is below 0. A plain "-" skips this block and keeps the default of -1.
    if (error != std::errc() || stop != end || entry.played < 0) {
      why = "the time played is not a number of seconds";
      return std::nullopt;
    }
  }
  std::optional<std::string> name = UnescapeField(fields[1]);
  std::optional<std::string> directory = UnescapeField(fields[2]);
  if (!name || !directory) {
    why = "an unknown escape";
    return std::nullopt;
  }
  // Checked after unescaping, so that the rule holds for the real path and not for its written
  // form.
  if (directory->empty() || directory->front() != '/') {
    why = "the directory is not absolute";
    return std::nullopt;
  }
  entry.name = std::move(*name);
  entry.directory = std::move(*directory);
  return entry;
}

}  // namespace

std::string EscapeField(std::string_view field) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(field.size());
  for (const char c : field) {
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 names, do not compare as below 0x20 and
    // pass through unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte == 0x7f) {
      // Any other control as its number, so that no byte of a name can
      // steer the terminal the list is printed on.
      out += "\\x";
      // High digit first: byte 0x1b gives 1 and then b, written \x1b.
      out += kDigits[byte >> 4];
      out += kDigits[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> UnescapeField(std::string_view field) {
  auto hex = [](char h) {
    return h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : -1;
  };
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      out += field[i];
      continue;
    }
    // A backslash that ends the field has nothing to escape.
    if (++i == field.size()) return std::nullopt;
    switch (field[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 'x': {
        // i is at the x here, and both digits must lie inside the field: \x1b has i = 1 and size
        // 4, while \x1 has size 3 and is refused.
        if (i + 2 >= field.size()) return std::nullopt;
        const int high = hex(field[i + 1]), low = hex(field[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return out;
}

LibraryIndex ParseLibraryIndex(std::string_view text, std::string_view path) {
  LibraryIndex index;
  int number = 0;
  while (!text.empty()) {
    // Counts blank and comment lines too, so that a problem names the line as an editor shows it.
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Accepts files with CR LF line ends; a carriage return that belongs to a field is written as
    // an escape and cannot be lost here.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    // The header is passed over on the first line only and is not required. Further down the same
    // text has no tabs and is reported as damaged.
    if (number == 1 && line == kLibraryIndexHeader) continue;
    std::string why;
    std::optional<IndexEntry> entry = ParseLine(line, why);
    if (!entry) {
      index.problems.push_back(std::string(path) + ":" + std::to_string(number) + ": " + why +
                               "; the line is skipped");
      continue;
    }
    // The later line also takes the later place in the order. Directories are compared as plain
    // text, so "/a" and "/a/" are two entries.
    const auto same = std::ranges::find(index.entries, entry->directory, &IndexEntry::directory);
    if (same != index.entries.end()) index.entries.erase(same);
    index.entries.push_back(std::move(*entry));
  }
  return index;
}

std::string LibraryIndexText(std::span<const IndexEntry> entries) {
  std::string text(kLibraryIndexHeader);
  text += '\n';
  for (const IndexEntry& entry : entries) {
    // A line starts with "-" or a digit, so no entry can be mistaken for a # comment when read
    // back.
    text += entry.played < 0 ? "-" : std::to_string(entry.played);
    text += '\t';
    text += EscapeField(entry.name);
    text += '\t';
    text += EscapeField(entry.directory);
    text += '\n';
  }
  return text;
}

Result<LibraryIndex> ReadLibraryIndex(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return LibraryIndex{};
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return Error{"cannot read the library " + path + ": " + error.message()};
  // Checked before reading, so that a huge file is not loaded into memory.
  if (size > kIndexLimitBytes) return Error{"the library " + path + " is too large to be one"};
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) return Error{"cannot read the library " + path};
  return ParseLibraryIndex(text.str(), path);
}

Result<void> WriteLibraryIndex(const std::string& path, std::span<const IndexEntry> entries) {
  const std::filesystem::path target(path);
  std::error_code error;
  std::filesystem::create_directories(target.parent_path(), error);
  if (error) return Error{"cannot make " + target.parent_path().string() + ": " + error.message()};
  // The temporary file lies beside the index because rename cannot cross file systems. mkstemp
  // puts the real name in place of the Xs, and rename and unlink below use it.
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return Error{"cannot write the library " + path + ": " + std::strerror(errno)};
  const std::string text = LibraryIndexText(entries);
  std::size_t written = 0;
  // write may take only part of the text, so the rest is offered again; an interrupted call is
  // simply repeated.
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  // EIO stands in when errno is 0, so that a short write never passes for a complete one.
  const int write_errno = written == text.size() ? 0 : (errno != 0 ? errno : EIO);
  // The text must reach the disk before the rename, or a crash could leave the index's name on an
  // incomplete file.
  const bool synced = write_errno == 0 && ::fsync(fd) == 0;
  const int sync_errno = synced ? 0 : errno;
  ::close(fd);
  // rename runs only after the write and the sync have succeeded; on any failure the old index
  // stays as it was.
  if (write_errno != 0 || !synced || std::rename(temporary.c_str(), path.c_str()) != 0) {
    // Reports the first step that failed. Its error is picked before unlink, which could change
    // errno.
    const int why = write_errno != 0 ? write_errno : sync_errno != 0 ? sync_errno : errno;
    ::unlink(temporary.c_str());
    return Error{"cannot write the library " + path + ": " + std::strerror(why)};
  }
  return {};
}

}  // namespace korv
