/*
 * Tests the command-line parser in-process, without starting the program. The parse() helper
 * builds an argv and passes a lookup function in place of the real environment, so results do not
 * depend on the machine's HOME or XDG_DATA_HOME. The tests then look at the result's three parts:
 * the options, present on success only, the exit code and the output text. Config file tests go
 * the same way, after writing a temporary JSON file and naming it with --config.
 */
#include "app/CommandLine.h"

#include <cctype>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quintara::app {
namespace {

// An environment in which no variable is set.
const char* noVariables(const char*) {
  return nullptr;
}

const char* homeOnly(const char* name) {
  return std::string_view(name) == "HOME" ? "/home/player" : nullptr;
}

// Adds the program's name as argv[0] and parses the rest, with only HOME set unless a test brings
// its own environment.
CommandLineResult parse(std::vector<std::string> args,
                        const CommandLine::Environment& environment = homeOnly) {
  // Has to come before the pointers are collected: inserting moves the strings, which would leave
  // earlier c_str() results dangling.
  args.insert(args.begin(), "quintara");
  std::vector<const char*> argv;
  for (const auto& a : args) {
    argv.push_back(a.c_str());
  }
  return CommandLine::parse(static_cast<int>(argv.size()), argv.data(), environment);
}

struct BadCase {
  std::vector<std::string> args;
  std::string flag;  // the flag the one error line must name
};

// Shown in test listings and failures as the command line itself.
void PrintTo(const BadCase& c, std::ostream* os) {
  for (const auto& a : c.args) {
    *os << a << ' ';
  }
}

class BadCommandLine : public testing::TestWithParam<BadCase> {};

// A refused command line gives no options, status 2 and a message without any line break, not even
// a final one.
TEST_P(BadCommandLine, ExitsTwoWithOneLineNamingTheFlag) {
  const auto result = parse(GetParam().args);
  EXPECT_FALSE(result.options);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.output.find(GetParam().flag), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find('\n'), std::string::npos) << result.output;
}

// Besides malformed values, the cases cover numbers just out of range (port 65536), a seed too big
// for 64 bits, a flag given twice, an empty value after "=", a value for a switch that takes none
// and a server address lacking its host or port.
INSTANTIATE_TEST_SUITE_P(
    Flags, BadCommandLine,
    testing::Values(
        BadCase{{"--no-such-flag"}, "--no-such-flag"}, BadCase{{"stray"}, "stray"},
        BadCase{{"--screen", "12x"}, "--screen"}, BadCase{{"--screen", "x720"}, "--screen"},
        BadCase{{"--screen", "0x720"}, "--screen"}, BadCase{{"--screen", "1280x720x3"}, "--screen"},
        BadCase{{"--screen", "-1280x720"}, "--screen"}, BadCase{{"--screen"}, "--screen"},
        BadCase{{"--frame-rate", "0"}, "--frame-rate"},
        BadCase{{"--frame-rate", "-30"}, "--frame-rate"},
        BadCase{{"--frame-rate", "0.5"}, "--frame-rate"},
        BadCase{{"--frame-rate", "1001"}, "--frame-rate"},
        BadCase{{"--frame-rate", "fast"}, "--frame-rate"},
        BadCase{{"--frame-rate", "nan"}, "--frame-rate"},
        BadCase{{"--automation", "70000"}, "--automation"},
        BadCase{{"--automation", "-1"}, "--automation"},
        BadCase{{"--automation", "80a"}, "--automation"}, BadCase{{"--seed", "-1"}, "--seed"},
        BadCase{{"--seed", "99999999999999999999"}, "--seed"},
        BadCase{{"--seed", "1", "--seed", "2"}, "--seed"}, BadCase{{"--data-dir="}, "--data-dir"},
        BadCase{{"--server", "localhost"}, "--server"}, BadCase{{"--server", ":8103"}, "--server"},
        BadCase{{"--server", "localhost:0"}, "--server"},
        BadCase{{"--server", "localhost:65536"}, "--server"},
        BadCase{{"--http", "ftp://host"}, "--http"}, BadCase{{"--http", "http://"}, "--http"},
        BadCase{{"--autoplay", "0"}, "--autoplay"}, BadCase{{"--autoplay", "ten"}, "--autoplay"},
        BadCase{{"--headless=3"}, "--headless"}, BadCase{{"--debug=1"}, "--debug"},
        BadCase{{"--config", "/nonexistent/quintara.json"}, "--config"}),
    [](const testing::TestParamInfo<BadCase>& info) {
      // Many cases share a flag, so the index makes the name unique: the third case becomes
      // "2__screen". Other characters are replaced because GoogleTest allows only letters, digits
      // and underscores.
      std::string name = std::to_string(info.index);
      for (const char c : info.param.flag) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      }
      return name;
    });

TEST(CommandLine, DefaultsMatchTheDocumentedOnes) {
  const auto result = parse({});
  // An ASSERT, because the next line dereferences the options.
  ASSERT_TRUE(result.options) << result.output;
  const auto& o = *result.options;
  EXPECT_FALSE(o.headless);
  EXPECT_EQ(o.runtime.screenWidth, 1280);
  EXPECT_EQ(o.runtime.screenHeight, 720);
  EXPECT_EQ(o.runtime.frameRate, 60);
  EXPECT_FALSE(o.runtime.virtualTime);
  EXPECT_FALSE(o.runtime.debugTraces);
  // Empty optionals mean "not given", which the parser keeps apart from a value such as port 0.
  EXPECT_FALSE(o.automationPort);
  EXPECT_FALSE(o.runtime.seed);
  // Built from HOME, the one variable the default environment has.
  EXPECT_EQ(o.runtime.dataDir, "/home/player/.local/share/quintara");
  EXPECT_TRUE(o.runtime.httpBase.empty());
  EXPECT_FALSE(o.server);
  EXPECT_FALSE(o.autoplaySpins);
}

// Every value differs from its default, so a flag that was read but not stored would show up here.
TEST(CommandLine, ReadsEveryFlag) {
  const auto result = parse(
      {"--headless", "--screen", "960x640", "--frame-rate", "59.94", "--virtual-time",
       "--automation", "0", "--seed", "18446744073709551615", "--data-dir", "/tmp/q", "--server",
       "127.0.0.1:9000", "--http", "http://127.0.0.1:8080/", "--autoplay", "5", "--debug"});
  ASSERT_TRUE(result.options) << result.output;
  const auto& o = *result.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.runtime.screenWidth, 960);
  EXPECT_EQ(o.runtime.screenHeight, 640);
  EXPECT_EQ(o.runtime.frameRate, 59.94);
  EXPECT_TRUE(o.runtime.virtualTime);
  // Port 0 is a real setting and must not be taken for a missing one.
  EXPECT_EQ(o.automationPort, 0);
  // 2^64 - 1, the largest seed that fits; a parser going through a signed or floating-point type
  // would lose it.
  EXPECT_EQ(o.runtime.seed, 18446744073709551615ull);
  EXPECT_EQ(o.runtime.dataDir, "/tmp/q");
  EXPECT_EQ(o.server, (ServerAddress{"127.0.0.1", 9000}));
  // The trailing slash of the argument is dropped, so paths can be appended with a slash of their
  // own.
  EXPECT_EQ(o.runtime.httpBase, "http://127.0.0.1:8080");
  EXPECT_EQ(o.autoplaySpins, 5);
  EXPECT_TRUE(o.runtime.debugTraces);
}

TEST(CommandLine, DataDirectoryFollowsXdgDataHome) {
  const auto xdg = [](const char* name) -> const char* {
    const std::string_view n(name);
    return n == "XDG_DATA_HOME" ? "/data" : n == "HOME" ? "/home/player" : nullptr;
  };
  EXPECT_EQ(parse({}, xdg).options->runtime.dataDir, "/data/quintara");
  // The XDG base directory rules say that relative paths are to be ignored, so "data" must lead
  // back to the directory under HOME.
  const auto relativeXdg = [](const char* name) -> const char* {
    const std::string_view n(name);
    return n == "XDG_DATA_HOME" ? "data" : n == "HOME" ? "/home/player" : nullptr;
  };
  EXPECT_EQ(parse({}, relativeXdg).options->runtime.dataDir, "/home/player/.local/share/quintara");
  // With neither variable set there is no place to derive, and the error names the flag that would
  // settle it. Giving that flag, as below, makes the same empty environment acceptable.
  const auto none = parse({}, noVariables);
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_NE(none.output.find("--data-dir"), std::string::npos);
  EXPECT_TRUE(parse({"--data-dir", "/x"}, noVariables).options);
}

TEST(CommandLine, HelpExitsZeroWithText) {
  const auto result = parse({"--help"});
  EXPECT_FALSE(result.options);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.output.find("--automation"), std::string::npos);
}

// Writes a config file for each test and removes it afterwards; the test's name in the path keeps
// the tests apart.
class ConfigFile : public testing::Test {
 protected:
  void SetUp() override {
    path_ =
        std::filesystem::temp_directory_path() /
        ("quintara-config-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
  }
  void TearDown() override { std::filesystem::remove(path_); }
  CommandLineResult parseWith(const std::string& content, std::vector<std::string> more = {}) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the parser opens it. A second call in one test replaces the earlier content.
    std::ofstream(path_) << content;
    std::vector<std::string> args{"--config", path_.string()};
    args.insert(args.end(), more.begin(), more.end());
    return parse(args);
  }
  std::filesystem::path path_;
};

TEST_F(ConfigFile, SettingsGiveServerAndHttpUnlessFlagsOverride) {
  const std::string content =
      R"({"server": {"host": "10.0.0.2", "port": 8103}, "http": "http://10.0.0.2:8080",
          "billing": {"products": 3}, "later": true})";
  const auto fromFile = parseWith(content);
  ASSERT_TRUE(fromFile.options) << fromFile.output;
  EXPECT_EQ(fromFile.options->server, (ServerAddress{"10.0.0.2", 8103}));
  EXPECT_EQ(fromFile.options->runtime.httpBase, "http://10.0.0.2:8080");
  // Sections are handed on as JSON: "billing" comes back as written, an absent section reads as
  // empty, and an unknown key such as "later" is kept and causes no error.
  EXPECT_EQ(fromFile.options->settings.standIn("billing")["products"], 3);
  EXPECT_TRUE(fromFile.options->settings.standIn("socialNetwork").empty());
  EXPECT_TRUE(fromFile.options->settings.document()["later"].get<bool>());

  // The same file again, now with flags for both settings: the flags win over the file.
  const auto overridden =
      parseWith(content, {"--server", "127.0.0.1:1", "--http", "https://example.test"});
  ASSERT_TRUE(overridden.options) << overridden.output;
  EXPECT_EQ(overridden.options->server, (ServerAddress{"127.0.0.1", 1}));
  EXPECT_EQ(overridden.options->runtime.httpBase, "https://example.test");
}

TEST_F(ConfigFile, BadFilesExitTwoNamingConfig) {
  // In order: broken JSON, a root that is not an object, a server without a port, a port above
  // 65535, a number where the address should be text, a scheme other than http or https, and a
  // section that is not an object.
  for (const std::string content :
       {"{not json", "[1, 2]", R"({"server": {"host": "h"}})",
        R"({"server": {"host": "h", "port": 70000}})", R"({"http": 8080})",
        R"({"http": "file:///etc"})", R"({"billing": "yes"})"}) {
    const auto result = parseWith(content);
    EXPECT_EQ(result.exitCode, 2) << content;
    // The message blames --config even where the bad value has a flag of its own, such as "http",
    // because the file is what needs changing.
    EXPECT_TRUE(result.output.starts_with("quintara: --config: ")) << result.output;
    EXPECT_EQ(result.output.find('\n'), std::string::npos) << result.output;
  }
}

}  // namespace
}  // namespace quintara::app
