#include "automation/AutomationServer.h"

#include <poll.h>

#include <cerrno>
#include <variant>

#include "automation/JsonRpc.h"

namespace quintara::automation {

namespace {

// A refused client may have sent a request already; closing with unread bytes would reset the
// connection and could lose the error line, so it is drained for a moment first.
constexpr auto REFUSED_LINGER = std::chrono::seconds(2);

}  // namespace

struct Reply::State {
  // Where the answer goes; reset when the client goes.
  Connection* connection = nullptr;
  nlohmann::json id;
  bool wantsAnswer = true;
  bool answered = false;
};

void Reply::result(const nlohmann::json& result) const {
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
  if (pending_) {
    pending_->connection = nullptr;
  }
}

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
  if (pending_ && pending_->answered) {
    pending_.reset();  // answered later, from the loop
  }
  const bool ready = client_ && !pending_ && client_->hasLine();
  std::vector<pollfd> fds;
  fds.push_back({listener_.fd(), POLLIN, 0});
  if (client_) {
    fds.push_back(
        {client_->fd(), static_cast<short>(POLLIN | (client_->wantsWrite() ? POLLOUT : 0)), 0});
  }
  for (const auto& r : refused_) {
    fds.push_back({r.connection.fd(), POLLIN, 0});
  }
  if (!refused_.empty() && timeoutMs < 0) {
    timeoutMs = 100;  // to close lingering refused connections in time
  }
  int n = ::poll(fds.data(), fds.size(), ready ? 0 : timeoutMs);
  if (n < 0 && errno != EINTR) {
    n = 0;
  }
  // The current client first: one that just left makes room for one that just came.
  if (client_ && !client_->receive()) {
    // The peer closed: answer nothing more, but run nothing it sent either.
    dropClient();
  }
  acceptAll();
  if (client_ && !client_->receive()) {
    dropClient();
  }
  if (client_ && client_->overlong()) {
    client_->send(JsonRpc::error(nullptr, RpcError(rpc::INVALID_REQUEST, "invalid request",
                                                   {{"reason", "request line too long"}})));
    client_->shutdownWrite();
    dropClient();
  }
  runRequests();
  if (client_ && !client_->flush()) {
    dropClient();
  }
  drainRefused();
  inPoll_ = false;
}

void AutomationServer::flush(int timeoutMs) {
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
      ++clientSerial_;
      continue;
    }
    Refused refused{Connection(std::move(socket)),
                    std::chrono::steady_clock::now() + REFUSED_LINGER};
    refused.connection.send(
        JsonRpc::error(nullptr, RpcError(rpc::CLIENT_CONNECTED, "another client is connected")));
    refused.connection.shutdownWrite();
    refused_.push_back(std::move(refused));
  }
}

void AutomationServer::drainRefused() {
  const auto now = std::chrono::steady_clock::now();
  std::erase_if(refused_, [now](Refused& r) {
    r.connection.flush();
    return !r.connection.receive() || now >= r.until;
  });
}

void AutomationServer::runRequests() {
  while (client_ && !pending_) {
    const auto line = client_->nextLine();
    if (!line) {
      return;
    }
    run(*line);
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
  if (reply.answered()) {
    pending_.reset();
  }
}

void AutomationServer::dropClient() {
  if (pending_) {
    pending_->connection = nullptr;
    pending_->answered = true;
    pending_.reset();
  }
  client_.reset();
}

}  // namespace quintara::automation
