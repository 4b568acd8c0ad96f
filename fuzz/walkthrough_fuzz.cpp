// Fuzzes the walkthrough reader: the input is a walkthrough file. Whatever
// it reads is judged against a response made of the input itself (each
// check, the patterns included, must answer without a crash or a hang);
// and each line, taken as a row of the screen that --record writes as an
// answer, must read back as a check for exactly the text the row shows.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "comforts/walkthrough_recorder.h"
#include "tools/walkthrough.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korv::authoring;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const korv::Result<Walkthrough> read = ParseWalkthrough("fuzz.walk", text);
  const std::string flowed = FlowedText(text);
  korv::GameState state;
  if (read) {
    for (const WalkthroughStep& step : read->steps)
      for (const WalkthroughCheck& check : step.checks)
        (void)CheckResponse(check, {flowed, flowed, &state, false});
  }
  // The rows: the input's lines, without line ends (a row holds none).
  std::vector<std::string> rows;
  std::size_t at = 0;
  while (at <= text.size() && rows.size() < 64) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string row(text.substr(at, end - at));
    std::erase(row, '\r');
    rows.push_back(std::move(row));
    at = end + 1;
  }
  const std::string typed = "LOOK";
  const std::string recorded = "> 80\n" + korv::WalkthroughStep(&typed, rows);
  const korv::Result<Walkthrough> again = ParseWalkthrough("recorded.walk", recorded);
  if (!again) std::abort();
  std::vector<std::string> expected;
  for (const std::string& row : rows)
    if (!FlowedText(row).empty()) expected.push_back(FlowedText(row));
  const std::vector<WalkthroughCheck>& checks = again->steps.back().checks;
  if (checks.size() != expected.size()) std::abort();
  for (std::size_t i = 0; i < checks.size(); ++i)
    if (checks[i].kind != WalkthroughCheck::Kind::kText || checks[i].negated ||
        checks[i].text != expected[i])
      std::abort();
  return 0;
}
