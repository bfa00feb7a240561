/*
 * Holds the fixed table of machine tiers and looks them up by id. The entries have static storage,
 * so pointers and references to a tier stay valid for the whole run, which the spin handler's
 * deferred work depends on.
 */
#include "server/slot/SlotTier.h"

#include <algorithm>
#include <array>

namespace quintara::server {

namespace {

// The smallest bet must stay first: SlotStore::defaults() takes the front as the starting bet, and
// the spin handler takes the front of the first tier, 2, as its limit for being out of money. The
// tiers hold only spans, so these arrays must outlive the table.
constexpr std::array<std::int32_t, 6> kCommonerBets{2, 4, 10, 20, 50, 100};
constexpr std::array<std::int32_t, 5> kNobleBets{100, 200, 500, 1000, 2000};
constexpr std::array<std::int32_t, 5> kRoyalBets{1000, 2000, 5000, 10000, 20000};

// Strips: 0 wild, 1 bronze, 2 silver, 3 gold, 4 scatter, 5 gift, 6 mob (see SlotGrid.h).
// Tuned with bench_slot_rtp; the measured figures are in docs/slot-math.md.
constexpr std::array<SlotTier, 3> kTiers{{
    {1, "Commoner", kCommonerBets,
     ReelSet({"2361021312312315612301231123415", "3121215213621021123124152612102",
              "1561230123112341523610213123123", "21321123412135210612312132112310",
              "4123512132612312031212312312123"}),
     JackpotRules{50'000, 100}},
    {2, "Noble", kNobleBets,
     ReelSet({"2161021312112151362101211321415", "3123123156123012311234152361021",
              "5216321032112341523612031213213", "31212132412152310261231212312120",
              "4121352126312123012132121312123"}),
     JackpotRules{1'000'000, 100}},
    {3, "Royal", kRoyalBets,
     ReelSet({"1362103113121351612310131213415", "2312131532613012312134153261301",
              "5126310231212341526312012312312", "12312123412351201326123123121230",
              "4212512316212213021212321212132"}),
     JackpotRules{10'000'000, 100}},
}};

}  // namespace

// The parameter is 64 bits wide so that a large request is compared as it is: 4294967298 cut to 32
// bits would become 2 and match a real step.
bool SlotTier::isBetStep(std::int64_t bet) const {
  return std::find(betSteps.begin(), betSteps.end(), bet) != betSteps.end();
}

const SlotTier* SlotTiers::find(std::int64_t slotsId) {
  for (const SlotTier& tier : kTiers) {
    if (tier.slotsId == slotsId)
      return &tier;
  }
  return nullptr;
}

std::span<const SlotTier> SlotTiers::all() {
  return kTiers;
}

}  // namespace quintara::server
