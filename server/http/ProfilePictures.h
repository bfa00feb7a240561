#pragma once
// The profile pictures of the social-network stand-in's accounts in the three sizes the client
// asks for ("square" 50, "normal" 100, "large" 200 pixels), drawn once at start-up and then
// read-only, so any thread may read them.

#include <map>
#include <string>
#include <string_view>

#include "server/http/SocialAccounts.h"

namespace quintara::server {

class ProfilePictures {
 public:
  explicit ProfilePictures(const SocialAccounts& accounts);

  // The size of a picture type, or 0 for an unknown type.
  static int sizeOf(std::string_view type);
  // The JPEG of account `id` in `type`, or nullptr when either is unknown.
  const std::string* jpeg(std::string_view id, std::string_view type) const;

 private:
  std::map<std::string, std::string, std::less<>> pictures_;  // key: id + "/" + type
};

}  // namespace quintara::server
