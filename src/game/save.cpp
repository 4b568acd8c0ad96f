#include "game/save.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/letter_case.h"
#include "game/input.h"
#include "output/number_text.h"
#include "output/writer.h"
#include "pictures/display.h"
#include "state/game.h"
#include "state/program_exit.h"

namespace korv {

namespace {

constexpr std::string_view kNotFound = "Save area not found!";
constexpr char kEndOfText = 0x1A;
// A save file of any adventure is a few kilobytes; reading stops here so a
// stray huge file cannot exhaust memory.
constexpr std::size_t kSaveReadLimitBytes = 1 << 20;
// The position of the area letter in "SAVEGX.DAT".
constexpr std::size_t kAreaLetterIndex = 5;

void AppendSavedNumber(std::string& out, Int16 value) {
  AppendNumberText(out, value);
  out += " \r\n";
}

bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',';
}

// Reads the numbers of a save file one after the other.
class SaveNumberReader {
 public:
  explicit SaveNumberReader(std::string_view text)
      : text_(text.substr(0, text.find(kEndOfText))),
        marked_end_(text.find(kEndOfText) != std::string_view::npos) {}

  Result<Int16> Next() {
    while (at_ < text_.size() && IsSeparator(text_[at_])) ++at_;
    if (at_ == text_.size())
      return Error{"the save file ends after " + std::to_string(count_) + " numbers"};
    const std::size_t start = at_;
    while (at_ < text_.size() && !IsSeparator(text_[at_])) ++at_;
    const std::string_view field = text_.substr(start, at_ - start);
    // Every number of a save file is followed by a blank and a line end. A
    // file that stops right after digits may have been cut inside the
    // number (a save cut short, a truncated copy), so its last number is
    // not trusted; a byte 0x1A ends the text deliberately.
    if (at_ == text_.size() && !marked_end_)
      return Error{"the save file ends inside number " + std::to_string(count_ + 1)};
    const auto value = ParseField(field);
    if (!value)
      return Error{"number " + std::to_string(count_ + 1) +
                   " of the save file is not a number: " + std::string(field)};
    ++count_;
    return *value;
  }

 private:
  static std::optional<Int16> ParseField(std::string_view field) {
    bool negative = false;
    if (!field.empty() && (field.front() == '-' || field.front() == '+')) {
      negative = field.front() == '-';
      field.remove_prefix(1);
    }
    if (field.empty()) return std::nullopt;
    long value = 0;
    for (char c : field) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
      if (value > 32768) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 32767) return std::nullopt;
    return static_cast<Int16>(value);
  }

  std::string_view text_;
  bool marked_end_ = false;
  std::size_t at_ = 0;
  int count_ = 0;
};

bool StartsWithQuar(const GameState& state) {
  return state.DatabaseIdentifier.starts_with("QUAR");
}

// The first character of a text question's reply, upper-cased; '\0' for an
// empty reply.
char AskFirstLetter(Game& game) {
  const std::string reply = AskText(game, "");
  if (reply.empty()) return '\0';
  return UpperCaseLetter(reply.front());
}

// The restore question's replies given for the player when the command line
// named a save area: Y and the area, or only Y for the game that always
// restores area A; the area alone where that game is to restore another.
std::string GivenReplies(Game& game, char area) {
  if (!StartsWithQuar(game.state)) return {'Y', area};
  return {area == 'A' ? 'Y' : area};
}

// The next reply of the restore questions: a given one while any is left,
// answered as if typed; else the player's.
char NextRestoreLetter(Game& game, std::string& given) {
  if (given.empty()) return AskFirstLetter(game);
  const char reply = given.front();
  given.erase(0, 1);
  AnswerText(game, "", std::string_view(&reply, 1));
  return reply;
}

bool IsArea(char c) {
  return c >= 'A' && c <= 'D';
}

// Writes the area letter into SaveFileName.
void ChooseArea(Game& game, char area) {
  std::string& name = game.settings.SaveFileName;
  if (name.size() <= kAreaLetterIndex) name = "SAVEGX.DAT";
  name[kAreaLetterIndex] = area;
}

void PrintArea(Game& game, char area) {
  PrintWrapped(game, std::string(1, area));
}

// Tells the author, once per file, why a restore refused the save file.
void ReportRefusedRestore(Game& game, std::string_view why) {
  const std::string& name = game.settings.SaveFileName;
  ReportFileProblem(game, name, "restore refused " + name + ": " + std::string(why));
}

// The whole file, or nothing when it cannot be found or read (reported:
// a save area without a file is no fault).
std::optional<std::string> ReadSaveFile(Game& game) {
  FileSystem& files = game.platform.files;
  const std::optional<std::string> found = files.FindName(game.settings.SaveFileName);
  if (!found) return std::nullopt;
  std::unique_ptr<InputFile> file = files.Open(*found);
  if (!file) {
    ReportRefusedRestore(game, files.OpenProblem());
    return std::nullopt;
  }
  std::string text;
  std::vector<std::uint8_t> buffer(4096);
  while (text.size() < kSaveReadLimitBytes) {
    const std::optional<std::size_t> count = file->Read(buffer);
    if (!count) {
      ReportRefusedRestore(game, "the file cannot be read");
      return std::nullopt;
    }
    if (*count == 0) break;
    text.append(reinterpret_cast<const char*>(buffer.data()), *count);
  }
  return text;
}

}  // namespace

int SaveFileNumberCount(const GameState& state) {
  return 1 + 2 * state.ItemCount() + kFlagCount + kCounterCount +
         (kSavedRoomColumns * state.RoomCount());
}

std::string SaveFileText(const GameState& state) {
  std::string out;
  out.reserve(static_cast<std::size_t>(SaveFileNumberCount(state)) * 9);
  AppendSavedNumber(out, state.PromptNameRef);
  for (int i = 0; i < state.ItemCount(); ++i) {
    AppendSavedNumber(out, state.ItemLocation[static_cast<std::size_t>(i)]);
    AppendSavedNumber(out, state.ItemAttributes[static_cast<std::size_t>(i)]);
  }
  for (int slot = 0; slot < kFlagCount; ++slot) {
    AppendSavedNumber(out, state.Flags[static_cast<std::size_t>(slot)]);
    AppendSavedNumber(out, state.Counters[static_cast<std::size_t>(slot)]);
  }
  for (int r = 0; r < state.RoomCount(); ++r)
    for (int column = 0; column < kSavedRoomColumns; ++column)
      AppendSavedNumber(
          out, state.RoomTable[static_cast<std::size_t>(r)][static_cast<std::size_t>(column)]);
  return out;
}

Result<SavedGame> ParseSaveFile(std::string_view text, const GameState& state) {
  SaveNumberReader reader(text);
  SavedGame saved;
  auto read = [&reader](Int16& into) -> Result<void> {
    Result<Int16> value = reader.Next();
    if (!value) return value.error();
    into = value.value();
    return {};
  };
  KORV_TRY(read(saved.PromptNameRef));
  for (int i = 0; i < state.ItemCount(); ++i) {
    KORV_TRY(read(saved.ItemLocation[static_cast<std::size_t>(i)]));
    KORV_TRY(read(saved.ItemAttributes[static_cast<std::size_t>(i)]));
  }
  for (int slot = 0; slot < kFlagCount; ++slot) {
    KORV_TRY(read(saved.Flags[static_cast<std::size_t>(slot)]));
    KORV_TRY(read(saved.Counters[static_cast<std::size_t>(slot)]));
  }
  for (int r = 0; r < state.RoomCount(); ++r)
    for (int column = 0; column < kSavedRoomColumns; ++column)
      KORV_TRY(read(saved.Rooms[static_cast<std::size_t>(r)][static_cast<std::size_t>(column)]));
  return saved;
}

void ApplySavedGame(const SavedGame& saved, GameState& state) {
  state.PromptNameRef = saved.PromptNameRef;
  for (int i = 0; i < state.ItemCount(); ++i) {
    const auto index = static_cast<std::size_t>(i);
    state.ItemLocation[index] = saved.ItemLocation[index];
    state.ItemAttributes[index] = saved.ItemAttributes[index];
  }
  state.Flags = saved.Flags;
  state.Counters = saved.Counters;
  for (int r = 0; r < state.RoomCount(); ++r)
    for (int column = 0; column < kSavedRoomColumns; ++column)
      state.RoomTable[static_cast<std::size_t>(r)][static_cast<std::size_t>(column)] =
          saved.Rooms[static_cast<std::size_t>(r)][static_cast<std::size_t>(column)];
}

void SaveGame(Game& game) {
  PrintWrapped(game, "Saving game.");
  char area = 'A';
  if (!StartsWithQuar(game.state)) {
    do {
      PrintWrapped(game, "SAVE GAME AREA (A-D)");
      area = AskFirstLetter(game);
    } while (!IsArea(area));
  }
  ChooseArea(game, area);
  const std::string text = SaveFileText(game.state);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const WriteOutcome outcome =
      game.platform.files.WriteWhole(game.settings.SaveFileName, {bytes, text.size()});
  // The letter is shown once the file has been created, before its numbers
  // are written; a file that cannot be created shows only the failure.
  if (outcome != WriteOutcome::kNotCreated) PrintArea(game, area);
  if (outcome != WriteOutcome::kWritten) PrintWrapped(game, kNotFound);
  // Whatever the file holds now, a restore may judge it afresh.
  if (outcome != WriteOutcome::kNotCreated) game.file_reports.Forget(game.settings.SaveFileName);
  // Ctrl+C during the write waited for its end; it ends the program now.
  LeaveIfInterrupted(game);
}

void RestoreGame(Game& game) {
  const char start_area = std::exchange(game.settings.StartArea, '\0');
  std::string given = IsArea(start_area) ? GivenReplies(game, start_area) : std::string();
  char area = '\0';
  while (area == '\0') {
    PrintWrapped(game, "Want to use your old saved game");
    const char answer = NextRestoreLetter(game, given);
    if (IsArea(answer)) {
      area = answer;
    } else if (answer != 'Y') {
      return;
    } else if (StartsWithQuar(game.state)) {
      area = 'A';
    } else {
      PrintWrapped(game, "Which save game area (A-D)");
      const char chosen = NextRestoreLetter(game, given);
      if (IsArea(chosen)) area = chosen;
    }
  }
  ChooseArea(game, area);
  PrintArea(game, area);
  const std::optional<std::string> text = ReadSaveFile(game);
  LeaveIfInterrupted(game);
  if (!text) {
    PrintWrapped(game, kNotFound);
    return;
  }
  const Result<SavedGame> saved = ParseSaveFile(*text, game.state);
  if (!saved) {
    ReportRefusedRestore(game, saved.error().message);
    PrintWrapped(game, kNotFound);
    return;
  }
  ApplySavedGame(saved.value(), game.state);
  DrawRoomPicture(game);
}

}  // namespace korv
