/*
 * Serves one client from a single entry point, pollOnce(), which waits for the sockets, reads,
 * runs complete requests, accepts, flushes and then drains the connections being let go. At most
 * one request is open at a time: pending_ holds its Reply::State, and runRequests() takes no
 * further line until that is cleared. The state is shared with the Reply copies a handler keeps,
 * so a late answer either finds its connection or finds it gone. Refused connections, and clients
 * dropped with lingering, move to lingering_ and are closed from there.
 */
#include "automation/AutomationServer.h"

#include <poll.h>

#include <cerrno>
#include <variant>

#include "automation/JsonRpc.h"

namespace quintara::automation {

namespace {

// A connection closed with unread bytes is reset, which can lose the last lines sent to it, so a
// connection that is let go is drained for a moment first.
constexpr auto LINGER = std::chrono::seconds(2);

}  // namespace

// Shared by the copies of a Reply and, while the request is open, by pending_. The connection is a
// plain pointer, so it must be cleared before the client goes, as dropClient() does.
struct Reply::State {
  // Where the answer goes; reset when the client goes.
  Connection* connection = nullptr;
  nlohmann::json id;
  bool wantsAnswer = true;
  bool answered = false;
};

void Reply::result(const nlohmann::json& result) const {
  // The first answer wins: when a handler answers and then throws, the error that run() sends
  // after it stops here.
  if (state_->answered) {
    return;
  }
  state_->answered = true;
  if (state_->connection != nullptr && state_->wantsAnswer) {
    state_->connection->send(JsonRpc::result(state_->id, result));
  }
}

void Reply::error(const RpcError& error) const {
  if (state_->answered) {
    return;
  }
  state_->answered = true;
  if (state_->connection != nullptr && state_->wantsAnswer) {
    state_->connection->send(JsonRpc::error(state_->id, error));
  }
}

bool Reply::answered() const {
  return state_->answered;
}

std::unique_ptr<AutomationServer> AutomationServer::listen(std::uint16_t port, std::string& error) {
  Socket listener = Socket::listenLoopback(port, error);
  if (!listener.valid()) {
    return nullptr;
  }
  return std::unique_ptr<AutomationServer>(new AutomationServer(std::move(listener)));
}

AutomationServer::AutomationServer(Socket listener)
    : listener_(std::move(listener)), port_(listener_.localPort()) {}

AutomationServer::~AutomationServer() {
  // A handler may keep its Reply longer than the server lives; without a connection its answer is
  // recorded but not sent.
  if (pending_) {
    pending_->connection = nullptr;
  }
}

// The wrapper makes the return value the answer. What the handler throws passes through it to
// run(), which turns it into an error answer.
void AutomationServer::registerMethod(const std::string& name, Handler handler) {
  registerAsyncMethod(name,
                      [handler = std::move(handler)](const nlohmann::json& params, Reply reply) {
                        reply.result(handler(params));
                      });
}

void AutomationServer::registerAsyncMethod(const std::string& name, AsyncHandler handler) {
  methods_[name] = Method{std::move(handler)};
}

void AutomationServer::pollOnce(int timeoutMs) {
  if (inPoll_) {
    return;
  }
  inPoll_ = true;
  // Only a request answered after its handler returned is still here, as run() clears the others
  // itself. It must go before runRequests(), which takes no line while pending_ is set.
  if (pending_ && pending_->answered) {
    pending_.reset();  // answered later, from the loop
  }
  pollSet_.clear();
  const int longest = waitSet(pollSet_);
  // The shorter wait wins, a negative one meaning no limit: -1 against 100 gives 100, 16 against
  // 100 stays 16, and 16 against 0 gives 0.
  if (longest >= 0 && (timeoutMs < 0 || timeoutMs > longest)) {
    timeoutMs = longest;
  }
  ::poll(pollSet_.data(), pollSet_.size(), timeoutMs);
  // The current client first: one that just left makes room for one that just came.
  readClient();
  runRequests();
  const bool hadClient = client_ != nullptr;
  acceptAll();
  if (!hadClient) {
    readClient();
    runRequests();
  }
  if (client_ && !client_->flush()) {
    dropClient(false);
  }
  drainLingering();
  inPoll_ = false;
}

int AutomationServer::waitSet(std::vector<pollfd>& fds) const {
  fds.push_back({listener_.fd(), POLLIN, 0});
  if (client_) {
    // After the peer's end a socket stays readable, so asking for POLLIN would end each wait at
    // once. An idle socket is writable too, hence POLLOUT just while output is queued.
    const short events = static_cast<short>((client_->peerDone() ? 0 : POLLIN) |
                                            (client_->wantsWrite() ? POLLOUT : 0));
    fds.push_back({client_->fd(), events, 0});
  }
  for (const auto& l : lingering_) {
    const short events = static_cast<short>((l.connection.peerDone() ? 0 : POLLIN) |
                                            (l.connection.wantsWrite() ? POLLOUT : 0));
    fds.push_back({l.connection.fd(), events, 0});
  }
  // Lines already in the buffer wake no poll, so a line that can run cuts the wait to 0. While a
  // request is unanswered it could not run anyway.
  if (client_ && (!pending_ || pending_->answered) && client_->hasLine()) {
    return 0;  // a request is waiting to run
  }
  return lingering_.empty() ? -1 : 100;  // lingering connections are closed in time
}

void AutomationServer::readClient() {
  if (!client_) {
    return;
  }
  if (!client_->receive()) {
    dropClient(false);
  } else if (client_->overlong()) {
    client_->send(JsonRpc::error(nullptr, RpcError(rpc::INVALID_REQUEST, "invalid request",
                                                   {{"reason", "request line too long"}})));
    dropClient(true);
  }
}

void AutomationServer::flush(int timeoutMs) {
  // The deadline is fixed once, so several partial writes together still keep to timeoutMs.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (client_ && client_->wantsWrite() && client_->flush()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          until - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) {
      break;
    }
    pollfd fd{client_->fd(), POLLOUT, 0};
    ::poll(&fd, 1, static_cast<int>(left));
  }
}

void AutomationServer::acceptAll() {
  for (;;) {
    Socket socket = listener_.accept();
    if (!socket.valid()) {
      return;
    }
    if (!client_) {
      client_ = std::make_unique<Connection>(std::move(socket));
      continue;
    }
    Connection refused(std::move(socket));
    refused.send(
        JsonRpc::error(nullptr, RpcError(rpc::CLIENT_CONNECTED, "another client is connected")));
    linger(std::move(refused));
  }
}

void AutomationServer::linger(Connection connection) {
  lingering_.push_back({std::move(connection), std::chrono::steady_clock::now() + LINGER});
}

void AutomationServer::drainLingering() {
  const auto now = std::chrono::steady_clock::now();
  std::erase_if(lingering_, [now](Lingering& l) {
    // Input is read to notice the peer's end and to leave nothing unread at the close, then thrown
    // away.
    const bool alive = l.connection.flush() && l.connection.receive();
    l.connection.discardInput();
    if (alive && !l.shut && !l.connection.wantsWrite()) {
      l.connection.shutdownWrite();  // all sent: the peer sees the end
      l.shut = true;
    }
    return !alive || (l.shut && l.connection.peerDone()) || now >= l.until;
  });
}

void AutomationServer::runRequests() {
  while (client_ && !pending_) {
    const auto line = client_->nextLine();
    if (!line) {
      break;
    }
    run(*line);
  }
  // A client that has said all it will say leaves once everything it asked is answered.
  if (client_ && client_->peerDone() && !pending_ && !client_->hasLine()) {
    dropClient(true);
  }
}

void AutomationServer::run(const std::string& line) {
  auto parsed = JsonRpc::parse(line);
  if (auto* rejected = std::get_if<RejectedRequest>(&parsed)) {
    client_->send(JsonRpc::error(rejected->id, rejected->error));
    return;
  }
  auto& request = std::get<Request>(parsed);
  auto state = std::make_shared<Reply::State>();
  state->connection = client_.get();
  state->id = request.id;
  state->wantsAnswer = request.hasId;
  const Reply reply(state);
  const auto method = methods_.find(request.method);
  if (method == methods_.end()) {
    reply.error(RpcError(rpc::METHOD_NOT_FOUND, "method not found", {{"method", request.method}}));
    return;
  }
  pending_ = state;
  // The handler may run the loop; the copy keeps it alive should it re-register its own name.
  const AsyncHandler handler = method->second.handler;
  try {
    handler(request.params, reply);
  } catch (const RpcError& e) {
    reply.error(e);
  } catch (const std::exception& e) {
    reply.error(RpcError(rpc::INTERNAL_ERROR, "internal error", {{"reason", e.what()}}));
  }
  // Unanswered here means the handler kept the reply for later; pending_ then stays and holds back
  // further requests until pollOnce() sees the answer.
  if (reply.answered()) {
    pending_.reset();
  }
}

void AutomationServer::dropClient(bool lingerFirst) {
  // Cut the state loose before the connection is moved or destroyed: the handler's Reply copies
  // still point to it, and answered makes their later calls return at once.
  if (pending_) {
    pending_->connection = nullptr;
    pending_->answered = true;
    pending_.reset();
  }
  if (lingerFirst && client_) {
    linger(std::move(*client_));
  }
  client_.reset();
}

}  // namespace quintara::automation
