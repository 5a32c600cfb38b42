// Finding a control as a person does, beside Inspector's viewWithText and
// buttonWithTitle: by its kind (the one table, the web page), by the
// picture it shows, or by the caption written beside it. Tests reach a
// screen's controls through these rather than through getters of the screen.
#pragma once

#include <memory>
#include <string_view>

#include "platform/ui/Inspector.h"

namespace pf {

class UITextField;

// The frontmost visible view of the class (a screen's table, say).
template <class T>
std::shared_ptr<T> visibleViewOfClass() {
    for (auto& v : Inspector::visibleViews())
        if (auto t = std::dynamic_pointer_cast<T>(v)) return t;
    return nullptr;
}

// The frontmost visible view that shows the named picture: a button whose
// current image or background image it is (also when its image view is what
// shows), else an image view.
std::shared_ptr<UIView> viewWithPicture(std::string_view name);

// The nearest visible text field on the caption's line (it overlaps the
// caption's middle height) and to its right: where a person types what the
// caption asks for.
std::shared_ptr<UITextField> textFieldBeside(std::string_view caption);

}  // namespace pf
