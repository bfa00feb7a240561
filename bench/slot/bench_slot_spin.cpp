// The cost of one "spin" request on the game thread as the server runs it: the handler inside
// the request's transaction, over a database file in WAL mode, for 100 players in turn. The
// server's budget is 2,000 spins a second on one core, so a spin must stay well under 500 us.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "server/core/CommandContext.h"
#include "server/core/RequestContext.h"
#include "server/core/ServerConfig.h"
#include "server/slot/SlotCommands.h"
#include "server/storage/AccountStore.h"
#include "server/storage/Database.h"
#include "server/storage/Migrations.h"
#include "server/storage/Transaction.h"

namespace {

using namespace quintara::server;
namespace net = quintara::net;

void BM_SpinRequest(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("quintara-bench-spin-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    Database db(dir / "server.db");
    migrate(db);
    std::vector<std::int64_t> players;
    for (int i = 0; i < 100; ++i) {
      players.push_back(
          AccountStore(db)
              .findOrCreateGuest("bench-" + std::to_string(i), NewAccount{}, 1'000'000'000, 0)
              .account.id);
    }
    CommandRegistry registry;
    registerSlotCommands(registry);
    const CommandHandler& spin = *registry.find("spin");
    ServerConfig config;
    std::mt19937_64 random(1);
    net::TypedObject params;
    params.putInt("slotsId", 1);
    net::IntArray lines;
    for (int line = 0; line < 20; ++line)
      lines.push_back(line);
    params.putIntArray("lines", lines);
    params.putInt("bet", 10);
    params.putString("autoOption", "");
    params.putInt("autoValue", 0);

    std::int64_t now = 1'700'000'000'000;
    std::size_t next = 0;
    for (auto _ : state) {
      RequestContext context(players[next++ % players.size()], db, config, random, now++);
      Transaction transaction(db);
      benchmark::DoNotOptimize(spin(context, params));
      transaction.commit();
    }
    state.SetItemsProcessed(state.iterations());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SpinRequest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
