#pragma once
// What several server tests read out of frames and how they wait on a condition that another
// process or thread makes true.

#include <gtest/gtest.h>

#include <chrono>
#include <string_view>
#include <thread>

#include "net/Codec.h"
#include "net/TypedObject.h"
#include "quintara.pb.h"

namespace quintara::server::testing {

// The object held by the variable of that name; a test failure and an empty object without it.
inline net::TypedObject variableOf(
    const google::protobuf::RepeatedPtrField<wire::Variable>& variables, std::string_view name) {
  for (const auto& v : variables) {
    if (v.name() == name) {
      const auto value = net::codec::decode(v.value());
      if (value && value->asObject()) {
        return *value->asObject();
      }
    }
  }
  ADD_FAILURE() << "no variable " << name;
  return {};
}

// Polls `condition` every 10 ms for up to `bound`; true as soon as it holds.
template <class F>
bool within(std::chrono::milliseconds bound, F condition) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace quintara::server::testing
