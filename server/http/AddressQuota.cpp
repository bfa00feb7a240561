/*
 * Keeps a list of places per client address; admit() decides whether a new connection gets one,
 * displaces a stalled one or is refused. The ticket handed out returns its place through release()
 * when it ends. The map and its lists are used only under the mutex, while a place's two flags are
 * atomics, so its connection can use them without the lock.
 */
#include "server/http/AddressQuota.h"

#include <sys/socket.h>

#include <algorithm>

namespace quintara::server {

AddressQuota::Ticket::~Ticket() {
  if (quota_ != nullptr) {
    quota_->release(address_, place_.get());
  }
}

// Gives back the place held so far, then takes over the other's. Clearing other.quota_ keeps the
// moved-from ticket from releasing it too.
AddressQuota::Ticket& AddressQuota::Ticket::operator=(Ticket&& other) noexcept {
  if (this != &other) {
    if (quota_ != nullptr) {
      quota_->release(address_, place_.get());
    }
    quota_ = other.quota_;
    address_ = std::move(other.address_);
    place_ = std::move(other.place_);
    other.quota_ = nullptr;
  }
  return *this;
}

std::optional<AddressQuota::Ticket> AddressQuota::admit(const std::string& address, int socket) {
  const Clock::time_point now = Clock::now();
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<Place>>& places = places_[address];
  const auto active = static_cast<std::size_t>(std::count_if(
      places.begin(), places.end(), [](const auto& place) { return !place->evicted_; }));
  if (active >= perAddress_) {
    const auto waiting = std::find_if(places.begin(), places.end(), [&](const auto& place) {
      return place->waiting_ && !place->evicted_ && now - place->admitted_ >= displaceAfter_;
    });
    // An evicted place stays listed until its ticket ends. With perAddress_ 4, four active and
    // four evicted places make 8, and the next connection is refused even if one could be
    // displaced.
    if (waiting == places.end() || places.size() >= 2 * perAddress_) {
      if (places.empty()) {
        places_.erase(address);
      }
      return std::nullopt;
    }
    (*waiting)->evicted_ = true;
    ::shutdown((*waiting)->socket_, SHUT_RDWR);
  }
  places.push_back(std::shared_ptr<Place>(new Place(socket, now)));
  return Ticket(*this, address, places.back());
}

std::size_t AddressQuota::held(const std::string& address) const {
  std::lock_guard lock(mutex_);
  const auto it = places_.find(address);
  return it == places_.end() ? 0 : it->second.size();
}

void AddressQuota::release(const std::string& address, const Place* place) {
  std::lock_guard lock(mutex_);
  const auto it = places_.find(address);
  if (it == places_.end()) {
    return;
  }
  std::erase_if(it->second, [place](const auto& held) { return held.get() == place; });
  if (it->second.empty()) {
    places_.erase(it);
  }
}

}  // namespace quintara::server
