#pragma once
// The chip packages of the store, as the products table holds them (seeded with the schema, or
// replaced at start-up by the settings' catalogue).
// Cheap to construct; game thread only, or any thread with its own Database connection.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace quintara::server {

class Database;

struct Product {
  std::string id;        // the billing item id, "pId"
  std::string name;      // "pName"
  std::string picList;   // "picList"
  double price = 0;      // "cPrice"
  std::string symbol;    // "cSymbol"
  std::string currency;  // "cCode"
  std::int64_t chips = 0;
};

class StoreCatalogue {
 public:
  explicit StoreCatalogue(Database& db) : db_(db) {}

  // The packages of the settings file's "store" object, in its order:
  //   {"products": [{"pId", "pName", "picList", "cPrice", "cSymbol", "cCode", "chips"}]}
  // ("picList" "", "cSymbol" "$" and "cCode" "USD" when left out); none without that object.
  // Throws ConfigError naming the entry and the key.
  static std::optional<std::vector<Product>> fromSettings(const nlohmann::json& settings);

  // In the store's order.
  std::vector<Product> all() const;
  std::optional<Product> find(std::string_view productId) const;
  // Makes the store hold exactly these packages, in this order, in one transaction. Orders
  // already credited keep their chips; a package no longer sold is refused in new purchases.
  void replace(const std::vector<Product>& products);

 private:
  Database& db_;
};

}  // namespace quintara::server
