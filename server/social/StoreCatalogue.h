#pragma once
// The chip packages of the store, as the products table holds them (seeded with the schema).
// Cheap to construct; game thread only, or any thread with its own Database connection.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

  // In the store's order.
  std::vector<Product> all() const;
  std::optional<Product> find(std::string_view productId) const;

 private:
  Database& db_;
};

}  // namespace quintara::server
