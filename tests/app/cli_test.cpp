// The `outbreak` program as a user meets it: exit statuses and what it prints.
#include <fcntl.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the built program as a child process and judges it by its exit status, its output and the
// files it leaves. Start forks, redirects both output streams to files under tmp_ and executes the
// program; Finish waits for it and reads those files into a Result; Run does both. The two files
// are shared by all runs of a test, so each child must be finished before the next one starts.
// Every test gets a temporary folder with a small content folder of two scenes, and the folder is
// removed afterwards.
struct Result {
  int status = -1;
  std::string out, err;
};

// A file that cannot be opened reads as an empty string, so a picture that was never written
// simply fails the PNG check.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  // The temporary stream is flushed and closed at the end of the statement, so a program started
  // next sees the whole text.
  std::ofstream(p) << text;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  // The size is tested first because the subtraction is unsigned: a text of 1 character and a tail
  // of 3 would wrap round to a huge offset.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the name it chose over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/outbreak-cli-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    tmp_ = pattern;
    // A small content folder of our own, so that the game's scenes can change freely.
    content_ = (tmp_ / "content").string();
    WriteFile(tmp_ / "content" / "game.json", R"({"first_scene": "Yard"})");
    WriteFile(tmp_ / "content" / "scenes" / "Yard.json", R"({"objects": [
  {"name": "Player", "position": [0, 1, 0]},
  {"name": "Level", "children": [{"name": "Crate", "position": [3, 0.5, 6]}]}
]})");
    WriteFile(tmp_ / "content" / "scenes" / "Shed.json", R"({"objects": [{"name": "Door"}]})");
  }
  void TearDown() override { fs::remove_all(tmp_); }

  // Runs the program; the user's own data folder is never touched.
  Result Run(std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> env = {}) {
    return Finish(Start(std::move(args), std::move(env)));
  }

  // The program started and not waited for; Finish waits for it.
  pid_t Start(std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> env = {}) {
    fs::path out = tmp_ / "stdout", err = tmp_ / "stderr";
    pid_t pid = ::fork();
    if (pid == 0) {
      int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(o, 1);
      ::dup2(e, 2);
      ::setenv("XDG_DATA_HOME", (tmp_ / "xdg").c_str(), 1);
      // Applied after the default data folder is set, so a test can replace that as well.
      for (const auto& [key, value] : env) ::setenv(key.c_str(), value.c_str(), 1);
      // Done in the child so that the mount vanishes with it; after the fork the child also has a
      // single thread, which a new user namespace requires. _exit leaves without running the test
      // program's own exit handlers or flushing its copied buffers.
      if (!readOnly_.empty() && !MountReadOnly(readOnly_)) ::_exit(kNoReadOnlyMount);
      // The pointers refer to bin and args, which stay alive until execv replaces the process. The
      // list must end with a null pointer. execv returns only when it fails, and the child then
      // ends with 127.
      std::vector<char*> argv;
      std::string bin = OUTBREAK_BIN;
      argv.push_back(bin.data());
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(bin.c_str(), argv.data());
      ::_exit(127);
    }
    return pid;
  }

  Result Finish(pid_t pid) {
    fs::path out = tmp_ / "stdout", err = tmp_ / "stderr";
    int status = 0;
    ::waitpid(pid, &status, 0);
    Result r;
    // Folds both ways of ending into one number: an exit keeps its own status, and a death by
    // signal 15 becomes 128 + 15 = 143.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Read only after the wait, when the child has written everything.
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    return r;
  }

  // Status of a child that could not make a read-only medium (no user namespaces here).
  static constexpr int kNoReadOnlyMount = 125;

  // In the child: `dir` becomes a read-only medium for this process only, through a private
  // mount namespace (root inside a user namespace of its own, so no privilege is needed).
  static bool MountReadOnly(const fs::path& dir) {
    // Read before unshare: in the new namespace no id is mapped yet, and the call would no longer
    // give the real one.
    const uid_t uid = ::geteuid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    // Maps root inside to the caller outside, for one id: for user 1000 the line is "0 1000 1".
    // The stream closes at once, so the mapping stands before the mounts.
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    // The first call binds the folder onto itself, which makes it a mount of its own. Only then
    // can the second call turn it read-only without touching the file system around it; the
    // read-only flag has no effect in the first bind.
    return ::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }

  fs::path tmp_;
  std::string content_;
  fs::path readOnly_;  // made a read-only medium for the runs while set
};

TEST_F(Cli, VersionAndHelpSucceed) {
  Result v = Run({"--version"});
  EXPECT_EQ(v.status, 0);
  // rfind with position 0 looks only at the start, so this asks whether the output begins with the
  // program's name.
  EXPECT_TRUE(v.out.rfind("outbreak ", 0) == 0) << v.out;
  Result h = Run({"--help"});
  EXPECT_EQ(h.status, 0);
  for (const char* command : {"run", "scenario", "check", "settings", "--data-dir", "--content"}) {
    EXPECT_NE(h.out.find(command), std::string::npos) << command;
  }
}

TEST_F(Cli, UsageErrorsExitWithTwo) {
  // Among the rows, giving both frames and seconds asks for two lengths at once, and 1 second at a
  // frame time of 1e-300 would be about 1e300 frames.
  const std::vector<std::vector<std::string>> cases = {
      {"--no-such-option"},
      {"no-such-command"},
      {"run", "--frames", "many"},
      {"run", "--frames", "3", "--seconds", "1"},
      {"run", "--frame-time", "0"},
      // Beyond any sane length: these ran for ever, or with a negative frame count.
      {"run", "--seconds", "1e300"},
      {"run", "--frames", "9223372036854775807"},
      {"run", "--frame-time", "1e-300", "--seconds", "1"},
      {"run", "--frame-time", "1e300", "--frames", "1"},
      {"--seconds", "1e300"},
      {"run", "--set", "NoEqualsSign", "--frames", "1"},
      {"scenario"},
      {"settings"},
      {"settings", "get"},
      {"settings", "set", "OnlyKey"},
      {"--size", "wide"},
      {"--size", "0x600"},
      {"--size", "800x600x2"},
      {"--size", "99999x600"},
  };
  for (const auto& args : cases) {
    Result r = Run(args);
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    // Status 2 is kept for command lines that cannot be accepted; a well-formed command that fails
    // gives 1 in the tests below.
    EXPECT_EQ(r.status, 2) << joined << "\n" << r.err;
    EXPECT_FALSE(r.err.empty()) << joined;
  }
}

TEST_F(Cli, UnknownSceneFailsListingTheScenes) {
  Result r = Run({"run", "--headless", "--scene", "NoSuchScene", "--frames", "1", "--content", content_, "--data-dir",
                  (tmp_ / "data").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("NoSuchScene"), std::string::npos) << r.err;
  // The expected order is alphabetical, although SetUp writes Yard first.
  EXPECT_NE(r.err.find("Shed, Yard"), std::string::npos) << "the scenes that exist are listed: " << r.err;
}

TEST_F(Cli, RunStoresSetValuesAndRunsTheFrames) {
  std::string data = (tmp_ / "data").string();
  Result r = Run({"--data-dir", data, "run", "--headless", "--scene", "Yard", "--frames", "30", "--set", "Activity=2",
                  "--set", "TimeSave0=noon", "--content", content_});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("30 frames"), std::string::npos) << r.out;
  // A new process reads the value, so it must have reached the disk and not just the memory of the
  // run.
  EXPECT_EQ(Run({"settings", "get", "Activity", "--data-dir", data}).out, "2\n");
  EXPECT_EQ(Run({"settings", "get", "TimeSave0", "--data-dir", data}).out, "noon\n");
}

TEST_F(Cli, SettingsRoundTripInADataFolder) {
  std::string data = (tmp_ / "data").string();
  // --data-dir before and after the command's name.
  ASSERT_EQ(Run({"--data-dir", data, "settings", "set", "Level1", "3"}).status, 0);
  ASSERT_EQ(Run({"settings", "set", "SliderSound", "0.5", "--data-dir", data}).status, 0);
  ASSERT_EQ(Run({"settings", "--data-dir", data, "set", "PlayerName", "Dr Who"}).status, 0);

  EXPECT_EQ(Run({"settings", "get", "Level1", "--data-dir", data}).out, "3\n");
  EXPECT_EQ(Run({"settings", "get", "SliderSound", "--data-dir", data}).out, "0.5\n");
  EXPECT_EQ(Run({"settings", "get", "PlayerName", "--data-dir", data}).out, "Dr Who\n");

  // The set command is given no type, so the type listed comes from the text: 3 is stored as an
  // int, 0.5 as a float and "Dr Who" as a string.
  Result list = Run({"settings", "list", "--data-dir", data});
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("Level1 (int) = 3"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("SliderSound (float) = 0.5"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("PlayerName (string) = Dr Who"), std::string::npos) << list.out;

  Result missing = Run({"settings", "get", "NotThere", "--data-dir", data});
  EXPECT_EQ(missing.status, 1);
  // The message goes to the error stream only, so a caller that captures the output never takes it
  // for a value.
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("NotThere"), std::string::npos);

  // Another folder holds nothing of it.
  EXPECT_EQ(Run({"settings", "get", "Level1", "--data-dir", (tmp_ / "other").string()}).status, 1);
}

TEST_F(Cli, SettingsCommandsFailWhenTheStoreCannotBeRead) {
  const fs::path data = tmp_ / "corrupt";
  // Plain text under the database's name, so that opening the store fails for reading and writing
  // alike.
  WriteFile(data / "settings.db", "Level1=3\n");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"settings", "list"}, {"settings", "get", "Level1"}, {"settings", "set", "Level1", "4"}}) {
    std::vector<std::string> withData = args;
    withData.insert(withData.end(), {"--data-dir", data.string()});
    Result r = Run(withData);
    EXPECT_EQ(r.status, 1) << args[1];
    EXPECT_EQ(r.out, "") << args[1];
    // Compared whole, so that no further line may appear beside the message.
    EXPECT_EQ(r.err, "outbreak settings: cannot read " + (data / "settings.db").string() + ": file is not a database\n");
  }
  // Even the set command must leave a file it cannot read as it found it, not start a new one in
  // its place.
  EXPECT_EQ(ReadAll(data / "settings.db"), "Level1=3\n") << "the broken file was changed";
}

TEST_F(Cli, ADataFolderOnAReadOnlyMediumStillReadsItsValues) {
  const std::string data = (tmp_ / "data").string();
  // The value has to be stored while the folder can still be written.
  ASSERT_EQ(Run({"settings", "set", "Level1", "3", "--data-dir", data}).status, 0);
  fs::permissions(tmp_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  // From here each Run mounts the folder read-only inside its own child; the folder stays writable
  // for the test itself.
  readOnly_ = data;
  Result list = Run({"settings", "list", "--data-dir", data});
  // This status comes from the child before the program starts. It says something about the
  // machine and nothing about the program, so the test is skipped.
  if (list.status == kNoReadOnlyMount) GTEST_SKIP() << "no user namespaces to make a read-only medium with";
  EXPECT_EQ(list.status, 0) << list.err;
  // Reading has to work without creating any file beside the database, since nothing can be
  // written there.
  EXPECT_EQ(list.out, "Level1 (int) = 3\n");
  EXPECT_EQ(Run({"settings", "get", "Level1", "--data-dir", data}).out, "3\n");
  Result set = Run({"settings", "set", "Level1", "4", "--data-dir", data});
  EXPECT_EQ(set.status, 1);
  EXPECT_NE(set.err.find("read-only"), std::string::npos) << set.err;
  // Back to the ordinary folder, with nothing to unmount. The last read shows that the refused
  // write left the value at 3.
  readOnly_.clear();
  EXPECT_EQ(Run({"settings", "get", "Level1", "--data-dir", data}).out, "3\n");
}

TEST_F(Cli, CheckPassesOnTheGameContentAndListsProblemsOfBrokenContent) {
  Result good = Run({"check", "--content", OUTBREAK_CONTENT_DIR});
  EXPECT_EQ(good.status, 0) << good.out << good.err;
  EXPECT_NE(good.out.find("0 problems"), std::string::npos) << good.out;

  fs::path broken = tmp_ / "broken";
  WriteFile(broken / "game.json", R"({"first_scene": "Bad"})");
  // Valid JSON and a component type the check knows, so the unknown field is the one problem it
  // can report.
  WriteFile(broken / "scenes" / "Bad.json", R"({"objects": [
  {"name": "Keeper", "components": [{"type": "GameManager", "fields": {"noSuchField": 1}}]}
]})");
  // The folder is given as a plain argument here and with --content above; both forms must work.
  Result bad = Run({"check", broken.string()});
  EXPECT_EQ(bad.status, 1) << bad.out << bad.err;
  EXPECT_NE(bad.out.find("Bad.json"), std::string::npos) << bad.out;
  EXPECT_NE(bad.out.find("noSuchField"), std::string::npos) << bad.out;
  EXPECT_NE(bad.out.find("1 problem"), std::string::npos) << bad.out;
}

// A mission the bot does not complete in the time it has is reported and the campaign goes on,
// round to mission 1 again; a soak in which nothing was completed has not played and fails.
TEST_F(Cli, TheSoakReportsAMissionLeftUnfinishedAndGoesOnWithTheNext) {
  // One minute at 3 seconds a mission leaves room for about 20 attempts, enough for the eight
  // entries looked for below.
  Result r = Run({"soak", "--minutes", "1", "--mission-seconds", "3", "--ignore-memory", "--content", OUTBREAK_CONTENT_DIR});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  std::size_t at = 0;
  for (int mission : {1, 2, 3, 4, 5, 6, 7, 1}) {
    // Each search starts where the last one matched, which is what checks the order.
    at = r.out.find("Mission " + std::to_string(mission) + ": not finished", at);
    // Must stop the test: adding 1 to npos would wrap to 0, and the next search would start again
    // from the top.
    ASSERT_NE(at, std::string::npos) << "mission " << mission << " in order:\n" << r.out;
    EXPECT_NE(r.out.find("goes on with the next mission", at), std::string::npos) << r.out;
    // Steps past this match, so the second "Mission 1" has to be a new entry and not the first one
    // again.
    ++at;
  }
  EXPECT_NE(r.out.find("minute   1:"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("soak: 0 missions completed"), std::string::npos) << r.out;
}

// What the loading checks cannot see: the advert configuration, the pictures that content names
// and content files that lead out of the folder.
TEST_F(Cli, CheckListsAdvertsPicturesAndLinksOutOfTheFolder) {
  fs::path dir = tmp_ / "pictures";
  WriteFile(dir / "game.json", R"({"first_scene": "Yard"})");
  // Accounts for two of the five problems: a value of the wrong type and an unknown key.
  WriteFile(dir / "ads.json", R"({"video_ready": "yes", "shows": 1})");
  WriteFile(dir / "scenes" / "Yard.json", R"({"objects": [
  {"name": "Wall", "components": [{"type": "MeshRenderer", "fields": {"texture": "bricks"}}]},
  {"name": "Sign", "components": [{"type": "MeshRenderer", "fields": {"texture": "signs/missing.png"}}]}
]})");
  WriteFile(dir / "assets" / "Badge.json", R"({"type": "Sprite", "fields": {"texture": "../badge.png"}})");
  // Neither 'circle' nor the 'bricks' of the wall has a file in this folder, yet no problem is
  // expected for them; the total of 5 depends on that.
  WriteFile(dir / "assets" / "Dot.json", R"({"type": "Sprite", "fields": {"texture": "circle"}})");
  // A valid scene, so that its place outside the folder is the only thing to report.
  WriteFile(tmp_ / "elsewhere" / "Secret.json", R"({"objects": []})");
  fs::create_symlink(tmp_ / "elsewhere" / "Secret.json", dir / "scenes" / "Secret.json");
  Result r = Run({"check", dir.string()});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  const std::string d = dir.string();
  for (const std::string& line : {
           d + "/ads.json: unknown key 'shows'",
           d + "/ads.json: 'video_ready'",
           d + "/scenes/Yard.json: /Sign: MeshRenderer.texture: 'signs/missing.png' cannot be read",
           d + "/assets/Badge.json: Sprite.texture: '../badge.png' '..' leaves the content folder",
           d + "/scenes/Secret.json: a symbolic link to " + (tmp_ / "elsewhere" / "Secret.json").string() +
               ", outside the content folder; not read",
       }) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  }
  // Two from ads.json and one each from the sign, the badge and the link. The total also shows
  // that nothing beyond the lines above was reported.
  EXPECT_NE(r.out.find("5 problems"), std::string::npos) << r.out;
}

TEST_F(Cli, AnInterruptedScenarioRemovesItsDataFolder) {
  // A folder of its own for the program's temporary files, so that being empty or not tells
  // whether the run's data folder exists.
  const fs::path temp = tmp_ / "temp";
  fs::create_directories(temp);
  // So many frames that the signal is sure to arrive while the scenario is still playing.
  WriteFile(tmp_ / "long.json", R"({"scene": "Yard", "steps": [{"frames": 100000000}]})");
  for (int signal : {SIGINT, SIGTERM}) {
    // Started without waiting, because the test needs the process id to send the signal.
    pid_t pid = Start({"scenario", (tmp_ / "long.json").string(), "--content", content_}, {{"TMPDIR", temp.string()}});
    // Wait until the run has made its data folder (and so is playing frames).
    for (int i = 0; i < 1000 && fs::is_empty(temp); ++i) ::usleep(10000);
    // The wait gives up after 1000 rounds of 10 ms, about 10 seconds.
    ASSERT_FALSE(fs::is_empty(temp)) << "the scenario never started";
    ::usleep(50000);
    ::kill(pid, signal);
    Result r = Finish(pid);
    // 130 for SIGINT and 143 for SIGTERM. Finish would give the same numbers for a program simply
    // killed by the signal, so it is the printed "interrupted" and the emptied folder that show an
    // orderly end.
    EXPECT_EQ(r.status, 128 + signal) << r.out << r.err;
    EXPECT_NE(r.out.find("interrupted"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::is_empty(temp)) << "the data folder was left behind after signal " << signal;
  }
}

// Enable events that hide the object and disable events that show it again passed the check and
// then overflowed the stack: now the check warns (and passes) and the game runs on.
TEST_F(Cli, ASceneThatSwitchesItselfBackAndForthIsWarnedAboutAndRuns) {
  fs::path dir = tmp_ / "loop";
  WriteFile(dir / "game.json", R"({"first_scene": "Loop"})");
  WriteFile(dir / "scenes" / "Loop.json", R"({"objects": [
  {"name": "Blinker", "components": [{"type": "EventTriggers", "fields": {
    "OnEnableEvent": [{"target": "Blinker", "op": "SetActive", "arg": false}],
    "OnDisableEvents": [{"target": "Blinker", "op": "SetActive", "arg": true}]}}]}
]})");
  Result check = Run({"check", dir.string()});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  // The 2 is the line of the scene file on which Blinker stands.
  EXPECT_NE(check.out.find("Loop.json:2: /Blinker: EventTriggers.OnEnableEvent: warning: hides '/Blinker'"),
            std::string::npos)
      << check.out;
  // Warnings are counted apart from problems, which is why the status above is 0.
  EXPECT_NE(check.out.find("0 problems, 1 warning in"), std::string::npos) << check.out;

  Result run = Run({"run", "--headless", "--scene", "Loop", "--frames", "5", "--content", dir.string()});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
}

// Scenarios that must fail, each with a clear line and no crash.
TEST_F(Cli, BrokenScenariosFailWithAClearMessage) {
  struct Case {
    const char* name;
    const char* text;
    const char* message;
  };
  // Most rows are valid JSON that fails on a name or value; "broken_file" stops in the middle of
  // the text. "wrong_value" expects the player at height 2, while SetUp's Yard puts it at 1, so
  // the message must show both positions.
  const Case cases[] = {
      {"broken_selector",
       R"({"scene": "Yard", "steps": [{"expect": {"field": {"/Level/NoSuchChild:Transform.position": [0, 0, 0]}}}]})",
       "'/Level' has no child named 'NoSuchChild'"},
      {"unknown_type", R"({"scene": "Yard", "steps": [{"expect": {"active": {"NoSuchType": true}}}]})",
       "no component type 'NoSuchType'"},
      {"unknown_field", R"({"scene": "Yard", "steps": [{"expect": {"field": {"/Player:Transform.nope": 1}}}]})",
       "'Transform' has no field 'nope'"},
      {"click_nothing", R"({"scene": "Yard", "steps": [{"click": "/Player.Nothing"}]})", "click /Player.Nothing: "},
      {"unknown_verb", R"({"scene": "Yard", "steps": [{"jump": 3}]})", "unknown verb 'jump'"},
      {"unknown_scene", R"({"scene": "Nowhere", "steps": []})", "There is no scene 'Nowhere'. Scenes: "},
      {"broken_file", R"({"scene": "Yard", "steps": [)", "broken file: "},
      {"wrong_value",
       R"({"scene": "Yard", "steps": [{"expect": {"field": {"/Player:Transform.position": [0, 2, 0]}}}]})",
       "expected [0, 2, 0], found [0, 1, 0]"},
  };
  for (const Case& c : cases) {
    fs::path file = tmp_ / (std::string(c.name) + ".json");
    WriteFile(file, c.text);
    Result r = Run({"scenario", file.string(), "--content", content_});
    EXPECT_EQ(r.status, 1) << c.name << "\n" << r.out << r.err;
    // The report is looked for in the standard output, and it must name the file that failed.
    EXPECT_NE(r.out.find("FAIL " + file.string()), std::string::npos) << c.name << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.name << "\n" << r.out;
    // The summary has to be the very end of the output, so the run got through its report and
    // printed nothing after it.
    EXPECT_TRUE(EndsWith(r.out, "\n0 passed, 1 failed\n")) << c.name << "\n" << r.out;
  }
}

// Pictures drawn off screen, from the window's command line and from a scenario step.
TEST_F(Cli, ScreenshotsAreWrittenAsPngFiles) {
  // Off screen, and without the leak check: the OpenGL driver keeps allocations of its own until
  // the process ends, which the program cannot free.
  const std::vector<std::pair<std::string, std::string>> env = {{"SDL_VIDEODRIVER", "offscreen"},
                                                                {"ASAN_OPTIONS", "detect_leaks=0"}};
  auto isPng = [](const fs::path& p) {
    std::string bytes = ReadAll(p);
    // A PNG file opens with an 8-byte signature whose first byte is not text, so the letters are
    // compared from index 1. Asking for more than 8 bytes rules out a file that holds the
    // signature alone.
    return bytes.size() > 8 && bytes.compare(1, 3, "PNG") == 0;
  };
  const fs::path window = tmp_ / "window.png";
  // No command is named, so this is the window itself; --seconds makes it close without a user.
  Result r = Run({"--content", content_, "--scene", "Yard", "--seconds", "0.2", "--screenshot", window.string()}, env);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(isPng(window));

  const fs::path step = tmp_ / "step.png", scenario = tmp_ / "shot.json";
  // The raw string is closed and opened again around the path, which goes into the JSON unescaped.
  // That works because the temporary path has no quotes or backslashes.
  WriteFile(scenario, R"({"scene": "Yard", "steps": [{"frames": 2}, {"screenshot": ")" + step.string() + R"("}]})");
  r = Run({"scenario", scenario.string(), "--content", content_}, env);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(isPng(step));

  // A directory that does not exist: the step fails and says which file.
  const fs::path nowhere = tmp_ / "no" / "such" / "dir" / "x.png";
  WriteFile(scenario, R"({"scene": "Yard", "steps": [{"screenshot": ")" + nowhere.string() + R"("}]})");
  r = Run({"scenario", scenario.string(), "--content", content_}, env);
  EXPECT_EQ(r.status, 1);
  // Steps are counted from 1, so the only step of this scenario is step 1.
  EXPECT_NE(r.out.find("FAIL " + scenario.string() + " step 1: screenshot " + nowhere.string()), std::string::npos) << r.out;
}

// The window plays sound: it opens the output and names the device, or says it plays silently.
TEST_F(Cli, TheWindowOpensTheSoundOutputAndNamesIt) {
  struct Case {
    const char* driver;
    const char* line;
  };
  // SDL's dummy driver accepts sound and plays it nowhere, so the first row needs no sound
  // hardware. The second names a driver that does not exist, and the program must still run and
  // exit with 0.
  const Case cases[] = {{"dummy", "Sound: playing on "}, {"no-such-driver", "Sound: no audio device"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    const fs::path shot = tmp_ / "sound.png";
    Result r = Run({"--content", content_, "--scene", "Yard", "--seconds", "0.1", "--screenshot", shot.string()},
                   {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", c.driver}, {"ASAN_OPTIONS", "detect_leaks=0"}});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // Both streams are joined, so the test does not depend on which of them carries the line.
    const std::string all = r.out + r.err;
    EXPECT_NE(all.find(c.line), std::string::npos) << all;
    // The first and the last match are the same, so the line appears exactly once; the check
    // before has already ruled out none at all.
    EXPECT_EQ(all.find("Sound:"), all.rfind("Sound:")) << "one line: " << all;
  }
}

}  // namespace
