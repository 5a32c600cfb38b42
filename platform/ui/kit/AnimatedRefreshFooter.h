// The load-more footer of the kind that animates pictures while it loads:
// the pictures given for the refreshing state turn in an image view at the
// footer's centre, which is hidden in every other state (idle and no more
// data keep their titles).
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIImageView.h"
#include "platform/ui/kit/RefreshFooter.h"

namespace pf {

class AnimatedRefreshFooter : public RefreshFooter {
    PF_CLASS(AnimatedRefreshFooter, RefreshFooter)
public:
    AnimatedRefreshFooter();
    // The pictures named by a format with one integer ("loading_%zd"), from
    // first to last, become the refreshing state's pictures.
    void setLoadingImagesNamed(const std::string& format, long first, long last);

    const std::shared_ptr<UIImageView>& loadingView() const { return loadingView_; }
    void layoutSubviews() override;

protected:
    void stateDidChange() override;
    std::string shownTitle() const override;

private:
    std::shared_ptr<UIImageView> loadingView_;
};

}  // namespace pf
