/*
 * Runs HttpClient against a real HTTP server on the loopback interface, with a virtual clock
 * driving the client's loop. A request is only queued by get() or postForm(); the test then
 * alternates between waiting on the sockets and advancing the loop, and the callback runs inside
 * that advance. The fixture wraps this cycle in runUntil() and fetch(), while cases that care
 * about the exact moment of a callback write the cycle out. The server answers from other threads,
 * so what its handlers share with the test is atomic or guarded by a mutex.
 */
#include "runtime/HttpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/Clock.h"
#include "runtime/Loop.h"

namespace quintara::runtime {
namespace {

// A loopback HTTP server on a free port, serving from its own thread.
class TestServer {
 public:
  // Binding comes before the thread starts, so the port is known as soon as the constructor
  // returns. The wait for is_running() keeps a test from sending requests to, or destroying, a
  // server that has not started.
  TestServer() {
    server_.Get("/hello", [this](const httplib::Request&, httplib::Response& res) {
      ++hits_;
      res.set_content("hello body", "text/plain");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such thing", "text/plain");
    });
    server_.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/hello");
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(4096, 'x'), "text/plain");
    });
    // Holds its answer back until the destructor sets release_, so a client asking for this path
    // can only time out.
    server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      released_.wait(lock, [this] { return release_; });
      res.set_content("late", "text/plain");
    });
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      nlohmann::json fields = nlohmann::json::object();
      for (const auto& [key, value] : req.params) {
        fields[key] = value;
      }
      const nlohmann::json answer{{"contentType", req.get_header_value("Content-Type")},
                                  {"body", req.body},
                                  {"fields", fields}};
      res.set_content(answer.dump(), "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) {
      std::this_thread::yield();
    }
  }
  // The stalled handlers are released before the server is stopped, because the join would
  // otherwise wait for a handler that never returns. The flag is set under the mutex so that a
  // handler between its check and its sleep cannot miss the notification.
  ~TestServer() {
    {
      std::lock_guard lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int hits() const { return hits_; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  // Raised by a handler on a server thread and read by the test, hence atomic.
  std::atomic<int> hits_{0};
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
};

class HttpClientTest : public ::testing::Test {
 protected:
  // The loop is built on the clock, so clock_ has to stay declared before loop_.
  HttpClientTest() : loop_(clock_) {}

  // Runs frames of the loop, waiting on the sockets between them, until `done` or a bound of
  // iterations; the bound only stops a broken test from hanging.
  template <class Done>
  bool runUntil(HttpClient& client, Done done) {
    // With 16 ms a turn, 3000 turns are 48 seconds of virtual time.
    for (int i = 0; i < 3000 && !done(); ++i) {
      client.wait(10);
      loop_.advance(millis(16));
    }
    return done();
  }

  // Gives nothing if the bound of runUntil() is reached first, which callers check before they
  // look into the answer.
  std::optional<HttpResponse> fetch(HttpClient& client, const std::string& url) {
    std::optional<HttpResponse> answer;
    client.get(url, [&](const HttpResponse& r) { answer = r; });
    runUntil(client, [&] { return answer.has_value(); });
    return answer;
  }

  TestServer server_;
  VirtualClock clock_;
  Loop loop_;
};

TEST_F(HttpClientTest, GetReportsStatusAndBody) {
  const struct {
    const char* path;
    int status;
    const char* body;
    bool ok;
  } cases[] = {
      {"/hello", 200, "hello body", true},
      {"/missing", 404, "no such thing", false},
      {"/moved", 200, "hello body", true},  // redirects are followed
  };
  HttpClient client(loop_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto answer = fetch(client, server_.url(c.path));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->status, c.status);
    EXPECT_EQ(answer->body, c.body);
    // A 404 is still a complete answer: error stays empty and only ok() tells it from a success.
    EXPECT_EQ(answer->error, "");
    EXPECT_EQ(answer->ok(), c.ok);
  }
  EXPECT_EQ(client.pending(), 0u);
}

TEST_F(HttpClientTest, FormPostEncodesEveryFieldSoTheServerReadsItBack) {
  const FormFields fields{
      {"uId", "1234"}, {"name", "J\xC3\xB6hn D\xC5\x93"}, {"signature", "a+b/c=d&e%f?g#h"},
      {"empty", ""},   {"key with spaces", "two words"},  {"k=&", "\"quoted\" <tag>"}};
  HttpClient client(loop_);
  std::optional<HttpResponse> answer;
  client.postForm(server_.url("/echo"), fields, [&](const HttpResponse& r) { answer = r; });
  ASSERT_TRUE(runUntil(client, [&] { return answer.has_value(); }));
  ASSERT_EQ(answer->status, 200) << answer->error;

  const auto echo = nlohmann::json::parse(answer->body);
  EXPECT_EQ(echo["contentType"], "application/x-www-form-urlencoded");
  // Compares the raw body too, which ties the bytes really sent to what formEncode() returns for
  // the same fields.
  EXPECT_EQ(echo["body"], HttpClient::formEncode(fields));
  // The six keys differ, so the counts match only if no '&' or '=' inside a key or value split a
  // field or merged two.
  ASSERT_EQ(echo["fields"].size(), fields.size());
  for (const auto& [key, value] : fields) {
    EXPECT_EQ(echo["fields"].value(key, "<missing>"), value) << key;
  }
}

TEST(HttpFormEncodeTest, EncodesAsBrowsersDo) {
  const struct {
    FormFields fields;
    const char* encoded;
  } cases[] = {
      {{}, ""},
      {{{"a b", "c&d"}}, "a+b=c%26d"},
      {{{"k", "\xC3\xBC"}}, "k=%C3%BC"},
      {{{"safe", "AZaz09*-._"}, {"unsafe", "~!'()+=/"}},
       "safe=AZaz09*-._&unsafe=%7E%21%27%28%29%2B%3D%2F"},
      {{{"", ""}, {"x", "1"}}, "=&x=1"},
  };
  // A space becomes '+', and other escapes work byte by byte, so the two UTF-8 bytes C3 BC give
  // %C3%BC. The characters * - . _ stay as they are while ~ is escaped, and a field with an empty
  // key and value still leaves its "=".
  for (const auto& c : cases) {
    EXPECT_EQ(HttpClient::formEncode(c.fields), c.encoded);
  }
}

// A loopback port that is bound but not listening refuses connections.
class RefusingPort {
 public:
  // Port 0 lets the system choose a free port, and getsockname reads back which one it was. The
  // socket stays open until the destructor, so no other program can start listening there during
  // the test.
  RefusingPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~RefusingPort() { ::close(fd_); }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST_F(HttpClientTest, TransportFailuresArriveAsErrorsWithoutStatus) {
  RefusingPort refusing;
  const std::string cases[] = {
      "http://127.0.0.1:" + std::to_string(refusing.port()) + "/hello",
      "file:///etc/passwd",  // only http and https are fetched
      "not a url",
  };
  HttpClient client(loop_);
  for (const auto& url : cases) {
    SCOPED_TRACE(url);
    const auto answer = fetch(client, url);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->error.empty());
    // Status 0 means that no HTTP answer came at all.
    EXPECT_EQ(answer->status, 0);
    EXPECT_EQ(answer->body, "");
    EXPECT_FALSE(answer->ok());
  }
}

TEST_F(HttpClientTest, AnswersArriveOnlyFromTheLoopsPoll) {
  HttpClient client(loop_);
  bool insideLoop = false;
  int calls = 0;
  int callsOutsideLoop = 0;
  std::thread::id callbackThread;
  const auto record = [&] {
    ++calls;
    // The flag insideLoop is set just around loop_.advance(), so a callback from get() or wait()
    // would be counted here.
    callsOutsideLoop += insideLoop ? 0 : 1;
    callbackThread = std::this_thread::get_id();
  };
  client.get(server_.url("/hello"), [&](const HttpResponse& r) {
    record();
    EXPECT_EQ(r.body, "hello body");
  });
  client.get("file:///etc/passwd", [&](const HttpResponse&) { record(); });
  EXPECT_EQ(calls, 0);  // not even an immediate failure comes from inside get()

  // Waiting on the sockets moves nothing: no request goes out and no callback runs.
  client.wait(20);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(server_.hits(), 0);

  for (int i = 0; i < 3000 && calls < 2; ++i) {
    client.wait(10);
    insideLoop = true;
    loop_.advance(millis(16));
    insideLoop = false;
  }
  // Two callbacks but a single hit on the server: the file URL is answered through the loop as
  // well, without any request going out.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(callsOutsideLoop, 0);
  EXPECT_EQ(callbackThread, std::this_thread::get_id());
  EXPECT_EQ(server_.hits(), 1);
}

// The virtual clock's loop waits for transfers in flight before a frame, so a loopback answer
// arrives at the first frame however many frames its real time would have let pass.
TEST_F(HttpClientTest, OnTheVirtualClockAnAnswerArrivesAtTheFirstFrame) {
  HttpClient client(loop_);
  std::vector<std::pair<std::string, Micros>> answers;
  for (const char* path : {"/hello", "/missing"}) {
    client.get(server_.url(path), [&, path](const HttpResponse& r) {
      answers.emplace_back(path + r.body, loop_.now());
    });
  }
  ASSERT_TRUE(loop_.advanceUntil([&] { return answers.size() == 2; }, millis(30000)));
  // Both answers are in and the clock stands at one frame interval, so the 30 virtual seconds
  // allowed were not needed.
  EXPECT_EQ(loop_.now(), loop_.frameInterval());
  for (const auto& [answer, at] : answers) {
    EXPECT_EQ(at, loop_.frameInterval()) << answer;
  }
  EXPECT_EQ(client.pending(), 0u);
}

TEST_F(HttpClientTest, ACancelledRequestNeverCallsBack) {
  HttpClient client(loop_);
  bool cancelledCalled = false;
  std::optional<HttpResponse> kept;
  const RequestId cancelled =
      client.get(server_.url("/hello"), [&](const HttpResponse&) { cancelledCalled = true; });
  client.get(server_.url("/hello"), [&](const HttpResponse& r) { kept = r; });
  EXPECT_EQ(client.pending(), 2u);
  client.cancel(cancelled);
  client.cancel(cancelled);       // twice is harmless
  client.cancel(RequestId{999});  // so is an unknown id
  // A cancelled request stops counting as pending at once, and the repeated and unknown ids take
  // nothing else away.
  EXPECT_EQ(client.pending(), 1u);

  ASSERT_TRUE(runUntil(client, [&] { return kept.has_value(); }));
  // The kept answer may come first, so a few more frames give the cancelled one its chance to show
  // up wrongly.
  for (int i = 0; i < 5; ++i) {
    loop_.advance(millis(16));
  }
  EXPECT_FALSE(cancelledCalled);
  EXPECT_EQ(kept->status, 200);
}

TEST_F(HttpClientTest, TimeoutAndOversizedAnswersAreErrors) {
  // The limits are chosen to fit the paths: /stall outlasts 100 ms, the 4096 bytes of /big exceed
  // 1000, and the 10 bytes of /hello pass.
  HttpOptions options;
  options.timeoutMs = 100;
  options.maxBodyBytes = 1000;
  HttpClient client(loop_, options);

  const auto stalled = fetch(client, server_.url("/stall"));
  ASSERT_TRUE(stalled.has_value());
  // Leaves out the first letter so that both "Timeout" and "timeout" match.
  EXPECT_NE(stalled->error.find("imeout"), std::string::npos) << stalled->error;

  const auto big = fetch(client, server_.url("/big"));
  ASSERT_TRUE(big.has_value());
  EXPECT_NE(big->error.find("larger than 1000 bytes"), std::string::npos) << big->error;
  EXPECT_FALSE(big->ok());

  // The same client must still work after a timeout and an oversized answer.
  const auto small = fetch(client, server_.url("/hello"));
  ASSERT_TRUE(small.has_value());
  EXPECT_TRUE(small->ok()) << small->error;
}

// Whichever request finishes first destroys the client from inside its own callback. The other one
// must then be dropped, so calls ends at 1 in either order.
TEST_F(HttpClientTest, ACallbackMayDestroyTheClient) {
  auto client = std::make_unique<HttpClient>(loop_);
  int calls = 0;
  client->get(server_.url("/hello"), [&](const HttpResponse&) {
    ++calls;
    client.reset();
  });
  client->get("file:///etc/passwd", [&](const HttpResponse&) {
    ++calls;
    client.reset();
  });
  // The client is tested before each turn because the advance in the turn before may have
  // destroyed it.
  for (int i = 0; i < 3000 && client; ++i) {
    client->wait(10);
    loop_.advance(millis(16));
  }
  EXPECT_EQ(client, nullptr);
  // More frames after the client is gone would run a callback that was still queued in the loop.
  loop_.advance(millis(100));
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace quintara::runtime
