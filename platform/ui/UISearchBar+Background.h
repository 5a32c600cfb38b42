// The search bar's background image: drawn behind the field in place of the
// bar's grey (a clear one leaves only the field), as an image view at the
// back of the bar that follows its size.
#pragma once

#include <memory>

#include "platform/ui/UIImage.h"
#include "platform/ui/UISearchBar.h"

namespace pf {

class UISearchBar_Background {
public:
    UISearchBar_Background() = delete;
    static void setBackgroundImage(UISearchBar& bar, std::shared_ptr<UIImage> image);
    // The image set, or null.
    static std::shared_ptr<UIImage> backgroundImage(UISearchBar& bar);
};

}  // namespace pf
