/*
 * Starts the HTTP services in a fixed order: read-only data, routes, port, then the listener
 * thread, so no request can meet a half-built object. The GET handlers answer from members set up
 * before the port is bound. A purchase post is checked and verified on its worker, then handed
 * through runOnGame to creditPurchases, while the worker waits and turns the outcome into 200, 400
 * or 503. Handlers use the members by way of `this`, so the destructor stops and joins before any
 * member is destroyed.
 */
#include "server/http/HttpServices.h"

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "server/core/GameServer.h"
#include "server/core/Logger.h"
#include "server/http/GuardedHttpServer.h"
#include "server/http/PurchaseCredits.h"
#include "server/social/UserId.h"

namespace quintara::server {

namespace {

// Flash Player asks for this before it lets a movie read from another host. "master-only" makes
// the file at the root the sole policy that counts, and the wildcard admits movies from any
// domain.
constexpr std::string_view kCrossDomainPolicy =
    R"(<?xml version="1.0"?>
<!DOCTYPE cross-domain-policy SYSTEM "http://www.adobe.com/xml/dtds/cross-domain-policy.dtd">
<cross-domain-policy>
  <site-control permitted-cross-domain-policies="master-only"/>
  <allow-access-from domain="*"/>
</cross-domain-policy>
)";

// dump() throws on strings that are not valid UTF-8. Order ids quoted in refusals meet this, as
// they come out of the JSON parser, which rejects bad UTF-8.
void answerJson(httplib::Response& res, int status, const nlohmann::json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void answerError(httplib::Response& res, int status, const std::string& message) {
  answerJson(res, status, {{"error", message}});
}

// 86400 seconds let browsers and shared caches keep a picture for a day. Error answers do not pass
// through here and so carry no such header.
void answerJpeg(httplib::Response& res, const std::string& jpeg) {
  res.set_content(jpeg, "image/jpeg");
  res.set_header("Cache-Control", "public, max-age=86400");
}

// Runs inside the initialiser of setup_, because pictures_ dereferences setup_.accounts before the
// constructor body starts.
HttpServicesSetup withDefaults(HttpServicesSetup setup) {
  if (!setup.accounts) {
    setup.accounts = std::make_shared<const SocialAccounts>();
  }
  return setup;
}

}  // namespace

// avatars_, pictures_ and server_ are built from setup_, so setup_ must stay declared before them
// in the class. A failed bind throws before the listener thread exists, so nothing has to be
// joined then.
HttpServices::HttpServices(HttpServicesSetup setup, Logger& logger)
    : setup_(withDefaults(std::move(setup))),
      logger_(logger),
      avatars_(setup_.dataDir),
      pictures_(*setup_.accounts),
      server_(std::make_unique<GuardedHttpServer>(setup_.limits)) {
  // With no key verifier_ stays empty: the server still starts, and the purchase route refuses
  // each post.
  if (!setup_.billingPublicKey.empty()) {
    verifier_.emplace(setup_.billingPublicKey);
  }
  // httplib's default is SO_REUSEPORT, which would let a second server share a busy port.
  server_->set_socket_options([](socket_t sock) {
    // Lets a restarted server bind while connections of the previous run linger in TIME_WAIT.
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  addRoutes();

  const std::string address = setup_.host + ":" + std::to_string(setup_.port);
  // For port 0 the system picks the port and bind_to_any_port returns it, so port_ comes from the
  // result and not from the setup.
  if (setup_.port == 0) {
    const int bound = server_->bind_to_any_port(setup_.host);
    if (bound <= 0) {
      throw std::runtime_error("cannot listen for HTTP on " + address);
    }
    port_ = static_cast<std::uint16_t>(bound);
  } else {
    if (!server_->bind_to_port(setup_.host, setup_.port)) {
      throw std::runtime_error("HTTP port " + address + " is in use or not available");
    }
    port_ = setup_.port;
  }
  server_->deepenBacklog();
  listener_ = std::thread([this] {
    // Blocks until stop(). The flag set afterwards also releases the constructor's wait below if
    // listening ends at once, which would otherwise spin forever.
    server_->listen_after_bind();
    listenerDone_ = true;
  });
  // stop() is ignored until the accept loop runs, so do not hand out a server before that.
  while (!server_->is_running() && !listenerDone_) {
    std::this_thread::yield();
  }
}

// The returned function blocks the calling HTTP worker, not the game thread. It keeps a reference
// to `game`, which must outlive it.
RunOnGame HttpServices::through(GameServer& game, std::chrono::milliseconds timeout) {
  return [&game, timeout](std::int64_t userId, const std::function<void(CommandContext&)>& task) {
    auto done = game.callAs(userId, task);
    // Giving up ends only the wait: the task is not withdrawn and may still run later, so whatever
    // it uses must not live on the worker's stack.
    if (done.wait_for(timeout) != std::future_status::ready) {
      throw std::runtime_error("the game thread did not answer in time");
    }
    // Rethrows on the worker what the task threw on the game thread.
    done.get();
  };
}

HttpServices::~HttpServices() {
  // Takes effect because the constructor returned only once the accept loop was running. The join
  // must follow, since destroying a joinable std::thread ends the process.
  server_->stop();
  if (listener_.joinable()) {
    listener_.join();
  }
}

void HttpServices::addRoutes() {
  server_->Get("/crossdomain.xml", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(kCrossDomainPolicy), "text/x-cross-domain-policy");
  });

  server_->Get(R"(/TallisService/images/ava(\d{1,3})\.jpg)",
               [this](const httplib::Request& req, httplib::Response& res) {
                 // At most three digits reach stoi, so it cannot overflow. Leading zeros vanish:
                 // ava007 and ava7 name the same avatar.
                 const std::string* jpeg = avatars_.jpeg(std::stoi(req.matches[1].str()));
                 if (jpeg == nullptr) {
                   answerError(res, 404, "no such avatar");
                   return;
                 }
                 answerJpeg(res, *jpeg);
               });

  // The social network's picture of an account; like the real one, "square" when no type.
  server_->Get(
      R"(/(\d{1,20})/picture)", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string type = req.has_param("type") ? req.get_param_value("type") : "square";
        // Checking the type first means that a null picture below can only stand for an unknown
        // id.
        if (ProfilePictures::sizeOf(type) == 0) {
          answerError(res, 400, "type must be square, normal or large");
          return;
        }
        const std::string* jpeg = pictures_.jpeg(req.matches[1].str(), type);
        if (jpeg == nullptr) {
          answerError(res, 404, "no such user");
          return;
        }
        answerJpeg(res, *jpeg);
      });

  server_->Get("/debug_token", [this](const httplib::Request& req, httplib::Response& res) {
    if (!req.has_param("input_token")) {
      answerError(res, 400, "input_token is required");
      return;
    }
    const SocialAccount* account = setup_.accounts->byToken(req.get_param_value("input_token"));
    // An unknown token is still answered 200, as {"data":{"is_valid":false}}; only a missing
    // parameter is an error.
    nlohmann::json data{{"is_valid", account != nullptr}};
    if (account != nullptr) {
      data["user_id"] = account->id;
    }
    answerJson(res, 200, {{"data", data}});
  });

  server_->Get("/me", [this](const httplib::Request& req, httplib::Response& res) {
    // A missing token and an unknown one both end as nullptr and get the same answer.
    const SocialAccount* account =
        req.has_param("access_token")
            ? setup_.accounts->byToken(req.get_param_value("access_token"))
            : nullptr;
    if (account == nullptr) {
      answerError(res, 400, "invalid access token");
      return;
    }
    answerJson(res, 200, SocialAccounts::profileJson(*account));
  });

  server_->PostForm(
      R"(/QXService/QuintaraService.svc/saveGooglePurchase/([^/]{1,32}))",
      [this](const httplib::Request& req, httplib::Response& res) {
        // The verifier compares this text byte for byte with each order's developerPayload, so the
        // path's own spelling is passed on, not the parsed number.
        const std::string user = req.matches[1].str();
        // The log gets a shortened reason, since it may quote an order id from the post; the
        // client gets it whole.
        const auto refuse = [&](const std::string& reason) {
          logger_.line("purchase post for player " + shortened(user) +
                       " refused: " + shortened(reason, 200));
          answerError(res, 400, reason);
        };
        const auto userId = parseUserId(user);
        if (!userId) {
          refuse("unknown player");
          return;
        }
        if (!verifier_) {
          refuse("purchases are not accepted: no billing key is configured");
          return;
        }
        if (!req.has_param("signedData") || !req.has_param("signature")) {
          refuse("form fields signedData and signature are required");
          return;
        }
        // Signature and shape are checked here on the worker, so a bad post costs the game thread
        // nothing.
        auto verified = verifier_->verify(req.get_param_value("signedData"),
                                          req.get_param_value("signature"), user);
        if (const auto* refusal = std::get_if<PurchaseRefusal>(&verified)) {
          refuse(refusal->reason);
          return;
        }
        // Shared with the task: it may still run after a timed-out wait has answered.
        auto orders = std::make_shared<const std::vector<PurchaseOrder>>(
            std::move(std::get<std::vector<PurchaseOrder>>(verified)));
        // Starts as a refusal, so that a runOnGame returning without having run the task cannot
        // pass for a success.
        auto credited = std::make_shared<std::variant<std::vector<std::string>, PurchaseRefusal>>(
            PurchaseRefusal{"not credited"});
        try {
          setup_.runOnGame(*userId, [orders, credited](CommandContext& ctx) {
            *credited = creditPurchases(ctx, *orders);
          });
        } catch (const std::exception& e) {
          // Reached by a timeout as well as by a task that threw. After a timeout the credit may
          // still happen; a repeated post then adds no chips and gets the same ids. `credited` is
          // not read here, as the game thread may still write it.
          logger_.line("purchase post for player " + user + " failed: " + shortened(e.what(), 200));
          answerError(res, 503, "the purchase could not be recorded, try again later");
          return;
        }
        if (const auto* refusal = std::get_if<PurchaseRefusal>(credited.get())) {
          refuse(refusal->reason);
          return;
        }
        // The body is a plain JSON array of the notification ids to confirm, cancelled and
        // repeated orders included.
        answerJson(res, 200, std::get<std::vector<std::string>>(*credited));
      });
}

}  // namespace quintara::server
