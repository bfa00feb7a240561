/*
 * Turns the argument list into application options, or into a text to print with an exit code.
 * CLI11 only splits the line into RawFlags; apply then checks and converts the values one after
 * another and stops at the first bad one. The settings file is loaded before the server and HTTP
 * flags are looked at, because its values stand in for those two when they are absent. Options
 * reach the result only when everything passed.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <CLI/CLI.hpp>

#include "app/UserDataDirectory.h"

namespace quintara::app {

namespace {

constexpr int MAX_SCREEN_SIDE = 16384;
// The loop's range of frame rates.
constexpr double MIN_FRAME_RATE = 1;
constexpr double MAX_FRAME_RATE = 1000;
// Keeps the count well inside int, to which apply casts it.
constexpr long long MAX_AUTOPLAY_SPINS = 1000000;

// The raw values; every check and conversion happens after CLI11 has split the line, so that
// every message has the same form.
struct RawFlags {
  bool headless = false;
  bool virtualTime = false;
  bool debug = false;
  // Kept optional so that an absent flag, which takes a default, differs from one given an empty
  // text, which goes through the checks.
  std::optional<std::string> screen, frameRate, automation, seed, dataDir, config, server, http,
      autoplay;
};

struct BadValue {
  std::string line;
};

// Line breaks can come in with a quoted value or a path, so each becomes a blank and trailing
// blanks are cut: "a\nb\n" gives "quintara: a b".
std::string oneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') {
      c = ' ';
    }
  }
  while (!text.empty() && text.back() == ' ') {
    text.pop_back();
  }
  return "quintara: " + text;
}

// CLI11's messages name the flag, except a value given to a plain flag ("--headless=1").
std::string describe(const CLI::ParseError& e) {
  const std::string what = e.what();
  constexpr std::string_view OVERRIDE = " was given a disallowed flag override";
  // The text before this ending is the flag's name without dashes, so "headless was given a
  // disallowed flag override" becomes "--headless: takes no value".
  if (what.ends_with(OVERRIDE)) {
    return "--" + what.substr(0, what.size() - OVERRIDE.size()) + ": takes no value";
  }
  return what;
}

// Splits at the first x, so "1280x720" gives 1280 and 720. A text without a lowercase x is
// refused, and both sides must lie from 1 to MAX_SCREEN_SIDE, which also makes the casts to int
// lossless.
std::optional<std::pair<int, int>> parseScreen(const std::string& text) {
  const auto x = text.find('x');
  if (x == std::string::npos) {
    return std::nullopt;
  }
  const auto w = parseWholeNumber(std::string_view(text).substr(0, x), 1, MAX_SCREEN_SIDE);
  const auto h = parseWholeNumber(std::string_view(text).substr(x + 1), 1, MAX_SCREEN_SIDE);
  if (!w || !h) {
    return std::nullopt;
  }
  return std::pair{static_cast<int>(*w), static_cast<int>(*h)};
}

std::optional<double> parseFrameRate(const std::string& text) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing text: "60fps" parses as 60 but stops before the f. from_chars
  // also accepts "nan", which would slip past both range comparisons because each is false for it,
  // hence isfinite.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value) || value < MIN_FRAME_RATE || value > MAX_FRAME_RATE) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::uint64_t> parseSeed(const std::string& text) {
  // Only digits get through, so a sign, a blank or a decimal point is refused; leading zeros are
  // fine, "007" being 7.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // With digits only, what can still fail here is overflow: 18446744073709551616 is one past the
  // largest 64-bit value.
  if (ec != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

BadValue bad(const std::string& flag, const std::string& value, const std::string& expected) {
  return {oneLine(flag + ": bad value \"" + value + "\" (expected " + expected + ")")};
}

// Fills the options from the raw flags, or names the first bad one.
std::optional<BadValue> apply(const RawFlags& raw, const CommandLine::Environment& environment,
                              AppOptions& options) {
  // The plain flags have no value to check and are copied as they are.
  options.headless = raw.headless;
  options.runtime.virtualTime = raw.virtualTime;
  options.runtime.debugTraces = raw.debug;
  if (raw.screen) {
    const auto screen = parseScreen(*raw.screen);
    if (!screen) {
      return bad("--screen", *raw.screen, "WxH, e.g. 1280x720");
    }
    std::tie(options.runtime.screenWidth, options.runtime.screenHeight) = *screen;
  }
  if (raw.frameRate) {
    const auto rate = parseFrameRate(*raw.frameRate);
    if (!rate) {
      return bad("--frame-rate", *raw.frameRate, "a number from 1 to 1000");
    }
    options.runtime.frameRate = *rate;
  }
  if (raw.automation) {
    // Port 0 is allowed here and still counts as set, since ClientApp tests whether the option is
    // present, not its value.
    const auto port = parseWholeNumber(*raw.automation, 0, 65535);
    if (!port) {
      return bad("--automation", *raw.automation, "a port from 0 to 65535");
    }
    options.automationPort = static_cast<int>(*port);
  }
  if (raw.seed) {
    // Stored before the check; a failed parse leaves the seed empty, and the caller then drops
    // these options altogether.
    options.runtime.seed = parseSeed(*raw.seed);
    if (!options.runtime.seed) {
      return bad("--seed", *raw.seed, "a whole number from 0 to 18446744073709551615");
    }
  }
  if (raw.dataDir) {
    // An empty path is refused rather than taken as a wish for the default directory.
    if (raw.dataDir->empty()) {
      return bad("--data-dir", *raw.dataDir, "a directory");
    }
    options.runtime.dataDir = *raw.dataDir;
  } else {
    // The environment is consulted only without --data-dir, so a run that names its directory does
    // not need HOME.
    const auto dir =
        userDataDirectory("quintara", environment("XDG_DATA_HOME"), environment("HOME"));
    if (!dir) {
      return BadValue{oneLine("--data-dir: no default data directory (HOME is not set); give one")};
    }
    options.runtime.dataDir = *dir;
  }
  // Must come before --server and --http, which read options.settings when their flag is absent.
  if (raw.config) {
    std::string error;
    auto settings = ClientSettings::load(*raw.config, error);
    if (!settings) {
      return BadValue{oneLine("--config: " + error)};
    }
    options.settings = std::move(*settings);
  }
  if (raw.server) {
    // The flag wins over the file outright: a bad --server ends the parse even if the file holds a
    // good address. With neither, the server stays unset.
    options.server = ServerAddress::parse(*raw.server);
    if (!options.server) {
      return bad("--server", *raw.server, "HOST:PORT with a port from 1 to 65535");
    }
  } else {
    options.server = options.settings.server();
  }
  if (raw.http) {
    const auto base = parseHttpBase(*raw.http);
    if (!base) {
      return bad("--http", *raw.http, "an http:// or https:// address");
    }
    // With neither the flag nor a file entry, httpBase keeps the value AppOptions starts with.
    options.runtime.httpBase = *base;
  } else if (options.settings.httpBase()) {
    options.runtime.httpBase = *options.settings.httpBase();
  }
  if (raw.autoplay) {
    const auto spins = parseWholeNumber(*raw.autoplay, 1, MAX_AUTOPLAY_SPINS);
    if (!spins) {
      return bad("--autoplay", *raw.autoplay, "a number of spins from 1 to 1000000");
    }
    options.autoplaySpins = static_cast<int>(*spins);
  }
  return std::nullopt;
}

}  // namespace

CommandLineResult CommandLine::parse(int argc, const char* const* argv,
                                     const Environment& environment) {
  CLI::App cli{"Quintara, a social slot-machine game client.", "quintara"};
  RawFlags raw;
  // Disabling the override makes "--headless=false" an error instead of a value that switches the
  // flag; describe words that message.
  cli.add_flag("--headless", raw.headless,
               "no window; draw offscreen at the screen size, audio to a recorder")
      ->disable_flag_override();
  cli.add_option("--screen", raw.screen, "the device's screen resolution (default 1280x720)")
      ->type_name("WxH");
  cli.add_option("--frame-rate", raw.frameRate, "the display's nominal frame rate (default 60)")
      ->type_name("N");
  cli.add_flag("--virtual-time", raw.virtualTime,
               "the clock moves only through the automation port's advance")
      ->disable_flag_override();
  cli.add_option("--automation", raw.automation,
                 "serve the automation protocol on 127.0.0.1:PORT (0: any free port)")
      ->type_name("PORT");
  cli.add_option("--seed", raw.seed, "seed of every random draw (default from the clock)")
      ->type_name("N");
  cli.add_option("--data-dir", raw.dataDir,
                 "local stores and picture cache (default the user's data directory)")
      ->type_name("DIR");
  cli.add_option("--config", raw.config, "settings file (JSON: server, http, stand-ins)")
      ->type_name("FILE");
  cli.add_option("--server", raw.server, "the game server, over the embedded configuration")
      ->type_name("HOST:PORT");
  cli.add_option("--http", raw.http, "base address of the HTTP services")->type_name("BASE");
  cli.add_option("--autoplay", raw.autoplay, "sign in as a guest and play N spins headless")
      ->type_name("N");
  cli.add_flag("--debug", raw.debug,
               "trace lines on standard error (HTTP answers, bonus-game steps); warnings and "
               "errors show without it")
      ->disable_flag_override();

  CommandLineResult result;
  try {
    // CLI11 reports both a help request and a bad line by throwing. CallForHelp derives from
    // ParseError, so its handler has to come first or help would end with exit code 2.
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    result.output = cli.help();
    return result;
  } catch (const CLI::ParseError& e) {
    result.exitCode = 2;
    result.output = oneLine(describe(e));
    return result;
  }
  AppOptions options;
  // On a bad value result.options stays empty, so half-filled options never reach the caller.
  if (auto error = apply(raw, environment, options)) {
    result.exitCode = 2;
    result.output = std::move(error->line);
    return result;
  }
  result.options = std::move(options);
  return result;
}

}  // namespace quintara::app
