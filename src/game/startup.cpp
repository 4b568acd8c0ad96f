/*
 * Carries a run from its first question to its exit status. PlayRun enters korv_play_run, which
 * either resumes a record or holds the start-up dialogue and then plays games one after another.
 * The dialogue leaves its answers in game.settings, and StartGame reads them to find the database,
 * load it and reset the state of play. A restart comes back to PlayGames as a return value, while
 * the end of the program is thrown as a ProgramExit and caught in korv_play_run.
 */
#include "game/startup.h"

#include "database/loader.h"
#include "engine/action_scan.h"
#include "game/input.h"
#include "game/resume.h"
#include "game/turn_loop.h"
#include "output/number_text.h"
#include "output/writer.h"
#include "pictures/display.h"
#include "state/game.h"
#include "state/program_exit.h"

namespace korv {

namespace {

// The memory report measures what is left of a notional 60,000-byte string
// space once the adventure's texts and actions are loaded.
constexpr long kStringSpaceBytes = 60000;

// Counts two bytes for each action and the length of each text, with the highest index included: a
// HighestAction of 99 costs 200 bytes. A total beyond the notional space gives 0, never a negative
// number.
long FreeStringSpace(const GameState& state) {
  long used = 2L * (state.HighestAction + 1);
  auto add = [&used](const auto& table, int highest) {
    for (int i = 0; i <= highest; ++i)
      used += static_cast<long>(table[static_cast<std::size_t>(i)].size());
  };
  add(state.Messages, state.HighestMessage);
  add(state.ItemName, state.HighestItem);
  add(state.VerbTable, state.HighestVerb);
  add(state.NounTable, state.HighestNoun);
  add(state.PrepositionTable, state.HighestPreposition);
  add(state.AdverbTable, state.HighestAdverb);
  add(state.SubstitutionTable, state.HighestSubstitution);
  return used > kStringSpaceBytes ? 0 : kStringSpaceBytes - used;
}

// Gives two characters for the file name pattern. Adding 100 and keeping the last two digits pads
// small codes: 51 becomes 151 and then "51", 5 becomes 105 and then "05". Code 99 gives two
// wildcards instead, so a database of any code matches.
std::string AdventureCodeText(Int16 code) {
  if (code == 99) return "??";
  const std::string digits = std::to_string(Add16(code, 100));
  return digits.size() >= 2 ? digits.substr(digits.size() - 2) : "0" + digits;
}

// A line of the start-up dialogue that is not word-wrapped: written straight
// to the console, so it neither wraps nor reaches the printer.
void PrintLine(Game& game, std::string_view text) {
  WriteDirect(game, text);
  EndLineDirect(game);
}

}  // namespace

// One reader goes through the file in order, header first and then tables, so the two reads can't
// be swapped. The version line stands between them because it needs the header and announces the
// longer read. A failure in either leaves through Fatal, with the word index still unwanted.
void LoadDatabase(Game& game, InputFile& file, const std::string& file_name, GameStart start) {
  // The word index is of the tables about to be read: until they are, none.
  game.parser.index.wanted = false;
  game.parser.index.learned = false;
  FieldReader reader(file);
  if (auto header = ReadDatabaseHeader(reader, game.state); !header)
    Fatal(file_name + ": " + header.error().message);
  if (start == GameStart::kShown) {
    WriteDirect(game, "Database version:");
    WriteDirect(game, VersionNumberText(game.state.DatabaseVersion));
    WriteDirect(game, "now loading!");
    EndLineDirect(game);
  }
  if (auto tables = ReadDatabaseTables(reader, game.state); !tables)
    Fatal(file_name + ": " + tables.error().message);
  game.parser.index.wanted = true;
}

void MemoryReport(Game& game) {
  // Printed directly, the number in the number output form: it is neither
  // echoed to the printer nor pages the picture window.
  std::string line = "Memory/string free";
  AppendNumberText(line, static_cast<int>(FreeStringSpace(game.state)));
  line += ' ';
  PrintLine(game, line);
}

void StartupDialogue(Game& game) {
  RunSettings& settings = game.settings;
  Console& console = game.platform.console;

  // The questions are laid out for 40 columns, which suits both kinds of screen; the chosen width
  // is set only after the loop.
  settings.ScreenWidth = 40;
  console.SetWidth(40);
  NewLine(game);
  PrintLine(game, "korv: illustrated adventures");
  PrintLine(game, "played from their own files");
  PrintLine(game, "K.O.R.V. + version:" + NumberText(kInterpreterVersion));
  NewLine(game);
  if (settings.DeveloperMode) MemoryReport(game);

  // Asks again until the width is 40 or 80; any other number repeats the whole explanation.
  for (;;) {
    NewLine(game);
    PrintWrapped(game, " I) If using a monochrome monitor or no pictures are desired reply 80.");
    NewLine(game);
    NewLine(game);
    PrintWrapped(game, "II) If using a color monitor and pictures are desired reply 40.");
    NewLine(game);
    if (settings.DeveloperMode) {
      NewLine(game);
      PrintLine(game, "Debug to skip opening commands reply -1");
    }
    NewLine(game);
    settings.ScreenWidth = AskNumber(game, "How many columns(40/80)");
    settings.DebugLevel = 0;
    // A reply of -1 is turned into width 80, so it passes the check below. Level 4 lasts until
    // PlayGames has started the first game.
    if (settings.ScreenWidth == -1) {
      settings.ScreenWidth = 80;
      settings.DebugLevel = 4;
    }
    if (settings.ScreenWidth == 40 || settings.ScreenWidth == 80) break;
  }

  settings.ColourMode = settings.ScreenWidth == 40;
  console.SetWidth(settings.ScreenWidth);

  // Outside developer mode no number is asked for, and 99 lets StartGame take whichever database
  // its search finds.
  if (!settings.DeveloperMode) {
    settings.AdventureCode = 99;
  } else {
    NewLine(game);
    PrintWrapped(game, "Adventure number (Tallow=51,Quarry=52,Brindle Three=53,Marrow=41)");
    NewLine(game);
    settings.AdventureCode = AskNumber(game, "");
    NewLine(game);
  }
  // When these are not asked, both directories keep the values they had before the dialogue.
  if (settings.DeveloperMode && settings.ColourMode) {
    settings.PictureDirectory = AskText(game, "What directory for pictures (i.e. \\QUARRY\\PAK)");
    settings.DatabaseDirectory = AskText(game, "What directory for database(i.e \\QUARRY)");
  }

  if (settings.ColourMode) {
    game.platform.files.ChangeDirectory(settings.PictureDirectory);
    Graphics& graphics = game.platform.graphics;
    graphics.SwitchToGraphics();
    graphics.SetBackground(0);
    graphics.SetPalette(1);
    console.Clear();
    // These flags serve the title picture only: StartGame clears every flag and sets kPicture
    // again in colour mode.
    game.state.SetFlag(flag::kDark, false);
    game.state.SetFlag(flag::kPicture, true);
    console.SetCursor(kWindowTopRow, 1);
    ShowSpecialPicture(game, 0);
  }
}

// Runs for the first game and again after each restart, so whatever must not carry over from the
// game before is reset here. The database is read anew each time.
void StartGame(Game& game, GameStart start) {
  RunSettings& settings = game.settings;
  GameState& state = game.state;
  FileSystem& files = game.platform.files;

  const std::string code_text = AdventureCodeText(settings.AdventureCode);
  // The search and the opening below use bare file names, so the directory must be changed first.
  files.ChangeDirectory(settings.DatabaseDirectory);
  settings.DatabaseFileName = "KRV" + code_text + "?.DAT";
  settings.SaveFileName = "SAVEGX.DAT";

  const std::optional<std::string> found = files.FindByPattern(settings.DatabaseFileName);
  if (!found)
    Fatal((settings.DatabaseDirectory.empty() ? std::string("the game's directory")
                                              : settings.DatabaseDirectory) +
          ": no adventure database (" + settings.DatabaseFileName +
          ") here; give the adventure's directory");
  std::unique_ptr<InputFile> file = files.Open(*found);
  if (!file) Fatal(*found + ": " + files.OpenProblem());
  settings.DatabaseFile = *found;

  game.output.TooMuchToCarryText = "I've too much to carry. Try -TAKE INVENTORY-";
  game.parser.TooManyElementsText =
      "Your sentence has too many elements for me to understand. Please try to simplify it.";

  state.Flags.fill(kFalse);
  state.Counters.fill(0);
  if (settings.ColourMode) state.SetFlag(flag::kPicture, true);

  LoadDatabase(game, *file, *found, start);
  // The file is closed as soon as the tables are in memory; nothing later in the game's start
  // reads it.
  file.reset();
  if (start == GameStart::kShown) MemoryReport(game);
  files.ChangeDirectory(settings.PictureDirectory);

  // These starting values come from the database, so they are set after the load, and after the
  // counters were cleared above.
  state.SetCounter(counter::kItemCount, state.HighestItem);
  state.SetCounter(counter::kPlayerRoom, state.StartRoom);
  state.SetCounter(counter::kTreasureRoom, state.TreasureRoomStart);
  state.SetCounter(counter::kCarryLimit, state.CarryLimitStart);
  state.SetCounter(counter::kDeathRoom, state.HighestRoom);

  ForgetFirstVerbEntry(game);
  state.SetFlag(flag::kDark, false);
  // Text left over from a line of the game before must not run as a command in the new one; 0
  // makes the turn loop prompt.
  game.parser.NextCommandStart = 0;
  state.PromptNameRef = 0;
  game.parser.PrinterEcho = false;
  ClearPictureStore(game);

  if (start == GameStart::kQuiet) return;
  game.platform.console.Clear();
  game.platform.console.SetCursor(kWindowTopRow, 1);
}

// The loop's step clears both arguments, also on continue, so they hold for the first game only
// and each later one goes through StartGame.
void PlayGames(Game& game, bool resumed, bool at_prompt) {
  for (;; resumed = false, at_prompt = false) {
    if (!resumed) {
      StartGame(game);
      // Level 4 skips the automatic actions once. Lowering it to 2 makes the next game run them as
      // usual.
      if (game.settings.DebugLevel == 4) {
        game.settings.DebugLevel = 2;
      } else if (RunAutomaticActions(game) == ScanOutcome::kGameRestarted) {
        continue;
      }
    }
    // Returns only on a restart, which leads round to the next StartGame.
    TurnLoop(game, at_prompt);
  }
}

}  // namespace korv

// The one function that catches the end of a run. The browser build lets
// only the functions it names catch (and instruments the ones on the stack
// in a wait by name), hence its plain name; it must stay a function of its
// own.
extern "C" __attribute__((noinline)) bool korv_play_run(korv::Game& game,
                                                        const korv::ResumeRecord* record,
                                                        std::string_view report_prefix,
                                                        std::string& refusal, int& status) {
  using namespace korv;
  try {
    // ResumeGame comes back only with a refusal; a game that does go on ends in the catch below,
    // like a fresh one.
    if (record) {
      refusal = ResumeGame(game, *record);
      return false;
    }
    StartupDialogue(game);
    PlayGames(game, false);
  } catch (const ProgramExit& exit) {
    // An exit without a report prints nothing, not even the prefix.
    if (!exit.report.empty())
      game.platform.system.ReportLine(std::string(report_prefix) + exit.report);
    status = exit.status;
  }
  return true;
}

namespace korv {

// Tells a refused record, which gives no value, from a run that ended, which gives its status.
std::optional<int> PlayRun(Game& game, const ResumeRecord* record, std::string_view report_prefix,
                           std::string& refusal) {
  int status = 0;
  if (!korv_play_run(game, record, report_prefix, refusal, status)) return std::nullopt;
  return status;
}

int RunProgram(Game& game) {
  std::string refusal;  // stays empty: there is no record
  // Without a record korv_play_run never returns false, so there is always a value to take.
  return *PlayRun(game, nullptr, "korv: ", refusal);
}

}  // namespace korv
