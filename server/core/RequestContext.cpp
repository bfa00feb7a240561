/*
 * Collects what a handler marks during a request, in order, for the server to read back
 * afterwards. Variable changes are merged per user and name; buddy changes and room pushes are
 * kept one by one, duplicates included.
 */
#include "server/core/RequestContext.h"

#include <algorithm>
#include <stdexcept>

#include "server/core/UserVariables.h"

namespace quintara::server {

void RequestContext::userVariableChanged(std::int64_t userId, std::string_view variable) {
  // Checked before anything is recorded, so a throw leaves the earlier marks untouched.
  if (variable != variable::kUserInfo && variable != variable::kGameInfo) {
    throw std::invalid_argument("no user variable named \"" + std::string(variable) + "\"");
  }
  auto user = std::find_if(variables_.begin(), variables_.end(),
                           [&](const VariableChanges& c) { return c.userId == userId; });
  if (user == variables_.end()) {
    variables_.push_back({userId, {std::string(variable)}});
    return;
  }
  if (std::find(user->names.begin(), user->names.end(), variable) == user->names.end()) {
    user->names.emplace_back(variable);
  }
}

void RequestContext::buddyListChanged(std::int64_t userId, std::int64_t buddyId, bool removed) {
  buddies_.push_back({userId, buddyId, removed});
}

void RequestContext::pushToRoom(std::string command, net::TypedObject params) {
  pushes_.emplace_back(std::move(command), std::move(params));
}

void RequestContext::afterCommit(std::function<void(CommandContext&)> work) {
  afterCommit_.push_back(std::move(work));
}

void RequestContext::runAfterCommit() {
  // The list is moved out first because work may call afterCommit itself; such additions wait for
  // another call instead of changing the vector being walked.
  auto work = std::move(afterCommit_);
  afterCommit_.clear();
  for (const auto& w : work) {
    w(*this);
  }
}

}  // namespace quintara::server
