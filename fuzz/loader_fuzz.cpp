// Fuzzes the database loader: the input is a database file. It is read
// twice, once in large blocks and once a few bytes at a time, and both
// readings must agree; every text read must fit in 255 characters.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>

#include "database/loader.h"
#include "database/text.h"

namespace {

using korv::GameState;

// Hands out the input in pieces of at most chunk_bytes.
class ChunkedFile : public korv::InputFile {
 public:
  ChunkedFile(std::span<const std::uint8_t> data, std::size_t chunk_bytes)
      : data_(data), chunk_bytes_(chunk_bytes) {}
  // Returns 0 once at_ reaches the end of the data. at_ never passes data_.size(), so the
  // subtraction cannot wrap. With 10 bytes and chunks of 4, a large buffer gets 4, 4, 2 and then
  // 0.
  std::optional<std::size_t> Read(std::span<std::uint8_t> buffer) override {
    const std::size_t count = std::min({buffer.size(), chunk_bytes_, data_.size() - at_});
    // An empty input may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (count) std::memcpy(buffer.data(), data_.data() + at_, count);
    at_ += count;
    return count;
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t chunk_bytes_;
  std::size_t at_ = 0;
};

// tables_ok stays false when the header is refused, because the tables are then not read.
struct Reading {
  std::unique_ptr<GameState> state = std::make_unique<GameState>();
  bool header_ok = false;
  bool tables_ok = false;
};

// The same reader serves both calls, so the tables are read from where the header ended.
Reading ReadAll(std::span<const std::uint8_t> data, std::size_t chunk_bytes) {
  Reading reading;
  ChunkedFile file(data, chunk_bytes);
  korv::FieldReader reader(file);
  reading.header_ok = korv::ReadDatabaseHeader(reader, *reading.state).ok();
  if (reading.header_ok) reading.tables_ok = korv::ReadDatabaseTables(reader, *reading.state).ok();
  return reading;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

template <typename Table>
void CheckTexts(const Table& table) {
  for (const std::string& text : table) Check(text.size() <= korv::kMaxText);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  const Reading whole = ReadAll(input, 1 << 16);
  // Pieces of 1 to 7 bytes split the input at varying places: a 13-byte input gives 1 + 6 = 7.
  const Reading pieces = ReadAll(input, 1 + size % 7);

  Check(whole.header_ok == pieces.header_ok && whole.tables_ok == pieces.tables_ok);
  // The states are compared even after a failed reading, so what a failure leaves behind must not
  // depend on the piece size either.
  const GameState& a = *whole.state;
  const GameState& b = *pieces.state;
  Check(a.DatabaseIdentifier == b.DatabaseIdentifier);
  Check(a.ActionTable == b.ActionTable && a.RoomTable == b.RoomTable);
  Check(a.Messages == b.Messages && a.ItemName == b.ItemName && a.ItemLocation == b.ItemLocation);
  Check(a.VerbTable == b.VerbTable && a.NounTable == b.NounTable);
  Check(a.SubstitutionTable == b.SubstitutionTable && a.SpareNumbers == b.SpareNumbers);
  Check(a.DatabaseIdentifier.size() <= korv::kMaxText);
  CheckTexts(a.Messages);
  CheckTexts(a.ItemName);
  CheckTexts(a.VerbTable);
  CheckTexts(a.NounTable);
  CheckTexts(a.PrepositionTable);
  CheckTexts(a.AdverbTable);
  CheckTexts(a.SubstitutionTable);
  // A highest number of -1 stands for an empty table. The ranges are checked only when the header
  // was accepted.
  if (whole.header_ok) {
    Check(a.HighestItem >= -1 && a.HighestItem < korv::kItemCapacity);
    Check(a.HighestAction >= -1 && a.HighestAction < korv::kActionCapacity);
  }
  return 0;
}
