#pragma once
// The automation port's transport: newline-delimited JSON-RPC 2.0 on 127.0.0.1 only, one client
// at a time (a second one gets one -32002 error line and is closed), answers in request order.
// Thread-free: everything happens inside pollOnce() on the event thread, which the app calls as
// a loop source (real time) or from its idle wait (virtual time), and tests call directly.
// Methods come from registerMethod(); the runtime's own are in AutomationMethods.

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "automation/Connection.h"
#include "automation/RpcError.h"
#include "automation/Socket.h"

namespace quintara::automation {

// The answer to one request, given once, now or later (a real-time advance answers from a loop
// task). Answering after the client left, or twice, does nothing. While a request is unanswered
// the server reads no further requests.
class Reply {
 public:
  void result(const nlohmann::json& result) const;
  void error(const RpcError& error) const;
  bool answered() const;

 private:
  friend class AutomationServer;
  struct State;
  explicit Reply(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

class AutomationServer {
 public:
  // Returns the result; throws RpcError for an error answer (any other exception: -32603).
  using Handler = std::function<nlohmann::json(const nlohmann::json& params)>;
  using AsyncHandler = std::function<void(const nlohmann::json& params, Reply reply)>;

  // Listens on 127.0.0.1:port (0: any free port); null with the reason in `error` on failure.
  static std::unique_ptr<AutomationServer> listen(std::uint16_t port, std::string& error);
  ~AutomationServer();
  AutomationServer(const AutomationServer&) = delete;
  AutomationServer& operator=(const AutomationServer&) = delete;

  std::uint16_t port() const { return port_; }
  // A later registration of the same name replaces the earlier one.
  void registerMethod(const std::string& name, Handler handler);
  void registerAsyncMethod(const std::string& name, AsyncHandler handler);
  bool hasMethod(const std::string& name) const { return methods_.count(name) != 0; }

  // Waits up to timeoutMs for the sockets (0: not at all, -1: until something arrives), then
  // accepts, reads, runs the complete requests and writes the answers. A call made while a
  // request runs (a request that runs the loop, which polls its sources) returns at once.
  void pollOnce(int timeoutMs = 0);
  // What pollOnce waits on, for a loop that sleeps between polls: appends the sockets with their
  // events and returns the longest the wait may last in ms (0: a request can run now, -1: no
  // bound).
  int waitSet(std::vector<pollfd>& fds) const;
  // Writes the queued answers, waiting up to timeoutMs for the socket (before exiting).
  void flush(int timeoutMs);
  bool clientConnected() const { return client_ != nullptr; }

 private:
  explicit AutomationServer(Socket listener);
  struct Lingering {
    Connection connection;
    std::chrono::steady_clock::time_point until;
    bool shut = false;  // everything was sent and the write side closed
  };
  struct Method {
    AsyncHandler handler;
  };
  void acceptAll();
  void readClient();
  void runRequests();
  void run(const std::string& line);
  // Ends the current client: its pending answer is dropped; with `linger`, what was queued is
  // still delivered before the connection closes.
  void dropClient(bool linger);
  // Sends what is queued, then waits for the peer's end (or a moment) before closing, so that
  // closing with unread bytes never resets the connection and loses the last lines.
  void linger(Connection connection);
  void drainLingering();

  Socket listener_;
  std::uint16_t port_;
  std::map<std::string, Method> methods_;
  std::unique_ptr<Connection> client_;
  std::shared_ptr<Reply::State> pending_;
  std::vector<Lingering> lingering_;
  std::vector<pollfd> pollSet_;  // reused: polled at every frame
  bool inPoll_ = false;
};

}  // namespace quintara::automation
