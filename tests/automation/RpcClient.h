#pragma once
// A test's client of the automation port: a loopback connection that sends requests and reads
// the answer lines. While it waits it runs `pump` (for a server in the same process, one
// pollOnce) between looks at the socket; the wait is bounded by a limit against a hung peer.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace quintara::testing {

class RpcClient {
 public:
  using Pump = std::function<void()>;

  RpcClient(std::uint16_t port, Pump pump = {});
  ~RpcClient();
  RpcClient(const RpcClient&) = delete;
  RpcClient& operator=(const RpcClient&) = delete;

  bool connected() const { return fd_ >= 0; }
  void sendLine(const std::string& line);
  void sendRaw(const std::string& data);
  // Says that no more requests come (the peer can still answer).
  void shutdownWrite();
  // The next line from the peer; none when it closed or nothing came within the limit.
  std::optional<std::string> readLine(std::chrono::milliseconds limit = std::chrono::seconds(20));
  // Whether the peer closed the connection (after reading everything it sent).
  bool peerClosed(std::chrono::milliseconds limit = std::chrono::seconds(20));

  // Sends a request with the next id and returns the whole response object (null when none
  // came). The response must carry the same id.
  nlohmann::json call(const std::string& method, const nlohmann::json& params = nullptr);
  // The result of a call that must succeed, or the error code of one that must fail (0: none).
  nlohmann::json result(const std::string& method, const nlohmann::json& params = nullptr);
  int errorCode(const std::string& method, const nlohmann::json& params = nullptr);

 private:
  bool fill(std::chrono::milliseconds limit);
  int fd_ = -1;
  Pump pump_;
  std::string input_;
  bool closed_ = false;
  int nextId_ = 1;
};

}  // namespace quintara::testing
