#pragma once
// A loopback stand-in of the graph service on a free port, serving "/me" for the tokens it
// knows (HTTP 400 for others, as the reference server does) and "/broken/me" with an answer that
// is not a profile. Serves from its own thread.

#include <httplib.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace quintara::extensions::testing {

class GraphServer {
 public:
  explicit GraphServer(std::map<std::string, nlohmann::json> profiles)
      : profiles_(std::move(profiles)) {
    server_.Get("/me", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string token = req.get_param_value("access_token");
      {
        std::lock_guard lock(mutex_);
        tokens_.push_back(token);
      }
      const auto it = profiles_.find(token);
      if (it == profiles_.end()) {
        res.status = 400;
        res.set_content(R"({"error":"invalid access token"})", "application/json");
        return;
      }
      res.set_content(it->second.dump(), "application/json");
    });
    server_.Get("/broken/me", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("[1, 2, 3]", "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) {
      std::this_thread::yield();
    }
  }
  ~GraphServer() {
    server_.stop();
    thread_.join();
  }
  GraphServer(const GraphServer&) = delete;
  GraphServer& operator=(const GraphServer&) = delete;

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The access tokens "/me" was asked with, in order.
  std::vector<std::string> tokens() const {
    std::lock_guard lock(mutex_);
    return tokens_;
  }

 private:
  const std::map<std::string, nlohmann::json> profiles_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> tokens_;
};

}  // namespace quintara::extensions::testing
