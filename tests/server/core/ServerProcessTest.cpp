// The `quintara-server` executable as a process: its ready line, its exit statuses, and chips
// that survive a server killed in the middle of a stream of spins.

#include <signal.h>

#include <gtest/gtest.h>

#include <asio.hpp>
#include <fstream>

#include "net/Codec.h"
#include "server/storage/Database.h"
#include "server/storage/Ledger.h"
#include "tests/server/support/ServerProcess.h"
#include "tests/server/support/TempDir.h"
#include "tests/server/support/TestClient.h"

namespace quintara::server {
namespace {

using testing::readyPorts;
using testing::ServerProcess;
using testing::TempDir;
using testing::TestClient;

// Port 0 lets the system pick a free port, so the real numbers are known only from the ready line.
// Calling this twice with the same dir points both servers at the same data, which the restart
// test depends on.
std::vector<std::string> freePorts(const TempDir& dir) {
  return {"--port", "0", "--http-port", "0", "--data-dir", (dir / "data").string()};
}

net::TypedObject spinParams(std::int32_t bet) {
  net::TypedObject p;
  p.putInt("slotsId", 1);
  net::IntArray lines;
  // Plays 20 lines, with indices 0 to 19.
  for (int i = 0; i < 20; ++i) {
    lines.push_back(i);
  }
  p.putIntArray("lines", lines);
  p.putInt("bet", bet);
  p.putString("autoOption", "");
  p.putInt("autoValue", 0);
  p.putString("command", "spin");
  return p;
}

TEST(ServerProcess, PrintsTheReadyLineServesAndStopsCleanlyOnSigterm) {
  TempDir dir;
  ServerProcess server(QUINTARA_SERVER_EXE, freePorts(dir));
  const auto ports = readyPorts(server.firstLine());
  ASSERT_TRUE(ports.has_value());
  TestClient client(ports->game);
  EXPECT_TRUE(client.signInGuest("process-test").result.success());
  EXPECT_EQ(server.finish(SIGTERM), 0);
}

TEST(ServerProcess, StopsCleanlyOnSigint) {
  TempDir dir;
  ServerProcess server(QUINTARA_SERVER_EXE, freePorts(dir));
  ASSERT_TRUE(readyPorts(server.firstLine()).has_value());
  EXPECT_EQ(server.finish(SIGINT), 0);
}

TEST(ServerProcess, ExitsWithOneLineWhenItCannotStart) {
  TempDir dir;
  asio::io_context io;
  // Port 0 gives the acceptor some free port and keeps it listening. It must outlive the loop
  // below, or the port would be free again and the first two cases could start normally.
  asio::ip::tcp::acceptor taken(io, {asio::ip::make_address("127.0.0.1"), 0});
  const std::string takenPort = std::to_string(taken.local_endpoint().port());
  std::ofstream(dir / "a-file") << "not a directory";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* mentions;
  };
  // The mentions pointers borrow from takenPort, which therefore has to stay alive and unchanged
  // while the cases run.
  const Case cases[] = {
      {"game port in use",
       {"--port", takenPort, "--http-port", "0", "--data-dir", (dir / "d1").string()},
       takenPort.c_str()},
      {"HTTP port in use",
       {"--port", "0", "--http-port", takenPort, "--data-dir", (dir / "d2").string()},
       takenPort.c_str()},
      {"data directory is a file",
       {"--port", "0", "--http-port", "0", "--data-dir", (dir / "a-file").string()},
       "a-file"},
  };
  for (const Case& c : cases) {
    ServerProcess server(QUINTARA_SERVER_EXE, c.args);
    EXPECT_EQ(server.firstLine(), "") << c.what;
    // Signal 0 is no real signal, so status 1 has to come from the process ending by itself.
    EXPECT_EQ(server.finish(0), 1) << c.what;
    const std::string errors = server.errors();
    // Exactly one newline means one line of error output.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << c.what << ": " << errors;
    EXPECT_NE(errors.find(c.mentions), std::string::npos) << c.what << ": " << errors;
  }
}

// Kills the server with spins unanswered, checks the books as the kill left them, then restarts on
// the same data and compares what the players are told at sign-in with the stored totals.
TEST(ServerProcess, ChipsAreConservedAcrossAKilledServer) {
  TempDir dir;
  constexpr int kPlayers = 4;
  {
    ServerProcess server(QUINTARA_SERVER_EXE, freePorts(dir));
    const auto ports = readyPorts(server.firstLine());
    ASSERT_TRUE(ports.has_value());
    std::vector<std::unique_ptr<TestClient>> players;
    for (int i = 0; i < kPlayers; ++i) {
      players.push_back(std::make_unique<TestClient>(ports->game));
      players.back()->signInGuest("killed-server-" + std::to_string(i));
      ASSERT_TRUE(players.back()->joinRoom().success());
      const auto info = players.back()->request(
          "getSlotsInfo",
          net::TypedObject().putInt("slotsId", 1).putString("command", "getSlotsInfo"));
      // The bet is taken from the steps the server offers, so the spins do not depend on a fixed
      // amount.
      const std::int32_t bet = info.getObject("slotsInfo")->getIntArray("betSteps")->front();
      // A few answered spins, then a burst left in flight when the server dies.
      for (int s = 0; s < 5; ++s) {
        ASSERT_EQ(players.back()->request("spin", spinParams(bet)).getBool("success"), true);
      }
      // The frame is built by hand because request() waits for an answer, while send() lets 200
      // spins per player pile up unanswered.
      wire::Frame spin;
      spin.mutable_extension_request()->set_command("spin");
      spin.mutable_extension_request()->set_room_id(1);
      net::codec::encode(spinParams(bet), spin.mutable_extension_request()->mutable_params());
      for (int s = 0; s < 200; ++s) {
        players.back()->send(spin);
      }
    }
    // A process killed by a signal has no exit status of its own; finish reports that as -1.
    EXPECT_EQ(server.finish(SIGKILL), -1);
  }
  {
    // Audited before the restart, so that nothing the new server does at startup can hide an
    // inconsistency.
    Database db(dir / "data" / "quintara.db");
    Ledger ledger(db);
    EXPECT_TRUE(ledger.audit().empty());
  }
  ServerProcess restarted(QUINTARA_SERVER_EXE, freePorts(dir));
  const auto ports = readyPorts(restarted.firstLine());
  ASSERT_TRUE(ports.has_value());
  std::int64_t total = 0;
  for (int i = 0; i < kPlayers; ++i) {
    TestClient player(ports->game);
    const auto login = player.signInGuest("killed-server-" + std::to_string(i));
    const auto data = net::codec::decode(login.result.data());
    ASSERT_TRUE(data.has_value());
    // Shows that the device found its old account. A fresh one would bring starting chips and make
    // the total meaningless.
    EXPECT_EQ(data->getInt("isNewAccount"), 0);
    total += *data->getObject("gameInfo")->getLong("chips");
  }
  // The server is stopped first, so the totals are read from a database it no longer changes.
  EXPECT_EQ(restarted.finish(SIGTERM), 0);
  Database db(dir / "data" / "quintara.db");
  Ledger ledger(db);
  EXPECT_TRUE(ledger.audit().empty());
  // What the players hold is what the books say they hold, spin by spin.
  EXPECT_EQ(ledger.totalChips(), total);
  // The sum of all ledger deltas must match both totalChips and the amounts reported at sign-in.
  // COALESCE turns the NULL of an empty table into 0.
  auto q = db.query("SELECT COALESCE(SUM(delta), 0) FROM ledger");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.int64(0), total);
}

}  // namespace
}  // namespace quintara::server
