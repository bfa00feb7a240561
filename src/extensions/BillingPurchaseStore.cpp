/*
 * Keeps the list of unconfirmed purchases as one JSON array in a local store. Nothing is cached
 * here: each call fetches the store and reads the list again, so several objects over the same
 * stores work on the same list. Adding and confirming both change a copy of the list, put the
 * whole of it back and flush. Reading skips damaged entries instead of failing.
 */
#include "extensions/BillingPurchaseStore.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "runtime/LocalStore.h"
#include "runtime/NativeExtension.h"

namespace quintara::extensions {

namespace {

using nlohmann::json;

runtime::LocalStore& purchaseStore(runtime::LocalStores& stores) {
  std::string why;
  runtime::LocalStore* store = stores.store(BillingPurchaseStore::STORE, &why);
  if (store == nullptr) {
    throw runtime::ExtensionError("billing: no local store \"" +
                                  std::string(BillingPurchaseStore::STORE) + "\": " + why);
  }
  return *store;
}

// A missing value or one that is not an array counts as an empty list, and the next keep() then
// replaces it.
json keptList(const runtime::LocalStore& store) {
  auto kept = store.get(BillingPurchaseStore::UNCONFIRMED);
  return kept && kept->is_array() ? std::move(*kept) : json::array();
}

// Gives an empty string for a missing or non-string key, which unconfirmed() takes as the mark of
// an incomplete entry.
std::string text(const json& entry, const char* key) {
  const auto it = entry.find(key);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

BillingPurchaseStore::BillingPurchaseStore(runtime::LocalStores& stores) : stores_(stores) {}

std::vector<SandboxPurchase> BillingPurchaseStore::unconfirmed() const {
  std::vector<SandboxPurchase> purchases;
  for (const json& entry : keptList(purchaseStore(stores_))) {
    if (!entry.is_object()) {
      continue;
    }
    SandboxPurchase purchase{text(entry, "notificationId"), text(entry, "signed"),
                             text(entry, "signature")};
    if (!purchase.notificationId.empty() && !purchase.signedData.empty() &&
        !purchase.signature.empty()) {
      purchases.push_back(std::move(purchase));
    }
  }
  return purchases;
}

void BillingPurchaseStore::keep(const SandboxPurchase& purchase) {
  runtime::LocalStore& store = purchaseStore(stores_);
  json list = keptList(store);
  list.push_back({{"notificationId", purchase.notificationId},
                  {"signed", purchase.signedData},
                  {"signature", purchase.signature}});
  store.set(UNCONFIRMED, std::move(list));
  store.flush();
}

bool BillingPurchaseStore::confirm(const std::string& notificationId) {
  runtime::LocalStore& store = purchaseStore(stores_);
  json list = keptList(store);
  const std::size_t before = list.size();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const json& entry) {
                              // Entries that are not objects never match, so they stay in the
                              // list.
                              return entry.is_object() &&
                                     text(entry, "notificationId") == notificationId;
                            }),
             list.end());
  // An unchanged size means that nothing matched, so the store is neither set nor flushed.
  if (list.size() == before) {
    return false;
  }
  store.set(UNCONFIRMED, std::move(list));
  store.flush();
  return true;
}

}  // namespace quintara::extensions
