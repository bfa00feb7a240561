/*
 * Tests how a token is turned into a user id by asking a web service. The parsing of answers is
 * checked directly on JSON texts, and the request itself against a small local HTTP server. The
 * last test points the verifier at a port where nobody listens.
 */
#include "server/core/HttpTokenVerifier.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <asio.hpp>

#include <future>
#include <thread>

#include "server/core/Logger.h"

namespace quintara::server {
namespace {

TEST(HttpTokenVerifier, ParsesOnlyAValidAnswerWithAUserId) {
  struct Case {
    const char* body;
    std::optional<std::string> id;
  };
  // is_valid must be a real boolean and user_id a non-empty string, both inside data. The text
  // "true", a numeric id or fields at the top level give no id.
  const Case cases[] = {
      {R"({"data":{"is_valid":true,"user_id":"100001"}})", "100001"},
      {R"({"data":{"is_valid":false,"user_id":"100001"}})", std::nullopt},
      {R"({"data":{"is_valid":"true","user_id":"100001"}})", std::nullopt},
      {R"({"data":{"is_valid":true,"user_id":100001}})", std::nullopt},
      {R"({"data":{"is_valid":true,"user_id":""}})", std::nullopt},
      {R"({"data":{"is_valid":true}})", std::nullopt},
      {R"({"is_valid":true,"user_id":"1"})", std::nullopt},
      {R"(not json)", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HttpTokenVerifier::parseAnswer(c.body), c.id) << c.body;
  }
}

// A token service on a free loopback port that knows one token.
class TokenService {
 public:
  TokenService() {
    server_.Get("/debug_token",
                [this](const httplib::Request& request, httplib::Response& response) {
                  lastToken_ = request.get_param_value("input_token");
                  // The token holds characters with a meaning in a query: unencoded, & would end
                  // the parameter and + would be read as a space, so it matches only if it was
                  // encoded.
                  const bool valid = lastToken_ == "good token/+&";
                  response.set_content(valid ? R"({"data":{"is_valid":true,"user_id":"777"}})"
                                             : R"({"data":{"is_valid":false}})",
                                       "application/json");
                });
    // Bound and listening here: requests queue until the accept loop runs.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~TokenService() {
    // stop() makes the accept loop return, so join() can finish. Destroying a thread that is still
    // joinable would end the program.
    server_.stop();
    thread_.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string lastToken() const { return lastToken_; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::string lastToken_;
};

// Turns the callback into a blocking call. The promise keeps the value, so it does not matter
// whether the answer comes before or after get_future().
std::optional<std::string> verifyNow(TokenVerifier& verifier, std::string token) {
  std::promise<std::optional<std::string>> answer;
  verifier.verify(std::move(token), [&](std::optional<std::string> id) { answer.set_value(id); });
  auto future = answer.get_future();
  EXPECT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  return future.get();
}

TEST(HttpTokenVerifier, AsksTheServiceWithTheTokenEncoded) {
  TokenService service;
  std::vector<std::string> log;
  Logger logger([&](std::string_view line) { log.emplace_back(line); });
  HttpTokenVerifier verifier(service.base(), logger);
  EXPECT_EQ(verifyNow(verifier, "good token/+&"), "777");
  EXPECT_EQ(service.lastToken(), "good token/+&");
  EXPECT_EQ(verifyNow(verifier, "bad"), std::nullopt);
  // A token the service rejects is a normal answer and leaves no log line.
  EXPECT_TRUE(log.empty());
}

TEST(HttpTokenVerifier, AnUnreachableServiceVerifiesNothingAndNeverLogsTheToken) {
  // A port that was free a moment ago and has nobody listening now.
  int freePort = 0;
  {
    asio::io_context io;
    // Port 0 lets the system choose a free port; the acceptor gives it up at the end of the scope.
    asio::ip::tcp::acceptor probe(io, {asio::ip::make_address("127.0.0.1"), 0});
    freePort = probe.local_endpoint().port();
  }
  std::vector<std::string> log;
  Logger logger([&](std::string_view line) { log.emplace_back(line); });
  HttpTokenVerifier verifier("http://127.0.0.1:" + std::to_string(freePort), logger);
  // The caller sees the same empty result as for a rejected token; only the log line tells the two
  // apart.
  EXPECT_EQ(verifyNow(verifier, "secret-token-123"), std::nullopt);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].find("secret-token-123"), std::string::npos) << log[0];
}

}  // namespace
}  // namespace quintara::server
