// The command line of `quintara-server`: its defaults, every flag over the settings file, and
// one line naming the flag for every bad value, with nothing started.

#include "app/ServerCommandLine.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quintara::app {
namespace {

// Puts the program name first, as a real argv has it, then collects pointers into the strings. The
// insertion must come before the pointers are taken, since it moves the strings. No null pointer
// ends the array, so the parser has to stop at argc, and its result must not keep pointers into
// argv, because args is gone once this returns.
ServerCommandLine parse(std::vector<std::string> args) {
  args.insert(args.begin(), "quintara-server");
  std::vector<const char*> argv;
  for (const auto& a : args) {
    argv.push_back(a.c_str());
  }
  return ServerCommandLine::parse(static_cast<int>(argv.size()), argv.data());
}

struct BadCase {
  std::vector<std::string> args;
  std::string flag;  // the flag the one error line must name
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadCase.
// Without it a failing case would be printed as raw bytes instead of its arguments.
void PrintTo(const BadCase& c, std::ostream* os) {
  for (const auto& a : c.args) {
    *os << a << ' ';
  }
}

class BadServerCommandLine : public testing::TestWithParam<BadCase> {};

// A bad flag yields no config and exit code 2, which differs from the 1 used for an unusable
// settings file. The message must stay on one line.
TEST_P(BadServerCommandLine, ExitsTwoWithOneLineNamingTheFlag) {
  const ServerCommandLine result = parse(GetParam().args);
  EXPECT_FALSE(result.config);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.message.find(GetParam().flag), std::string::npos) << result.message;
  EXPECT_EQ(result.message.find('\n'), std::string::npos) << result.message;
}

// The numeric cases sit just past the limits: 65536 is one above the highest port,
// 9007199254740993 is one above the chip count accepted further down (2^53), and
// 18446744073709551616 is one above the largest unsigned 64-bit seed. Others cover signs, hex,
// exponents, leading blanks and trailing letters, a flag given twice and a flag without its value.
INSTANTIATE_TEST_SUITE_P(
    Flags, BadServerCommandLine,
    testing::Values(BadCase{{"--no-such-flag"}, "--no-such-flag"}, BadCase{{"stray"}, "stray"},
                    BadCase{{"--host="}, "--host"}, BadCase{{"--host", ""}, "--host"},
                    BadCase{{"--port", "-1"}, "--port"}, BadCase{{"--port", "65536"}, "--port"},
                    BadCase{{"--port", "0x10"}, "--port"}, BadCase{{"--port", "80a"}, "--port"},
                    BadCase{{"--port", "1", "--port", "2"}, "--port"},
                    BadCase{{"--http-port", "70000"}, "--http-port"},
                    BadCase{{"--http-port", " 80"}, "--http-port"},
                    BadCase{{"--data-dir", ""}, "--data-dir"},
                    BadCase{{"--config", ""}, "--config"},
                    BadCase{{"--storage-url", ""}, "--storage-url"},
                    BadCase{{"--starting-chips", "-1"}, "--starting-chips"},
                    BadCase{{"--starting-chips", "1e3"}, "--starting-chips"},
                    BadCase{{"--starting-chips", "9007199254740993"}, "--starting-chips"},
                    BadCase{{"--seed", "-3"}, "--seed"}, BadCase{{"--seed", "+3"}, "--seed"},
                    BadCase{{"--seed", "0x10"}, "--seed"}, BadCase{{"--seed", "1.5"}, "--seed"},
                    BadCase{{"--seed", "18446744073709551616"}, "--seed"},
                    BadCase{{"--seed"}, "--seed"}, BadCase{{"--bus", "redis://127.0.0.1"}, "--bus"},
                    BadCase{{"--bus", "http://127.0.0.1:7000"}, "--bus"}),
    [](const testing::TestParamInfo<BadCase>& info) {
      // Test names must be unique and may hold only letters, digits and underscores. The index
      // provides the uniqueness, since many cases share a flag, and other characters become
      // underscores: case 0 is named 0__no_such_flag.
      std::string name = std::to_string(info.index);
      for (const char c : info.param.flag) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold.
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      }
      return name;
    });

TEST(ServerCommandLine, WithoutFlagsTheDefaultsHold) {
  const ServerCommandLine result = parse({});
  ASSERT_TRUE(result.config) << result.message;
  EXPECT_EQ(result.config->host, "127.0.0.1");
  EXPECT_EQ(result.config->port, 8103);
  EXPECT_EQ(result.config->httpPort, 8080);
  EXPECT_EQ(result.config->startingChips, 100000);
  // An omitted seed is absent rather than zero, so it stays distinct from an explicit seed of 0.
  EXPECT_FALSE(result.config->seed);
  EXPECT_TRUE(result.config->dataDir.empty());
  EXPECT_TRUE(result.config->busUrl.empty());
}

class ServerSettingsFile : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs and the tests of this fixture from
    // writing to the same file.
    path_ = std::filesystem::temp_directory_path() /
            ("quintara-server-settings-" + std::to_string(::getpid()) + "-" +
             testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
  }
  void TearDown() override { std::filesystem::remove(path_); }
  std::filesystem::path path_;
};

TEST_F(ServerSettingsFile, FlagsOverrideTheFileAndTheFileTheDefaults) {
  // The stream is a temporary that closes at the end of this statement, so the content is on disk
  // before parse() reads it.
  std::ofstream(path_) << R"({"host": "10.0.0.9", "port": 9000, "httpPort": 9001,
                              "startingChips": 500, "dataDir": "/srv/quintara",
                              "bus": {"url": "redis://10.0.0.5:7000"}})";
  const ServerCommandLine fromFile = parse({"--config", path_.string()});
  ASSERT_TRUE(fromFile.config) << fromFile.message;
  EXPECT_EQ(fromFile.config->host, "10.0.0.9");
  EXPECT_EQ(fromFile.config->port, 9000);
  EXPECT_EQ(fromFile.config->httpPort, 9001);
  EXPECT_EQ(fromFile.config->startingChips, 500);
  EXPECT_EQ(fromFile.config->dataDir, "/srv/quintara");
  EXPECT_EQ(fromFile.config->busUrl, "redis://10.0.0.5:7000");

  // The same file is read again, now with flags that contradict it. Port 0 must replace 9000, so
  // zero counts as a given value and not as "unset". The chip count and the seed are the largest
  // accepted, 2^53 and 2^64 - 1.
  const ServerCommandLine flags =
      parse({"--config", path_.string(), "--host", "::1", "--port", "0", "--http-port", "0",
             "--starting-chips", "9007199254740992", "--data-dir", "/tmp/q", "--seed",
             "18446744073709551615", "--storage-url", "postgresql://qx@db:5432/game", "--bus",
             "redis://127.0.0.1:7001"});
  ASSERT_TRUE(flags.config) << flags.message;
  EXPECT_EQ(flags.config->host, "::1");
  EXPECT_EQ(flags.config->port, 0);
  EXPECT_EQ(flags.config->httpPort, 0);
  EXPECT_EQ(flags.config->startingChips, 9007199254740992LL);
  EXPECT_EQ(flags.config->dataDir, "/tmp/q");
  EXPECT_EQ(flags.config->seed, 18446744073709551615ULL);
  EXPECT_EQ(flags.config->busUrl, "redis://127.0.0.1:7001");
  // With both a data directory and a storage URL given, the URL decides where the database is.
  EXPECT_EQ(flags.config->databaseLocation(), "postgresql://qx@db:5432/game");
}

TEST_F(ServerSettingsFile, AnUnusableFileExitsOneNamingIt) {
  // Three ways to be unusable: text that is not JSON, a port given as a string, and valid JSON
  // whose root is not an object. Opening the stream truncates the file, so each round replaces the
  // previous content.
  for (const std::string content : {"{not json", R"({"port": "8103"})", "[]"}) {
    std::ofstream(path_) << content;
    const ServerCommandLine result = parse({"--config", path_.string()});
    EXPECT_FALSE(result.config) << content;
    EXPECT_EQ(result.exitCode, 1) << content;
    EXPECT_NE(result.message.find(path_.string()), std::string::npos) << result.message;
    EXPECT_EQ(result.message.find('\n'), std::string::npos) << result.message;
  }
  // The loop leaves path_ behind as a regular file, so a path beneath it cannot exist.
  const ServerCommandLine missing = parse({"--config", (path_ / "nowhere.json").string()});
  EXPECT_EQ(missing.exitCode, 1);
}

// Help also returns no config, so a caller must read the exit code to tell it from a failure.
TEST(ServerCommandLine, HelpExitsZeroWithText) {
  const ServerCommandLine result = parse({"--help"});
  EXPECT_FALSE(result.config);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.message.find("--starting-chips"), std::string::npos);
}

}  // namespace
}  // namespace quintara::app
