#pragma once
// Asynchronous HTTP on the event thread, without threads: transfers run inside the loop's poll
// (a Loop source), and each answer comes back as one callback from that poll, never from inside
// get()/postForm(). Only http and https addresses are followed (redirects included). A poll
// with nothing in flight costs a branch; with transfers it costs one non-blocking curl step.
// Every transfer in flight is an answer the program waits on: a virtual-clock loop waits for it
// before its next frame (Loop::Awaiting), at most the loop's network wait per transfer.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Loop.h"

namespace quintara::runtime {

struct HttpResponse {
  int status = 0;  // the HTTP status; 0 when no answer came
  std::string body;
  std::string error;  // empty unless the transfer failed (no connection, timeout, too large, ...)
  bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

using HttpCallback = std::function<void(const HttpResponse&)>;
using FormFields = std::vector<std::pair<std::string, std::string>>;

struct RequestId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const RequestId&) const = default;
};

struct HttpOptions {
  long timeoutMs = 30000;  // the whole transfer
  long connectTimeoutMs = 10000;
  std::size_t maxBodyBytes = 16u * 1024u * 1024u;
  std::string userAgent = "Quintara";
};

class HttpClient {
 public:
  // Registers its poll as a source of `loop` (with what it awaits), which must outlive the
  // client.
  explicit HttpClient(Loop& loop, HttpOptions options = {});
  // Abandons every transfer; no callback runs afterwards.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  RequestId get(const std::string& url, HttpCallback callback);
  // A POST of application/x-www-form-urlencoded fields, in the order given.
  RequestId postForm(const std::string& url, const FormFields& fields, HttpCallback callback);
  // The callback of a cancelled request never runs; unknown or finished ids are ignored.
  void cancel(RequestId id);
  // Requests whose callback has not run yet.
  std::size_t pending() const;

  // Moves the transfers on and runs the callbacks of those that finished. The loop calls it at
  // every frame; a callback may start or cancel requests or destroy the client.
  void poll();
  // Blocks up to `maxMs` until some transfer has socket activity (or returns at once when none
  // is in flight). Runs no callback; for idle waits of a real-time loop and for tests.
  void wait(int maxMs);

  // key=value&key=value with every byte but [A-Za-z0-9*-._] percent-encoded and spaces as '+'.
  static std::string formEncode(const FormFields& fields);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quintara::runtime
