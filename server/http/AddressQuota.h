#pragma once
// How many connections each client address holds at once, bounded, so that one address cannot
// take every worker of the HTTP services. When an address holds all it may, a new connection of
// it takes the place of its oldest one that has been open for `displaceAfter` and is waiting for
// its client (a slow client, most likely: a quick one sends its request at once), whose socket
// is shut down so that it gives up at once; only when there is none is the new one refused. So a
// crowd of slow connections cannot shut out a quick request from the same address either (a
// player behind the same network address translation). Places being given up count too, up to
// twice the bound, so that churning connections cannot take more workers. Thread-safe.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quintara::server {

class AddressQuota {
 public:
  using Clock = std::chrono::steady_clock;

  AddressQuota(std::size_t perAddress, Clock::duration displaceAfter)
      : perAddress_(perAddress), displaceAfter_(displaceAfter) {}
  AddressQuota(const AddressQuota&) = delete;
  AddressQuota& operator=(const AddressQuota&) = delete;

  // One connection's place: its connection says when it waits for its client and, while it
  // waits, asks whether it must give up.
  class Place {
   public:
    void setWaiting(bool waiting) { waiting_ = waiting; }
    bool evicted() const { return evicted_; }

   private:
    friend class AddressQuota;
    Place(int socket, Clock::time_point admitted) : socket_(socket), admitted_(admitted) {}
    int socket_;
    Clock::time_point admitted_;
    std::atomic<bool> waiting_{false};
    std::atomic<bool> evicted_{false};
  };

  // Holds a place; gives it back when it ends.
  class Ticket {
   public:
    Ticket(Ticket&& other) noexcept
        : quota_(other.quota_), address_(std::move(other.address_)), place_(other.place_) {
      other.quota_ = nullptr;
    }
    Ticket& operator=(Ticket&& other) noexcept;
    ~Ticket();
    Place& place() const { return *place_; }

   private:
    friend class AddressQuota;
    Ticket(AddressQuota& quota, std::string address, std::shared_ptr<Place> place)
        : quota_(&quota), address_(std::move(address)), place_(std::move(place)) {}
    AddressQuota* quota_;
    std::string address_;
    std::shared_ptr<Place> place_;
  };

  // A place for one more connection of `address` on `socket`, or nothing when it holds all it
  // may and none of its connections waits for its client. The socket must stay open while the
  // ticket lives.
  std::optional<Ticket> admit(const std::string& address, int socket);
  // Places held by `address`, those being given up included.
  std::size_t held(const std::string& address) const;

 private:
  void release(const std::string& address, const Place* place);

  const std::size_t perAddress_;
  const Clock::duration displaceAfter_;
  mutable std::mutex mutex_;
  // Per address, its places oldest first.
  std::map<std::string, std::vector<std::shared_ptr<Place>>> places_;
};

}  // namespace quintara::server
