// Scenario files: a scene, the stored settings it starts from and steps that play it and check
// what happened. `outbreak scenario FILE...` runs them; tests/scenarios/README.md describes the
// format.
//
// Output: one line per expectation, "ok   FILE step N: ..." or "FAIL FILE step N: ...", naming
// what was expected and what was found. A step that cannot be carried out (an unknown verb, a
// call or click that finds nothing to act on) is a FAIL line too and ends that file.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace runtime {
class World;
}

namespace runtime::scenario {

struct RunOptions {
  std::filesystem::path contentDir;     // empty: FindContentDir({})
  std::function<void()> registerTypes;  // the game's types
  bool echoLog = true;                  // warnings and errors of the game go to standard error
  // Draws the running world as the window would and writes a PNG; returns why it could not, or
  // empty. Without one, a `screenshot` step fails with a message saying so.
  std::function<std::string(World& world, const std::filesystem::path& file)> screenshot;
};

struct Outcome {
  int passed = 0;
  int failed = 0;
};

// Runs one file. Settings go to a fresh data folder made for this file and removed afterwards.
Outcome RunFile(const std::filesystem::path& file, const RunOptions& options, std::ostream& out);
// The same on text; `name` stands for the file in the output.
Outcome RunText(const std::string& text, const std::string& name, const RunOptions& options, std::ostream& out);
// Runs every file, then writes "N passed, M failed". Returns the exit status: 0 only when
// nothing failed.
int RunFiles(const std::vector<std::filesystem::path>& files, const RunOptions& options, std::ostream& out);

}  // namespace runtime::scenario
