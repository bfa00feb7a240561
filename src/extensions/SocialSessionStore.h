#pragma once
// The sign-in the social-network stand-in keeps between runs, in the local store "socialSession":
// {"appId": "<application id>"} while signed in to that application. No token is kept: the
// stand-in's token comes from its settings, and a secret never goes into a store in the clear.
// Event thread only.

#include <string>

namespace quintara::runtime {
class LocalStores;
}

namespace quintara::extensions {

class SocialSessionStore {
 public:
  static constexpr const char* STORE = "socialSession";
  static constexpr const char* APP_ID = "appId";

  // The stores must outlive this object.
  explicit SocialSessionStore(runtime::LocalStores& stores);

  // Whether a sign-in to that application is kept.
  bool holds(const std::string& appId) const;
  // Keeps (or forgets) the sign-in and writes the store now; a failed write stays on the debug
  // output and is retried at the store's next flush.
  void keep(const std::string& appId);
  void forget();

 private:
  runtime::LocalStores& stores_;
};

}  // namespace quintara::extensions
