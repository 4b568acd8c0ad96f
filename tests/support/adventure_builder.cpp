#include "support/adventure_builder.h"

namespace korv::testing {

namespace {
void Number(std::string& out, int value) {
  out += std::to_string(value) + "\r\n";
}
void Quoted(std::string& out, const std::string& text) {
  out += "\"" + text + "\"\r\n";
}
int Highest(std::size_t count) {
  return static_cast<int>(count) - 1;
}
}  // namespace

std::string AdventureBuilder::Text() const {
  std::string out;
  Quoted(out, identifier);
  Number(out, Highest(items.size()));
  Number(out, Highest(actions.size()));
  Number(out, Highest(nouns.size()));
  Number(out, Highest(verbs.size()));
  Number(out, Highest(rooms.size()));
  Number(out, carry_limit);
  Number(out, start_room);
  Number(out, Highest(messages.size()));
  Number(out, treasure_room);
  Number(out, version);
  Number(out, Highest(prepositions.size()));
  Number(out, Highest(adverbs.size()));
  Number(out, 0);
  Number(out, 0);
  Number(out, Highest(substitutions.size()));
  Number(out, 0);
  Number(out, Highest(overlays.size()));
  Number(out, Highest(spares.size()));
  for (Int16 a : actions) Number(out, a);
  for (const auto& v : verbs) Quoted(out, v);
  for (const auto& n : nouns) Quoted(out, n);
  for (const auto& r : rooms) {
    for (Int16 e : r.exits) Number(out, e);
    Number(out, r.description);
    Number(out, r.picture);
  }
  for (const auto& m : messages) Quoted(out, m);
  for (const auto& i : items) {
    Quoted(out, i.name);
    Number(out, i.location);
    Number(out, i.noun);
    Number(out, i.attributes);
  }
  for (const auto& a : adverbs) Quoted(out, a);
  for (const auto& p : prepositions) Quoted(out, p);
  for (const auto& s : substitutions) Quoted(out, s);
  for (const auto& o : overlays)
    for (Int16 v : o) Number(out, v);
  for (Int16 s : spares) Number(out, s);
  return out;
}

}  // namespace korv::testing
