// The responder chain and the first responder. A view passes on to its
// controller when it is the controller's root view, else to its superview;
// a controller passes on to its view's superview.
//
// There is one first responder for the application: the text field or
// text view being edited (the keyboard is shown while there is one).
#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"
#include "platform/ui/UITouch.h"

namespace pf {

class UIResponder : public NSObject {
    PF_CLASS(UIResponder, NSObject)
public:
    virtual UIResponder* nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    // Answers whether this became (or already was) the first responder.
    virtual bool becomeFirstResponder();
    virtual bool canResignFirstResponder() const { return true; }
    // Whether the responder offers an edit-menu command ("copy:", "paste:",
    // ...); the command itself is sent with performSelector.
    virtual bool canPerformAction(std::string_view action, const std::shared_ptr<NSObject>& sender) const {
        return false;
    }
    // Answers whether this is no longer the first responder.
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static std::shared_ptr<UIResponder> currentFirstResponder();

    // A touch that no control, gesture recogniser or row took goes up the
    // chain; the default passes it to the next responder.
    virtual void touchesBegan(const UITouch& touch);
    virtual void touchesMoved(const UITouch& touch);
    virtual void touchesEnded(const UITouch& touch);
    virtual void touchesCancelled(const UITouch& touch);

    // For responders that take first-responder status (text inputs):
    // records the change, after the previous one has resigned.
    static void setCurrentFirstResponder(UIResponder* responder);
};

}  // namespace pf
