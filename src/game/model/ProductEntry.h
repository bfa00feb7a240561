#pragma once
// One chip package of the store.

#include <string>

namespace quintara::game {

struct ProductEntry {
  std::string pId;  // product code passed to the in-app purchase
  std::string pName;
  std::string picList;
  double cPrice = 0;
  std::string cSymbol;
  std::string cCode;
};

}  // namespace quintara::game
