// Feeds arbitrary bytes to the scenario runner as a scenario file, on the game's own content and
// types. Whatever the bytes, the runner reports a failure or runs the steps; it never crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/game_types.h"
#include "runtime/core/log_buffer.h"
#include "runtime/scenario/scenario.h"

namespace {

using json = nlohmann::json;

// Runs are refused above ten million frames; a fuzz input gets a few seconds at most, so that
// the fuzzer spends its time on many inputs rather than on one long run.
bool Short(const json& j) {
  if (j.is_array()) {
    for (const auto& e : j)
      if (!Short(e)) return false;
  } else if (j.is_object()) {
    for (const auto& [key, value] : j.items()) {
      if (value.is_number()) {
        const double v = value.get<double>();
        if ((key == "frames" && v > 120) || ((key == "wait" || key == "timeout" || key == "seconds") && v > 2) ||
            (key == "frame_time" && v < 0.01)) {
          return false;
        }
      }
      if (!Short(value)) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool verbose = std::getenv("OUTBREAK_FUZZ_VERBOSE") != nullptr;
  std::string text(reinterpret_cast<const char*>(data), size);
  json doc = json::parse(text, nullptr, false);
  if (!doc.is_discarded() && !Short(doc)) return -1;  // not kept in the corpus

  runtime::scenario::RunOptions options;
  options.contentDir = OUTBREAK_CONTENT_DIR;
  options.registerTypes = app::RegisterGameTypes;
  options.echoLog = verbose;
  options.screenshot = [](runtime::World&, const std::filesystem::path&) { return std::string("not while fuzzing"); };
  runtime::log::SetCapacity(256);
  std::ostringstream out;
  runtime::scenario::RunText(text, "fuzz.json", options, out);
  if (verbose) std::fputs(out.str().c_str(), stderr);
  return 0;
}
