// The bytes of keys as terminals send them, decoded.
#include "hosts/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace korv {
namespace {

std::vector<Key> DecodeAll(KeyDecoder& decoder, std::string_view bytes) {
  decoder.Feed(bytes);
  std::vector<Key> keys;
  while (const std::optional<Key> key = decoder.Next()) keys.push_back(*key);
  return keys;
}

TEST(KeyDecoder, DecodesTheUsualForms) {
  using namespace key_modifier;
  struct Case {
    std::string_view bytes;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"look", {CharacterKey('l'), CharacterKey('o'), CharacterKey('o'), CharacterKey('k')}},
      {"\r", {SpecialKey(KeyCode::kEnter)}},
      {"\r\n", {SpecialKey(KeyCode::kEnter)}},  // a pasted line end is one Enter
      {"\n\n", {SpecialKey(KeyCode::kEnter), SpecialKey(KeyCode::kEnter)}},
      {"\x7f\b", {SpecialKey(KeyCode::kBackspace), SpecialKey(KeyCode::kBackspace)}},
      {"\x01\x05\x0b\x15\x17",
       {CtrlKey('a'), CtrlKey('e'), CtrlKey('k'), CtrlKey('u'), CtrlKey('w')}},
      {"\x1b[A\x1b[B\x1b[C\x1b[D",
       {SpecialKey(KeyCode::kUp), SpecialKey(KeyCode::kDown), SpecialKey(KeyCode::kRight),
        SpecialKey(KeyCode::kLeft)}},
      {"\x1bOA\x1bOH\x1bOF",
       {SpecialKey(KeyCode::kUp), SpecialKey(KeyCode::kHome), SpecialKey(KeyCode::kEnd)}},
      {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~\x1b[H\x1b[F",
       {SpecialKey(KeyCode::kHome), SpecialKey(KeyCode::kEnd), SpecialKey(KeyCode::kHome),
        SpecialKey(KeyCode::kEnd), SpecialKey(KeyCode::kHome), SpecialKey(KeyCode::kEnd)}},
      {"\x1b[3~\x1b[2~\x1b[5~\x1b[6~",
       {SpecialKey(KeyCode::kDelete), SpecialKey(KeyCode::kInsert), SpecialKey(KeyCode::kPageUp),
        SpecialKey(KeyCode::kPageDown)}},
      {"\x1bOP\x1b[15~\x1b[24~", {FunctionKey(1), FunctionKey(5), FunctionKey(12)}},
      {"\x1b[1;5C\x1b[1;2D\x1b[3;3~",
       {SpecialKey(KeyCode::kRight, kCtrl), SpecialKey(KeyCode::kLeft, kShift),
        SpecialKey(KeyCode::kDelete, kAlt)}},
      {"\x1bx", {Key{KeyCode::kCharacter, 'x', kAlt}}},
      // UTF-8 typed: code page 437's characters, others left out.
      {"\xc3\xa9\xc3\xbc\xe2\x82\xac!",
       {CharacterKey(0x82), CharacterKey(0x81), CharacterKey('!')}},
      // Unknown sequences, mouse reports and paste brackets are left out.
      {"\x1b[200~a\x1b[201~\x1b[<0;1;1M\x1b[99~", {CharacterKey('a')}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    EXPECT_EQ(DecodeAll(decoder, c.bytes), c.keys)
        << ::testing::PrintToString(std::string(c.bytes));
  }
}

TEST(KeyDecoder, WaitsForTheRestOfASequenceOrTakesItAsItStands) {
  KeyDecoder decoder;
  // A sequence and a character cut anywhere come whole once the rest is there.
  EXPECT_TRUE(DecodeAll(decoder, "\x1b").empty());
  EXPECT_TRUE(decoder.Pending());
  EXPECT_TRUE(DecodeAll(decoder, "[1;5").empty());
  EXPECT_EQ(DecodeAll(decoder, "A\xc3"),
            std::vector<Key>{SpecialKey(KeyCode::kUp, key_modifier::kCtrl)});
  EXPECT_EQ(DecodeAll(decoder, "\xa9"), std::vector<Key>{CharacterKey(0x82)});
  EXPECT_FALSE(decoder.Pending());

  // Nothing more comes: a lone ESC is Escape, a cut sequence is dropped.
  EXPECT_TRUE(DecodeAll(decoder, "\x1b").empty());
  decoder.FlushPending();
  EXPECT_EQ(DecodeAll(decoder, ""), std::vector<Key>{SpecialKey(KeyCode::kEscape)});
  EXPECT_TRUE(DecodeAll(decoder, "\x1b[1;").empty());
  decoder.FlushPending();
  EXPECT_TRUE(DecodeAll(decoder, "").empty());
  EXPECT_EQ(DecodeAll(decoder, "a"), std::vector<Key>{CharacterKey('a')});

  // The terminal's own sequences win, also when they look like others.
  KeyDecoder linux_console;
  linux_console.AddSequence("\x1b[[A", FunctionKey(1));
  EXPECT_TRUE(DecodeAll(linux_console, "\x1b[[").empty());
  EXPECT_EQ(DecodeAll(linux_console, "A"), std::vector<Key>{FunctionKey(1)});
}

TEST(KeyDecoder, KeepsOnlyWhatFits) {
  KeyDecoder decoder;
  const std::string paste(KeyDecoder::kMostPendingBytes + 100, 'a');
  decoder.Feed(paste);
  EXPECT_EQ(decoder.Room(), 0u);
  std::size_t keys = 0;
  while (decoder.Next()) ++keys;
  EXPECT_EQ(keys, KeyDecoder::kMostPendingBytes);
  EXPECT_EQ(decoder.Room(), KeyDecoder::kMostPendingBytes);
}

}  // namespace
}  // namespace korv
