#include "server/http/AddressQuota.h"

#include <gtest/gtest.h>

#include <vector>

namespace quintara::server {
namespace {

TEST(AddressQuota, EachAddressHoldsAtMostItsPlacesUntilTheyAreGivenBack) {
  AddressQuota quota(2, std::chrono::seconds(0));
  std::vector<AddressQuota::Ticket> held;
  held.push_back(*quota.admit("10.0.0.1", -1));
  held.push_back(*quota.admit("10.0.0.1", -1));
  // Neither waits for its client: the third is refused.
  EXPECT_FALSE(quota.admit("10.0.0.1", -1).has_value());
  EXPECT_EQ(quota.held("10.0.0.1"), 2u);
  // Another address has places of its own.
  auto other = quota.admit("10.0.0.2", -1);
  EXPECT_TRUE(other.has_value());

  held.pop_back();
  EXPECT_EQ(quota.held("10.0.0.1"), 1u);
  EXPECT_TRUE(quota.admit("10.0.0.1", -1).has_value());  // taken and given back at once
  held.clear();
  other.reset();
  EXPECT_EQ(quota.held("10.0.0.1"), 0u);
  EXPECT_EQ(quota.held("10.0.0.2"), 0u);
}

TEST(AddressQuota, ANewConnectionTakesThePlaceOfTheOldestThatWaitsForItsClient) {
  AddressQuota quota(2, std::chrono::seconds(0));
  std::vector<AddressQuota::Ticket> held;
  held.push_back(*quota.admit("10.0.0.1", -1));
  held.push_back(*quota.admit("10.0.0.1", -1));
  held[0].place().setWaiting(true);
  held[1].place().setWaiting(true);

  held.push_back(*quota.admit("10.0.0.1", -1));
  EXPECT_TRUE(held[0].place().evicted());
  EXPECT_FALSE(held[1].place().evicted());
  // The evicted place counts until its connection leaves.
  EXPECT_EQ(quota.held("10.0.0.1"), 3u);
  held[2].place().setWaiting(true);
  held.push_back(*quota.admit("10.0.0.1", -1));
  EXPECT_TRUE(held[1].place().evicted());
  // Twice the bound in all, those giving up included: then nothing more.
  held[3].place().setWaiting(true);
  EXPECT_FALSE(quota.admit("10.0.0.1", -1).has_value());
  EXPECT_FALSE(held[2].place().evicted());

  held.erase(held.begin());  // an evicted connection leaves
  EXPECT_TRUE(quota.admit("10.0.0.1", -1).has_value());
  EXPECT_TRUE(held[1].place().evicted());
}

TEST(AddressQuota, AConnectionJustOpenedIsNotDisplaced) {
  // A quick client's connection waits a moment for its request too: it keeps its place.
  AddressQuota quota(1, std::chrono::hours(1));
  auto first = quota.admit("10.0.0.1", -1);
  first->place().setWaiting(true);
  EXPECT_FALSE(quota.admit("10.0.0.1", -1).has_value());
  EXPECT_FALSE(first->place().evicted());
}

}  // namespace
}  // namespace quintara::server
