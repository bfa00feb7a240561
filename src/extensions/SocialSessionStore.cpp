/*
 * Records one application id under one key of a local store. Each operation looks the store up
 * again through sessionStore, so an unavailable store surfaces as an ExtensionError from the call
 * that needed it.
 */
#include "extensions/SocialSessionStore.h"

#include "runtime/LocalStore.h"
#include "runtime/NativeExtension.h"

namespace quintara::extensions {

namespace {

runtime::LocalStore& sessionStore(runtime::LocalStores& stores) {
  std::string why;
  runtime::LocalStore* store = stores.store(SocialSessionStore::STORE, &why);
  if (store == nullptr) {
    throw runtime::ExtensionError("social network: no local store \"" +
                                  std::string(SocialSessionStore::STORE) + "\": " + why);
  }
  return *store;
}

}  // namespace

SocialSessionStore::SocialSessionStore(runtime::LocalStores& stores) : stores_(stores) {}

bool SocialSessionStore::holds(const std::string& appId) const {
  const auto kept = sessionStore(stores_).get(APP_ID);
  // The type test comes before the read, so a stored value that is not a string counts as no
  // sign-in.
  return kept && kept->is_string() && kept->get_ref<const std::string&>() == appId;
}

void SocialSessionStore::keep(const std::string& appId) {
  runtime::LocalStore& store = sessionStore(stores_);
  store.set(APP_ID, appId);
  store.flush();
}

void SocialSessionStore::forget() {
  runtime::LocalStore& store = sessionStore(stores_);
  if (store.remove(APP_ID)) {
    store.flush();
  }
}

}  // namespace quintara::extensions
