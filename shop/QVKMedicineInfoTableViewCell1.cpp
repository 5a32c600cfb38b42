/*
 * Builds a row of pictures that scrolls sideways page by page, with a counter lying over it.
 * initWithDict lays out one image view per entry of the list; afterwards the cell, as the scroll
 * view's delegate, rewrites the counter from the current offset. The counter's text needs both the
 * list and the scroll view, so they are set before it is first made.
 */
#include "shop/QVKMedicineInfoTableViewCell1.h"

#include <cmath>

#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/TextMetrics.h"

namespace qv {

using pf::Value;

namespace {
constexpr pf::CGFloat kPagerHeight = 250;
}

// The cell must already be held by a shared pointer when initWithDict runs, because that calls
// shared_from_this.
std::shared_ptr<QVKMedicineInfoTableViewCell1> QVKMedicineInfoTableViewCell1::cellWithDict(const Value& dict) {
    auto cell = std::make_shared<QVKMedicineInfoTableViewCell1>();
    cell->initWithDict(dict);
    return cell;
}

void QVKMedicineInfoTableViewCell1::initWithDict(const Value& dict) {
    pf::CGFloat W = screenWidth();
    dataArray_ = dict["images"];
    auto count = static_cast<pf::CGFloat>(dataArray_.count());
    scrollView_ = std::make_shared<pf::UIScrollView>(pf::CGRectMake(0, 0, W, kPagerHeight));
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setContentSize(pf::CGSizeMake(W * count, kPagerHeight));
    scrollView_->setDelegate(std::dynamic_pointer_cast<pf::UIScrollViewDelegate>(shared_from_this()));
    contentView()->addSubview(scrollView_);
    for (std::size_t i = 0; i < dataArray_.count(); ++i) {
        auto picture =
            std::make_shared<pf::UIImageView>(pf::CGRectMake(static_cast<pf::CGFloat>(i) * W, 0, W, kPagerHeight));
        picture->setBackgroundColor(pf::UIColor::whiteColor());
        picture->setContentMode(pf::UIViewContentMode::ScaleAspectFit);
        pf::setImageWithURL(picture, dataArray_[i]["imgUrl"].stringValue(), pf::UIImage::imageNamed("pic_placeholder"));
        scrollView_->addSubview(picture);
    }
    std::string text = pageText();
    pf::UIFont font = pf::UIFont::systemFontOfSize(12);
    // The frame is measured once, for the first page's text; the 10 added to the width is the only
    // slack for longer ones.
    pf::CGSize size = pf::TextMetrics::boundingSize(text, font, pf::CGSizeMake(W, kPagerHeight));
    pageNum_ = std::make_shared<pf::UILabel>(
        pf::CGRectMake(W - size.width - 10, kPagerHeight - size.height - 5, size.width + 10, size.height));
    pageNum_->setText(text);
    pageNum_->setTextColor(grey(140));
    pageNum_->setFont(font);
    contentView()->addSubview(pageNum_);
}

std::string QVKMedicineInfoTableViewCell1::pageText() const {
    pf::CGFloat W = screenWidth();
    // The number changes when the next page has fully arrived: at a width of 320, offsets 0 and
    // 319 give 1, and 320 gives 2.
    int page = scrollView_ && W > 0 ? static_cast<int>(std::floor(scrollView_->contentOffset().x / W + 1)) : 1;
    return pf::format("%d/%d", page, static_cast<int>(dataArray_.count()));
}

void QVKMedicineInfoTableViewCell1::scrollViewDidScroll(pf::UIScrollView&) {
    // The delegate is set before the label exists, so a scroll event during building may find
    // none.
    if (pageNum_) pageNum_->setText(pageText());
}

}  // namespace qv
