#include "hosts/terminal/key_decoder.h"

#include "screen/cp437.h"

namespace korv {

namespace {

constexpr char kEscape = '\x1b';
constexpr unsigned char kDeleteByte = 0x7F;

// xterm's modifier parameter: 1 plus the bits of Shift (1), Alt (2), Ctrl
// (4) and Meta (8, taken as Alt).
std::uint8_t ModifiersOf(int parameter) {
  if (parameter < 2) return 0;
  const int bits = parameter - 1;
  std::uint8_t modifiers = 0;
  if (bits & 1) modifiers |= key_modifier::kShift;
  if (bits & (2 | 8)) modifiers |= key_modifier::kAlt;
  if (bits & 4) modifiers |= key_modifier::kCtrl;
  return modifiers;
}

// The key of a CSI or SS3 sequence ending in a letter.
std::optional<KeyCode> LetterKey(char final) {
  switch (final) {
    case 'A':
      return KeyCode::kUp;
    case 'B':
      return KeyCode::kDown;
    case 'C':
      return KeyCode::kRight;
    case 'D':
      return KeyCode::kLeft;
    case 'H':
      return KeyCode::kHome;
    case 'F':
      return KeyCode::kEnd;
    case 'P':
      return KeyCode::kF1;
    case 'Q':
      return KeyCode::kF2;
    case 'R':
      return KeyCode::kF3;
    case 'S':
      return KeyCode::kF4;
    case 'M':
      return KeyCode::kEnter;  // the keypad's Enter
    default:
      return std::nullopt;
  }
}

// The key of "CSI n ~" (the VT220 editing and function keys).
std::optional<Key> TildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return SpecialKey(KeyCode::kHome);
    case 2:
      return SpecialKey(KeyCode::kInsert);
    case 3:
      return SpecialKey(KeyCode::kDelete);
    case 4:
    case 8:
      return SpecialKey(KeyCode::kEnd);
    case 5:
      return SpecialKey(KeyCode::kPageUp);
    case 6:
      return SpecialKey(KeyCode::kPageDown);
    default:
      break;
  }
  // F1 to F12 as 11-15, 17-21, 23-24 (the gaps are the VT220's).
  static constexpr int kFunctionNumbers[12] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (int f = 0; f < 12; ++f)
    if (kFunctionNumbers[f] == number) return FunctionKey(f + 1);
  return std::nullopt;
}

// How many bytes a UTF-8 character with this lead byte has; 0 for a byte
// that cannot lead one.
std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

void KeyDecoder::AddSequence(std::string_view bytes, Key key) {
  if (bytes.size() < 2 || bytes[0] != kEscape) return;
  sequences_.push_back({std::string(bytes), key});
}

void KeyDecoder::Feed(std::string_view bytes) {
  if (bytes.empty()) return;
  flushing_ = false;
  if (at_ > 0 && at_ == pending_.size()) {
    pending_.clear();
    at_ = 0;
  } else if (at_ > kMostPendingBytes / 2) {
    pending_.erase(0, at_);
    at_ = 0;
  }
  if (bytes.size() > Room()) bytes = bytes.substr(0, Room());
  pending_.append(bytes);
}

std::optional<Key> KeyDecoder::Next() {
  while (at_ < pending_.size()) {
    const std::string_view rest = std::string_view(pending_).substr(at_);
    std::size_t used = 1;
    Key key;
    const Match match = Decode(rest, used, key);
    if (match == Match::kIncomplete) return std::nullopt;
    at_ += used;
    // Enter arrives as a carriage return; a line feed right after it (a
    // pasted line end) is the same Enter.
    const bool line_feed = rest[0] == '\n';
    const bool follows_return = after_carriage_return_;
    after_carriage_return_ = rest[0] == '\r';
    if (line_feed && follows_return) continue;
    if (match == Match::kKey) return key;
  }
  flushing_ = false;
  return std::nullopt;
}

void KeyDecoder::FlushPending() {
  flushing_ = true;
}

KeyDecoder::Match KeyDecoder::Decode(std::string_view bytes, std::size_t& used, Key& key) const {
  const unsigned char byte = static_cast<unsigned char>(bytes[0]);
  used = 1;
  if (byte == static_cast<unsigned char>(kEscape)) return DecodeEscape(bytes, used, key);
  if (byte == '\r' || byte == '\n') {
    key = SpecialKey(KeyCode::kEnter);
  } else if (byte == kDeleteByte || byte == '\b') {
    key = SpecialKey(KeyCode::kBackspace);
  } else if (byte == '\t') {
    key = SpecialKey(KeyCode::kTab);
  } else if (byte >= 1 && byte <= 26) {
    key = CtrlKey(static_cast<char>('A' + byte - 1));
  } else if (byte < 0x20) {
    return Match::kIgnored;  // NUL and Ctrl with the punctuation keys
  } else if (byte < 0x80) {
    key = CharacterKey(byte);
  } else {
    const std::size_t length = Utf8Length(byte);
    if (length > bytes.size() && !flushing_) {
      bool continuations = true;
      for (std::size_t i = 1; i < bytes.size(); ++i)
        continuations = continuations && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80;
      if (continuations) return Match::kIncomplete;
    }
    std::size_t at = 0;
    const std::optional<char32_t> code_point = DecodeUtf8(bytes, at);
    used = at;
    if (!code_point) return Match::kIgnored;
    const std::optional<std::uint8_t> character = TypedCp437(*code_point);
    if (!character) return Match::kIgnored;
    key = CharacterKey(*character);
  }
  return Match::kKey;
}

KeyDecoder::Match KeyDecoder::DecodeEscape(std::string_view bytes, std::size_t& used,
                                           Key& key) const {
  // The terminal's own sequences first, the longest that matches.
  std::size_t best = 0;
  bool longer_possible = false;
  for (const Sequence& sequence : sequences_) {
    if (bytes.starts_with(sequence.bytes) && sequence.bytes.size() > best) {
      best = sequence.bytes.size();
      key = sequence.key;
    } else if (sequence.bytes.size() > bytes.size() && sequence.bytes.starts_with(bytes)) {
      longer_possible = true;
    }
  }
  if (longer_possible && !flushing_) return Match::kIncomplete;
  if (best > 0) {
    used = best;
    return Match::kKey;
  }

  if (bytes.size() == 1) {
    if (!flushing_) return Match::kIncomplete;
    key = SpecialKey(KeyCode::kEscape);
    return Match::kKey;
  }
  const char introducer = bytes[1];
  if (introducer == 'O') {
    if (bytes.size() < 3) {
      used = bytes.size();  // a cut sequence is dropped whole
      return flushing_ ? Match::kIgnored : Match::kIncomplete;
    }
    used = 3;
    const std::optional<KeyCode> code = LetterKey(bytes[2]);
    if (!code) return Match::kIgnored;
    key = SpecialKey(*code);
    return Match::kKey;
  }
  if (introducer != '[') {
    // ESC before a key: that key with Alt.
    std::size_t inner = 1;
    const Match match = Decode(bytes.substr(1), inner, key);
    if (match == Match::kIncomplete) {
      if (!flushing_) return Match::kIncomplete;
      key = SpecialKey(KeyCode::kEscape);
      return Match::kKey;
    }
    used = 1 + inner;
    key.modifiers |= key_modifier::kAlt;
    return match;
  }

  // CSI: parameter bytes, intermediate bytes, one final byte.
  std::size_t at = 2;
  int numbers[2] = {0, 0};
  int count = 0;
  bool private_marker = false;
  while (at < bytes.size() && bytes[at] >= 0x30 && bytes[at] <= 0x3F) {
    const char c = bytes[at++];
    if (c >= '0' && c <= '9') {
      if (count < 2 && numbers[count] < 10000) numbers[count] = numbers[count] * 10 + (c - '0');
    } else if (c == ';') {
      ++count;
    } else {
      private_marker = true;
    }
  }
  while (at < bytes.size() && bytes[at] >= 0x20 && bytes[at] <= 0x2F) ++at;
  if (at == bytes.size()) {
    used = bytes.size();  // a cut sequence is dropped whole
    return flushing_ ? Match::kIgnored : Match::kIncomplete;
  }
  const char final = bytes[at];
  used = at + 1;
  if (final < 0x40 || final > 0x7E) {
    used = at;  // not a sequence after all: the byte is read on its own
    return Match::kIgnored;
  }
  if (private_marker) return Match::kIgnored;
  if (final == '~') {
    const std::optional<Key> tilde = TildeKey(numbers[0]);
    if (!tilde) return Match::kIgnored;
    key = *tilde;
    key.modifiers = ModifiersOf(numbers[1]);
    return Match::kKey;
  }
  if (final == 'Z') {
    key = SpecialKey(KeyCode::kTab, key_modifier::kShift);
    return Match::kKey;
  }
  const std::optional<KeyCode> code = LetterKey(final);
  if (!code || final == 'M') return Match::kIgnored;
  key = SpecialKey(*code, ModifiersOf(numbers[1]));
  return Match::kKey;
}

}  // namespace korv
