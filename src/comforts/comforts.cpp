#include "comforts/comforts.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/report_text.h"
#include "comforts/play_map.h"
#include "comforts/resume_writer.h"
#include "comforts/speech.h"
#include "comforts/transcript.h"
#include "comforts/walkthrough_recorder.h"
#include "game/startup.h"
#include "images/png_file.h"
#include "state/game.h"

namespace korv {

namespace {

std::FILE* OpenForWriting(const std::string& path, const char* mode, const char* what) {
  std::FILE* file = std::fopen(path.c_str(), mode);
  if (!file)
    std::fprintf(stderr, "korv: cannot write the %s %s: %s\n", what, ReportText(path).c_str(),
                 std::strerror(errno));
  return file;
}

// One line for the first failure of a file written in play; true when
// there was none.
bool WrittenWhole(int error, const char* what, const std::string& path) {
  if (error == 0) return true;
  std::fprintf(stderr, "korv: cannot write the %s %s: %s\n", what, ReportText(path).c_str(),
               std::strerror(error));
  return false;
}

bool EndsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

Comforts::Comforts() : map_(std::make_unique<PlayMap>()) {}

Comforts::~Comforts() {
  if (console_) {
    if (transcript_) console_->RemoveRowObserver(*transcript_);
    if (recorder_) console_->RemoveRowObserver(*recorder_);
    if (speech_) console_->RemoveRowObserver(*speech_);
  }
  if (transcript_file_) std::fclose(transcript_file_);
  if (record_file_) std::fclose(record_file_);
  if (map_file_) std::fclose(map_file_);
}

bool Comforts::Open(const ComfortOptions& options, bool autosave_by_default, CellConsole& console,
                    const std::string& game_directory, std::uint64_t seed, bool developer) {
  options_ = options;
  console_ = &console;
  const bool autosave =
      options.resume || options.autosave || (autosave_by_default && !options.no_autosave);
  // The map is drawn from play where something shows or keeps it: the map
  // key of a window or a terminal, a map file, a transcript page, the resume
  // point. A headless run without them does not pay for it.
  mapping_ = autosave_by_default || autosave || !options.map.empty() ||
             EndsWith(options.transcript, ".html") || EndsWith(options.transcript, ".htm");
  game_directory_ = game_directory;
  if (!options.transcript.empty()) {
    transcript_file_ = OpenForWriting(options.transcript, "ab", "transcript");
    if (!transcript_file_) return false;
    const bool html = EndsWith(options.transcript, ".html") || EndsWith(options.transcript, ".htm");
    Transcript::PictureEncoder encoder;
    if (html)
      encoder = [](const RgbImage& image) -> std::optional<std::string> {
        Result<std::string> png = PngBytes(image);
        if (!png) return std::nullopt;
        return std::move(png.value());
      };
    transcript_ = std::make_unique<Transcript>(
        console, transcript_file_, html ? Transcript::Form::kHtml : Transcript::Form::kText,
        std::move(encoder));
    transcript_->Begin(TranscriptHeader());
    console.AddRowObserver(*transcript_);
  }
  if (!options.record.empty()) {
    record_file_ = OpenForWriting(options.record, "wb", "recording");
    if (!record_file_) return false;
    // The game is named from the recording's own directory, as korv test
    // reads it.
    std::error_code error;
    const auto record_directory = std::filesystem::absolute(options.record, error).parent_path();
    const std::string game = std::filesystem::relative(game_directory, record_directory, error);
    std::vector<std::string> settings = {"game " + (game.empty() ? game_directory : game),
                                         "seed " + std::to_string(seed)};
    if (developer) settings.push_back("developer");
    recorder_ = std::make_unique<WalkthroughRecorder>(console, record_file_, settings);
    console.AddRowObserver(*recorder_);
  }
  if (!options.map.empty()) {
    // Opened now, so that a map that cannot be written is said before play.
    map_file_ = std::fopen(options.map.c_str(), "wb");
    if (!map_file_) {
      std::fprintf(stderr, "korv: cannot write the map %s\n", options.map.c_str());
      return false;
    }
  }
  if (autosave)
    resume_ = std::make_unique<ResumeWriter>(game_directory, mapping_ ? map_.get() : nullptr);
  if (options.speak) {
    std::string why;
    speech_ = Speech::Start(console, options.speak_options, why);
    if (!speech_) {
      std::fprintf(stderr, "korv: --speak: %s\n", why.c_str());
    } else {
      console.AddRowObserver(*speech_);
    }
  }
  return true;
}

void Comforts::Watch(WatcherFanOut& watchers) {
  if (mapping_) watchers.Add(*map_);
  if (transcript_) watchers.Add(*transcript_);
  if (recorder_) watchers.Add(*recorder_);
  if (speech_) watchers.Add(*speech_);
}

const MapOverlay& Comforts::Map() const {
  return *map_;
}

void Comforts::Begin(Game& game) {
  // The map first: the automatic snapshot keeps it as it stands at the prompt.
  if (mapping_) {
    turn_watchers_.Add(*map_);
    map_->Follow(&game);
  }
  if (resume_) turn_watchers_.Add(*resume_);
  game.turn_watcher = turn_watchers_.Watcher();
}

bool Comforts::Resume(std::optional<ResumeRecord>& record) {
  if (!options_.resume) return true;
  std::string used;
  Result<ResumeRecord> read = ReadResumeFile(game_directory_, used);
  if (!read) {
    std::fprintf(stderr, "korv: cannot resume: %s\n", read.error().message.c_str());
    return false;
  }
  record = std::move(read.value());
  // A map that cannot be read starts afresh; the game resumes all the same.
  if (mapping_ && !record->map.empty() && !map_->Restore(record->map, record->levels.size()))
    std::fprintf(stderr, "korv: the map kept in %s cannot be read: it starts afresh\n",
                 used.c_str());
  return true;
}

bool Comforts::Finish() {
  // The last snapshot is on the disk before the run ends.
  if (resume_)
    if (const std::string why = resume_->Finish(); !why.empty())
      std::fprintf(stderr, "korv: %s\n", why.c_str());
  bool whole = true;
  // Drawn only for the files that take it.
  const bool page = transcript_ && !map_->Record().rooms.empty();
  const std::string map = page || map_file_ ? MapSvg(map_->Record()) : std::string();
  if (transcript_) {
    transcript_->Finish(page ? map : std::string());
    whole = WrittenWhole(transcript_->WriteError(), "transcript", options_.transcript) && whole;
  }
  if (recorder_) {
    recorder_->Finish();
    whole = WrittenWhole(recorder_->WriteError(), "recording", options_.record) && whole;
  }
  if (map_file_) {
    const bool written = std::fwrite(map.data(), 1, map.size(), map_file_) == map.size();
    if (std::fclose(map_file_) != 0 || !written) {
      std::fprintf(stderr, "korv: cannot write the map %s\n", options_.map.c_str());
      whole = false;
    }
    map_file_ = nullptr;
  }
  if (speech_) speech_->Finish();
  if (speech_ && !speech_->FirstFailure().empty())
    std::fprintf(stderr, "korv: --speak: %s\n", ReportText(speech_->FirstFailure()).c_str());
  return whole;
}

}  // namespace korv
