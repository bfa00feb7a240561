#pragma once
// cpp-httplib's server with bounds against hostile clients (HttpLimits): a fixed pool of
// workers, one request per connection, the request's head and body received within a time and a
// byte budget (RequestStream), at most a few connections per client address at once
// (AddressQuota), so that slow or endless clients cannot hold every worker; and no request body
// but that of a form route, read within its bound whatever its framing or coding. Threads as
// httplib's: a listener and the workers.

#include <httplib.h>

#include <regex>
#include <string>
#include <vector>

#include "server/http/AddressQuota.h"
#include "server/http/HttpLimits.h"

namespace quintara::server {

class GuardedHttpServer final : public httplib::Server {
 public:
  explicit GuardedHttpServer(const HttpLimits& limits);

  // A POST route whose application/x-www-form-urlencoded body, of at most maxBodyBytes once
  // decoded, is read here (the library's own limit of a form is 8 KiB) and handed to `handler`
  // as the request's params. A longer body is answered 413 with {"error": ...}. Register before
  // serving.
  void PostForm(const std::string& pattern, Handler handler);

  // Call once bound: the library listens with a backlog of 5, so a burst of connections (a
  // crowd of slow clients) would drop new ones, which then retry only a second later.
  void deepenBacklog();

 private:
  // Runs on a worker for each accepted connection.
  bool process_and_close_socket(socket_t sock) override;
  // Refuses, before it is read, the body of any request but a form route's.
  HandlerResponse refuseUnwantedBody(const httplib::Request& req, httplib::Response& res) const;

  HttpLimits limits_;
  AddressQuota quota_;
  std::vector<std::regex> formRoutes_;
};

}  // namespace quintara::server
