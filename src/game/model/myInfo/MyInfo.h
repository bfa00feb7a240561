#pragma once
// The player's own record, filled from the player's user variables on the game server. Every
// field holds no value until the first update brings it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quintara::game {

class MyInfo {
 public:
  std::optional<std::string> uId;  // the player's numeric user id in decimal
  std::optional<std::string> displayName;
  std::optional<std::string> avatar;
  std::optional<std::string> userName;
  std::optional<std::string> money;
  std::optional<std::string> cash;
  std::optional<double> glory;
  std::optional<double> rank;
  std::optional<std::string> logo;
  std::optional<std::vector<int>> wishList;
  std::optional<double> chips;
  std::optional<double> biggestWon;
  std::optional<int> jackPots;
  std::optional<int> dailyTicket;
  std::optional<int> friendTicket;

  // Keeps only the offset of the device clock from the server's (device minus server),
  // truncated to a 32-bit signed count of milliseconds.
  void setServerTime(double serverTimeMs, std::int64_t deviceNowMs);
  void setServerTime(double serverTimeMs);  // against the device's wall clock
  std::optional<std::int32_t> serverTimeOffset() const { return serverTimeOffset_; }
  // A server time in milliseconds as the device's clock reads it.
  double getTimeInClient(double serverTimeMs) const;

 private:
  std::optional<std::int32_t> serverTimeOffset_;
};

}  // namespace quintara::game
