/*
 * Draws and encodes each account's picture in every type at construction; afterwards requests only
 * look them up by id and type. sizeOf serves both the drawing and the HTTP route's check of the
 * type.
 */
#include "server/http/ProfilePictures.h"

#include <cctype>

#include "server/http/AvatarPainter.h"

namespace quintara::server {

namespace {

// Keep in step with sizeOf: a type known only there would pass the route's check and then be
// answered as an unknown user.
constexpr std::string_view kTypes[] = {"square", "normal", "large"};

// The first letters of the first two words, in capitals (ASCII letters only; others skipped).
std::string initialsOf(std::string_view name) {
  std::string initials;
  bool atWordStart = true;
  for (const char c : name) {
    if (c == ' ') {
      atWordStart = true;
    } else if (atWordStart) {
      // Any character uses up the word's start, letter or not, so "Anna 2nd Bell" gives "AB".
      atWordStart = false;
      if (std::isalpha(static_cast<unsigned char>(c)) && initials.size() < 2) {
        initials.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
      }
    }
  }
  return initials;
}

}  // namespace

ProfilePictures::ProfilePictures(const SocialAccounts& accounts) {
  for (const SocialAccount& account : accounts.all()) {
    const std::string initials = initialsOf(account.name);
    for (const std::string_view type : kTypes) {
      pictures_.emplace(account.id + "/" + std::string(type),
                        encodeJpeg(paintProfilePicture(account.id, initials, sizeOf(type))));
    }
  }
}

int ProfilePictures::sizeOf(std::string_view type) {
  if (type == "square") {
    return 50;
  }
  if (type == "normal") {
    return 100;
  }
  if (type == "large") {
    return 200;
  }
  return 0;
}

// The pointer stays valid as long as this object, since the map is not changed after construction.
const std::string* ProfilePictures::jpeg(std::string_view id, std::string_view type) const {
  const auto it = pictures_.find(std::string(id) + "/" + std::string(type));
  return it == pictures_.end() ? nullptr : &it->second;
}

}  // namespace quintara::server
