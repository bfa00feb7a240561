#include "server/http/GuardedHttpServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "server/http/FormBody.h"
#include "server/http/RequestStream.h"

namespace quintara::server {

namespace {

// Closes after the answer without resetting it away: a socket closed with unread input sends a
// reset, which may overtake the answer. What the client still sends is read for a short while
// and dropped first.
void closeGently(socket_t sock) {
  ::shutdown(sock, SHUT_WR);
  constexpr std::size_t kDrainBytes = 64 * 1024;
  constexpr int kDrainMs = 200;
  std::size_t drained = 0;
  char chunk[4096];
  pollfd p{sock, POLLIN, 0};
  while (drained<kDrainBytes&& ::poll(&p, 1, kDrainMs)> 0) {
    const ssize_t n = ::recv(sock, chunk, sizeof chunk, 0);
    if (n <= 0) {
      break;
    }
    drained += static_cast<std::size_t>(n);
  }
  ::close(sock);
}

void refuse(httplib::Response& res, int status, const std::string& message) {
  res.status = status;
  res.set_content(nlohmann::json{{"error", message}}.dump(), "application/json");
}

// Whether the request brings a body: a length above zero or any transfer coding.
bool carriesBody(const httplib::Request& req) {
  return req.has_header("Transfer-Encoding") ||
         (req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0");
}

}  // namespace

GuardedHttpServer::GuardedHttpServer(const HttpLimits& limits)
    : limits_(limits), quota_(limits.connectionsPerAddress, limits.displaceAfter) {
  new_task_queue = [workers = limits_.workers] { return new httplib::ThreadPool(workers); };
  set_payload_max_length(limits_.maxBodyBytes);
  set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    return refuseUnwantedBody(req, res);
  });
}

httplib::Server::HandlerResponse GuardedHttpServer::refuseUnwantedBody(
    const httplib::Request& req, httplib::Response& res) const {
  if (!carriesBody(req)) {
    return HandlerResponse::Unhandled;
  }
  const bool form = req.method == "POST" &&
                    std::any_of(formRoutes_.begin(), formRoutes_.end(),
                                [&](const std::regex& r) { return std::regex_match(req.path, r); });
  if (!form) {
    refuse(res, 413, "no body is accepted here");
    return HandlerResponse::Handled;
  }
  if (req.has_header("Content-Length") &&
      req.get_header_value<std::uint64_t>("Content-Length") > limits_.maxBodyBytes) {
    refuse(res, 413, "the form is larger than " + std::to_string(limits_.maxBodyBytes) + " bytes");
    return HandlerResponse::Handled;
  }
  return HandlerResponse::Unhandled;
}

void GuardedHttpServer::PostForm(const std::string& pattern, Handler handler) {
  formRoutes_.emplace_back(pattern);
  Post(pattern, [this, handler = std::move(handler)](const httplib::Request& req,
                                                     httplib::Response& res,
                                                     const httplib::ContentReader& content) {
    std::string body;
    bool tooLarge = false;
    const bool read = content([&](const char* data, std::size_t length) {
      if (length > limits_.maxBodyBytes - body.size()) {
        tooLarge = true;
        return false;
      }
      body.append(data, length);
      return true;
    });
    if (tooLarge) {
      return refuse(res, 413,
                    "the form is larger than " + std::to_string(limits_.maxBodyBytes) + " bytes");
    }
    if (!read) {
      return refuse(res, 400, "the form could not be read");
    }
    // A copy with the form's fields; its matches still point into `req`, which outlives it.
    httplib::Request withForm = req;
    const FormBody form = FormBody::parse(body);
    for (const auto& [name, value] : form.fields()) {
      withForm.params.emplace(name, value);
    }
    handler(withForm, res);
  });
}

void GuardedHttpServer::deepenBacklog() {
  ::listen(svr_sock_, SOMAXCONN);
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
  auto ticket = quota_.admit(RequestStream::peerAddress(sock), sock);
  if (!ticket) {
    ::close(sock);
    return false;
  }
  AddressQuota::Place& place = ticket->place();
  RequestStream stream(sock, RequestStream::Clock::now() + limits_.receiveTime,
                       limits_.maxRequestBytes, limits_.writeTimeout,
                       {[&place](bool waiting) { place.setWaiting(waiting); },
                        [this, &place] { return svr_sock_ == INVALID_SOCKET || place.evicted(); }});
  // One request per connection: what a client sends after it is never read as another.
  bool closedByClient = false;
  const bool served = process_request(stream, /*close_connection=*/true, closedByClient, nullptr);
  // The place goes before the socket, which may be shut down through it until then.
  ticket.reset();
  closeGently(sock);
  return served;
}

}  // namespace quintara::server
