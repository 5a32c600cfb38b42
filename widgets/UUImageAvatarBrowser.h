// The full-screen view of a chat picture: it zooms out of the bubble's
// image view over a dark background on the key window; a tap closes it back
// onto the bubble.
#pragma once

#include <memory>

#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIImageView.h"

namespace qv {

class UUImageAvatarBrowser {
public:
    UUImageAvatarBrowser() = delete;
    static void showImage(const std::shared_ptr<pf::UIImageView>& avatarImageView);
    static void hideImage(pf::UIGestureRecognizer& tap);
};

}  // namespace qv
