// Registrations with the default notification centre that end with the
// object holding them. An owner keeps one as a member and observes through
// it; when the owner goes, so do its observations, with no removeObserver
// to pair by hand in a destructor.
//
//   pf::NotificationObservers observers_;   // in the class
//   observers_.add(pf::UIKeyboardWillShowNotification, [this](const auto& n) { keyboardWillShow(n); });
#pragma once

#include <string>

#include "platform/foundation/NSNotificationCenter.h"

namespace pf {

class NotificationObservers {
public:
    NotificationObservers() = default;
    NotificationObservers(const NotificationObservers&) = delete;
    NotificationObservers& operator=(const NotificationObservers&) = delete;
    ~NotificationObservers() { remove(); }

    // Observes name (empty: every name), optionally only posts of `object`.
    void add(const std::string& name, NSNotificationCenter::Handler handler, const Value& object = {}) {
        NSNotificationCenter::defaultCenter().addObserver(this, name, std::move(handler), object);
    }
    // Ends the observations of name, or every one for an empty name.
    void remove(const std::string& name = {}) { NSNotificationCenter::defaultCenter().removeObserver(this, name); }
};

}  // namespace pf
