#include "database/loader.h"

#include <array>
#include <cstdlib>

#include "database/database_layout.h"

namespace korv {

namespace {

// Reads the fields the layout asks for; the first field that the end of the
// file cuts off stops the walk and is remembered.
class FieldLoader {
 public:
  explicit FieldLoader(FieldReader& reader) : reader_(reader) {}
  bool Text(std::string& value, const char* block) { return Took(reader_.ReadText(value), block); }
  bool Number(Int16& value, const char* block) { return Took(reader_.ReadNumber(value), block); }
  Error PastEnd() const {
    const std::string where = std::string(" while reading ") + block_ + " (byte " +
                              std::to_string(reader_.Offset()) + ")";
    if (reader_.ReadFailed()) return Error{"cannot be read" + where};
    return Error{"input past end of file" + where};
  }

 protected:
  bool Took(bool read, const char* block) {
    if (!read) block_ = block;
    return read;
  }
  FieldReader& reader_;

 private:
  const char* block_ = "";
};

// The header's loader also keeps the text of each number field as the file
// holds it, for the report of a value outside its range.
class HeaderLoader : public FieldLoader {
 public:
  using FieldLoader::FieldLoader;
  bool Number(Int16& value, const char* block) {
    if (!Took(reader_.ReadNumber(value), block)) return false;
    if (count_ < texts.size()) texts[count_++] = reader_.LastNumberText();
    return true;
  }
  std::array<std::string, kHeaderFields.size()> texts;

 private:
  std::size_t count_ = 0;
};

}  // namespace

Result<void> ReadDatabaseHeader(FieldReader& reader, GameState& state) {
  HeaderLoader loader(reader);
  if (!VisitDatabaseHeader(state, loader)) return loader.PastEnd();
  return CheckHeaderCapacities(state, loader.texts);
}

Result<void> ReadDatabaseTables(FieldReader& reader, GameState& state) {
  FieldLoader loader(reader);
  if (!VisitDatabaseTables(state, loader)) return loader.PastEnd();
  return {};
}

Result<void> ReadDatabase(InputFile& file, GameState& state) {
  FieldReader reader(file);
  KORV_TRY(ReadDatabaseHeader(reader, state));
  return ReadDatabaseTables(reader, state);
}

std::string VersionNumberText(Int16 version) {
  std::string text = version < 0 ? "-" : " ";
  const int magnitude = std::abs(static_cast<int>(version));
  const int whole = magnitude / 100;
  const int hundredths = magnitude % 100;
  if (whole != 0 || hundredths == 0) text += std::to_string(whole);
  if (hundredths != 0) {
    text += '.';
    text += static_cast<char>('0' + hundredths / 10);
    if (hundredths % 10 != 0) text += static_cast<char>('0' + hundredths % 10);
  }
  text += ' ';
  return text;
}

}  // namespace korv
