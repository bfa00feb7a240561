// The server's command dispatch fed decoded requests: after a guest's login on a temporary
// database holding two players, the input is a stream of frames whose ExtensionRequests run,
// decoded and one transaction each, through the game's real commands, as the game port runs
// them. Every input starts from the same books (the whole run is rolled back after it).
// Properties: no command throws (the port would answer "Internal error"), every answer encodes,
// and the books agree with the balances after every request.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "fuzz/QuietProtobuf.h"
#include "net/Codec.h"
#include "net/Framing.h"
#include "server/core/CommandContext.h"
#include "server/core/RequestContext.h"
#include "server/core/ServerConfig.h"
#include "server/slot/SlotCommands.h"
#include "server/social/SocialCommands.h"
#include "server/storage/AccountStore.h"
#include "server/storage/Database.h"
#include "server/storage/Ledger.h"
#include "server/storage/Migrations.h"
#include "server/storage/Transaction.h"

namespace {

using namespace quintara;
using namespace quintara::server;

constexpr std::int64_t kNow = 1'700'000'000'000;

struct World {
  Database db{":memory:"};
  ServerConfig config;
  CommandRegistry registry;
  std::int64_t player = 0;
  std::int64_t other = 0;

  World() {
    migrate(db);
    registerSlotCommands(registry);
    SocialSettings social;
    social.pictureServers = {"http://127.0.0.1:8080"};
    registerSocialCommands(registry, social);
    AccountStore accounts(db);
    player =
        accounts.findOrCreateGuest("fuzz-player", NewAccount{.displayName = "Fuzz"}, 100000, kNow)
            .account.id;
    other =
        accounts.findOrCreateGuest("fuzz-other", NewAccount{.displayName = "Other"}, 100000, kNow)
            .account.id;
    accounts.recordLogin(player, kNow);
  }
};

World& world() {
  static World w;
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World& w = world();
  Transaction run(w.db);  // never committed
  std::mt19937_64 random(size);
  net::FrameDecoder decoder;
  decoder.append(data, size);
  wire::Frame frame;
  for (int request = 0; decoder.next(frame) == net::FrameDecoder::Result::Frame; ++request) {
    if (!frame.has_extension_request()) {
      continue;
    }
    const auto params = net::codec::decode(frame.extension_request().params());
    if (!params) {
      break;  // the port closes the connection
    }
    const CommandHandler* handler = w.registry.find(frame.extension_request().command());
    if (handler == nullptr) {
      continue;
    }
    RequestContext context(w.player, w.db, w.config, random, kNow + request * 60'000);
    context.setSignedInPlayers([&w] { return std::vector<std::int64_t>{w.player, w.other}; });
    std::optional<net::TypedObject> answer;
    try {
      Transaction transaction(w.db);
      answer = (*handler)(context, *params);
      transaction.commit();
    } catch (const std::exception&) {
      std::abort();
    }
    if (answer) {
      wire::Frame out;
      net::codec::encode(*answer, out.mutable_extension_response()->mutable_params());
      std::string bytes;
      (void)net::appendFrame(bytes, out);
    }
    if (!Ledger(w.db).audit().empty()) {
      std::abort();
    }
  }
  return 0;
}
