#pragma once
// The bytes a terminal sends for keys, turned into Keys: UTF-8 text mapped
// to code page 437, control characters, and the escape sequences of the
// cursor, editing and function keys in their usual forms (CSI and SS3, with
// xterm's modifier parameter), plus any sequences the terminal's own
// description names. An escape sequence that has only partly arrived is
// kept until more bytes come; when none come within a short delay the key
// source calls FlushPending, and a lone ESC is the Escape key.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"

namespace korv {

class KeyDecoder {
 public:
  // Bytes kept at most: a paste longer than this waits in the terminal
  // until the keys before it have been taken.
  static constexpr std::size_t kMostPendingBytes = 4096;

  // Adds a sequence from the terminal's description (taken before the
  // usual forms). Sequences that do not start with ESC, or are empty, are
  // left out: single bytes are decoded the one way for every terminal.
  void AddSequence(std::string_view bytes, Key key);

  // Room for more bytes.
  std::size_t Room() const { return kMostPendingBytes - (pending_.size() - at_); }
  void Feed(std::string_view bytes);

  // The next whole key, or nothing when no whole key is there.
  std::optional<Key> Next();
  // Whether bytes wait that may be the start of a longer sequence.
  bool Pending() const { return at_ < pending_.size(); }
  // After the delay: what is pending is taken as it stands (a lone ESC is
  // Escape; the start of a sequence or a cut UTF-8 character is dropped).
  void FlushPending();

 private:
  enum class Match { kKey, kIgnored, kIncomplete };
  Match Decode(std::string_view bytes, std::size_t& used, Key& key) const;
  Match DecodeEscape(std::string_view bytes, std::size_t& used, Key& key) const;

  struct Sequence {
    std::string bytes;
    Key key;
  };
  std::vector<Sequence> sequences_;
  std::string pending_;
  std::size_t at_ = 0;
  bool flushing_ = false;
  bool after_carriage_return_ = false;
};

}  // namespace korv
