// quintara-load: connects N guest bots to a running quintara-server, signs them in, joins the
// lobby and spins for a while, then prints the spins per second, the answer times and how the
// bots' balances moved; it exits 1 when every bot failed or a balance did not add up. With
// several instances behind one address, the bots are spread over them in turn.
//
//   quintara-load --port 8103 --bots 100 --seconds 10
//   quintara-load --server 127.0.0.1:8103,127.0.0.1:8104 --bots 100

#include <CLI/CLI.hpp>
#include <asio.hpp>
#include <cstdio>
#include <iostream>
#include <memory>
#include <random>
#include <vector>

#include "Bot.h"
#include "LatencyStats.h"

namespace {

using namespace quintara::tools;

// Draws 32 lowercase hex digits. 16 divides the generator's range evenly, so no digit is favoured.
std::string randomDeviceId(std::mt19937_64& random) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) {
    id.push_back(kHex[random() % 16]);
  }
  return id;
}

// One deadline shared by all bots, running from just before the first is started.
constexpr int kSignInSeconds = 30;

// Converts through double so that fractions survive: 1,500,000 ns becomes 1.5.
double ms(std::chrono::nanoseconds d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

// Resolves the servers, then hands over to callbacks on `io`: the last ready bot triggers
// allReady, whose warm-up timer leads to measure, whose own timer prints the report. The lambdas
// hold main's locals by reference, so those must outlive io.run().
int main(int argc, char** argv) {
  CLI::App cli("Load bots for quintara-server", "quintara-load");
  std::string host = "127.0.0.1";
  std::uint16_t port = 8103;
  int bots = 100;
  double seconds = 10;
  double warmup = 1;
  int slotsId = 1;
  double rate = 0;
  cli.add_option("--host", host, "server address");
  cli.add_option("--port", port, "game port");
  std::vector<std::string> servers;
  cli.add_option("--server", servers,
                 "HOST:PORT of a server instance; repeat it or give a comma list to spread the "
                 "bots over several in turn (replaces --host and --port)")
      ->delimiter(',');
  cli.add_option("--bots", bots, "number of bots")->check(CLI::Range(1, 10000));
  // The minimum of 0.1 also keeps the elapsed time, by which the report divides, above zero.
  cli.add_option("--seconds", seconds, "length of the measured run")
      ->check(CLI::Range(0.1, 3600.0));
  cli.add_option("--warmup", warmup, "seconds of spinning before measuring")
      ->check(CLI::Range(0.0, 600.0));
  cli.add_option("--slots-id", slotsId, "machine tier")->check(CLI::Range(1, 3));
  cli.add_option("--rate", rate,
                 "spins per second of all bots together; 0: each bot spins again at once")
      ->check(CLI::Range(0.0, 1e6));
  // Returns from main on a bad option, and after printing the text for --help.
  CLI11_PARSE(cli, argc, argv);
  // Each bot gets an equal share of the total rate: 100 bots at 50 spins/s spin every 2 s each.
  // Rate 0 must not reach the division.
  const auto interval = rate > 0 ? std::chrono::duration_cast<std::chrono::nanoseconds>(
                                       std::chrono::duration<double>(bots / rate))
                                 : std::chrono::nanoseconds(0);

  asio::io_context io;
  if (servers.empty()) {
    servers.push_back(host + ":" + std::to_string(port));
  }
  std::vector<asio::ip::tcp::endpoint> endpoints;
  for (const std::string& server : servers) {
    // Splits at the last colon, because an IPv6 host has colons of its own: "[::1]:8103" gives
    // "[::1]" and "8103". The brackets are then stripped for the resolver.
    const auto colon = server.rfind(':');
    std::string serverHost = colon == std::string::npos ? server : server.substr(0, colon);
    if (serverHost.size() > 2 && serverHost.front() == '[' && serverHost.back() == ']') {
      serverHost = serverHost.substr(1, serverHost.size() - 2);
    }
    const std::string serverPort = colon == std::string::npos ? "" : server.substr(colon + 1);
    try {
      if (serverHost.empty() || serverPort.empty()) {
        throw std::system_error(std::make_error_code(std::errc::invalid_argument),
                                "expected HOST:PORT");
      }
      // Takes the first address found. numeric_service accepts only port numbers, not service
      // names. One entry that fails ends the tool before any bot exists.
      endpoints.push_back(
          *asio::ip::tcp::resolver(io)
               .resolve(serverHost, serverPort, asio::ip::resolver_base::numeric_service)
               .begin());
    } catch (const std::system_error& e) {
      std::cerr << "quintara-load: " << server << ": " << e.what() << '\n';
      return 1;
    }
  }

  BotTotals totals;
  LatencyStats latency;
  std::vector<std::shared_ptr<Bot>> all;
  std::mt19937_64 random(std::random_device{}());
  int ready = 0;
  asio::steady_timer timer(io);
  asio::steady_timer signInBound(io);
  const auto measure = [&] {
    for (auto& bot : all)
      bot->setMeasuring(true);
    const auto start = std::chrono::steady_clock::now();
    timer.expires_after(std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(seconds)));
    // `start` is captured by value because measure has returned by the time this runs.
    timer.async_wait([&, start](const asio::error_code&) {
      // Rates use the time really elapsed, since the handler can run later than the timer was set
      // for.
      const double elapsed =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      for (auto& bot : all) {
        bot->setMeasuring(false);
        bot->stop();
      }
      // Refused spins are answers too, so they count towards the printed spins and spins/s.
      const auto answered = totals.spins + totals.refused;
      std::printf(
          "quintara-load: %d bots, offered %s, %.1f s, %lld spins (%lld refused), %.1f spins/s, "
          "answer p50 "
          "%.3f ms, p90 %.3f ms, p99 %.3f ms, max %.3f ms, %lld chip updates (%lld changes, %lld "
          "mismatches), %lld pushes, %lld failed bots\n",
          bots,
          rate > 0 ? (std::to_string(static_cast<long long>(rate)) + " spins/s").c_str()
                   : "as fast as answered",
          elapsed, static_cast<long long>(answered), static_cast<long long>(totals.refused),
          answered / elapsed, ms(latency.percentile(0.5)), ms(latency.percentile(0.9)),
          ms(latency.percentile(0.99)), ms(latency.max()),
          static_cast<long long>(totals.chipUpdates), static_cast<long long>(totals.chipChanges),
          static_cast<long long>(totals.mismatches), static_cast<long long>(totals.pushes),
          static_cast<long long>(totals.failures));
    });
  };
  const auto allReady = [&] {
    // Holds everyone back until the last call: with 3 bots, the first two calls return here and
    // the third starts the spinning.
    if (++ready < bots)
      return;
    // Completes the pending wait with an error, which its handler takes as nothing to do.
    signInBound.cancel();
    for (auto& bot : all)
      bot->go();
    // `timer` serves both the warm-up and the measured run; this works because the second wait is
    // set only after the first has fired.
    timer.expires_after(std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(warmup)));
    timer.async_wait([&](const asio::error_code&) { measure(); });
  };
  // A server that accepts but never answers must not keep the tool waiting for ever.
  signInBound.expires_after(std::chrono::seconds(kSignInSeconds));
  signInBound.async_wait([&](const asio::error_code& ec) {
    if (!ec) {
      for (auto& bot : all)
        bot->giveUpUnlessReady("not signed in within " + std::to_string(kSignInSeconds) + " s");
    }
  });
  // Bots take the endpoints in turn: 100 bots over 3 servers split 34, 33 and 33.
  for (int i = 0; i < bots; ++i) {
    auto bot =
        std::make_shared<Bot>(io,
                              Bot::Setup{endpoints[static_cast<std::size_t>(i) % endpoints.size()],
                                         randomDeviceId(random), slotsId, interval},
                              totals, latency, allReady);
    // Listed before it starts, so the callbacks that walk `all` find every started bot.
    all.push_back(bot);
    bot->start();
  }
  // Runs the whole load on this thread and returns when no work is left on `io`.
  io.run();
  // Some failed bots alone still give 0: 99 of 100 pass, 100 of 100 do not. A single mismatch is
  // enough for 1.
  return totals.failures == bots || totals.mismatches > 0 ? 1 : 0;
}
