/*
 * Turns what the page reports into the program's keys, by two separate paths. A DOM key name is
 * tried against the named keys, then the function keys, then Ctrl with a letter; a typed code
 * point becomes Enter or a code page 437 character. Neither path keeps state or queues anything:
 * that is left to the caller.
 */
#include "hosts/web/web_keys.h"

#include <array>

#include "screen/cp437.h"

namespace korv::web {

namespace {

struct NamedKey {
  std::string_view dom_name;
  KeyCode code;
};

constexpr std::array<NamedKey, 15> kNamedKeys = {{
    {"Enter", KeyCode::kEnter},
    {"Backspace", KeyCode::kBackspace},
    {"Delete", KeyCode::kDelete},
    {"Insert", KeyCode::kInsert},
    {"Tab", KeyCode::kTab},
    {"Escape", KeyCode::kEscape},
    {"ArrowLeft", KeyCode::kLeft},
    {"ArrowRight", KeyCode::kRight},
    {"ArrowUp", KeyCode::kUp},
    {"ArrowDown", KeyCode::kDown},
    {"Home", KeyCode::kHome},
    {"End", KeyCode::kEnd},
    {"PageUp", KeyCode::kPageUp},
    {"PageDown", KeyCode::kPageDown},
    {"Esc", KeyCode::kEscape},
}};

constexpr int kFunctionKeys = 12;

}  // namespace

std::optional<Key> KeyFromDom(std::string_view dom_key, std::uint8_t modifiers) {
  for (const NamedKey& named : kNamedKeys)
    if (named.dom_name == dom_key) return SpecialKey(named.code, modifiers);
  // The length test lets a bare "F" through to the Ctrl case below. "F12" gives 1 * 10 + 2 = 12;
  // "F0" and "F13" give nothing.
  if (dom_key.size() >= 2 && dom_key.size() <= 3 && dom_key[0] == 'F') {
    int number = 0;
    for (char c : dom_key.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      number = number * 10 + (c - '0');
    }
    if (number >= 1 && number <= kFunctionKeys) return FunctionKey(number, modifiers);
    return std::nullopt;
  }
  // Ctrl with a letter edits the line (Ctrl+A, E, K, U, W); Ctrl+Alt is
  // AltGr on many keyboards and types a character, so it is left as text.
  const bool ctrl_only = (modifiers & key_modifier::kCtrl) && !(modifiers & key_modifier::kAlt);
  if (ctrl_only && dom_key.size() == 1) {
    const char c = dom_key[0];
    // Capitals count too, since Shift or Caps Lock changes the DOM name.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return CtrlKey(c);
  }
  return std::nullopt;
}

std::optional<Key> KeyFromText(char32_t code_point) {
  // Tested before the code page lookup, so a line break becomes Enter, not a character.
  if (code_point == U'\n' || code_point == U'\r') return SpecialKey(KeyCode::kEnter);
  const std::optional<std::uint8_t> byte = TypedCp437(code_point);
  if (!byte) return std::nullopt;
  return CharacterKey(*byte);
}

}  // namespace korv::web
