/*
 * Builds the invitation dialog on StandInDialog with a single button, whose answer runs the
 * caller's callback; create supplies the Private tag, so callers get the dialog as a shared
 * pointer.
 */
#include "extensions/InviteDialog.h"

namespace quintara::extensions {

std::shared_ptr<InviteDialog> InviteDialog::create(const std::string& message,
                                                   std::function<void()> closed) {
  return std::make_shared<InviteDialog>(Private{}, message, std::move(closed));
}

InviteDialog::InviteDialog(Private, const std::string& message, std::function<void()> closed)
    : StandInDialog(std::string(NAME), std::string(TITLE), message,
                    {{"closeButton", std::string(CLOSE), true}},
                    [closed = std::move(closed)](std::size_t) {
                      // Calling an empty std::function would throw, so a caller may pass none.
                      if (closed) {
                        closed();
                      }
                    }) {}

}  // namespace quintara::extensions
