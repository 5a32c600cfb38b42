// What the article screens share: the back item by `lastView`, the article
// request (a health article by its id, a doctor's article by the doctor's
// and the article's ids with the user's id), the answer rule and the
// centred title with the date below it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/TextKit.h"
#include "knowledge/KnowledgeScreenKit.h"
#include "platform/ui/UIKit.h"

namespace qv::article {

inline constexpr long kHealthArticleTag = 1, kDoctorArticleTag = 2;

// With `lastView` "2" (the presenter keeps its bar hidden) an 18x30 arrow
// that runs the screen's doClickBackAction; otherwise "back_up", which
// runs its dismissView.
template <class Screen>
void setBackItem(Screen& screen, const pf::Value& lastView) {
    if (textkit::textOf(lastView) == "2") {
        auto weak = screen.template weakSelf<Screen>();
        setBackArrowItem(screen,
                         pf::action(screen, "doClickBackAction",
                                    [weak] {
                                        if (auto s = weak.lock()) s->doClickBackAction();
                                    }),
                         pf::CGSizeMake(18, 30));
    } else {
        setBackUpItem(screen);
    }
}

// Pops the screen; hiding the navigation bar first when asked.
void pop(pf::UIViewController& screen, bool hideBar);

// An empty or absent doctor asks "health/healthArticle/<id>" (tag 1),
// otherwise "article/articleDetail/<doctor>/<id>?userId=" with the user's
// id (tag 2).
void requestArticle(const std::shared_ptr<pf::NSObject>& delegate, const pf::Value& articleId,
                    const pf::Value& doctorId);

// The answer's `data` when the article is to be laid out. Without `data`
// nothing follows; a refusal alerts `msg` for a doctor's article and
// "网络异常" for a health article.
std::optional<pf::Value> articleData(const std::string& text, long tag);

// The title (unlimited lines, centred on the screen, measured in bold 22
// within the screen's width less 20, shown in the font and colour given)
// at y 5, and the date 15 points below it in grey 140, regular 15, as wide
// as the screen.
struct TitleAndDate {
    std::shared_ptr<pf::UILabel> title, date;
};
TitleAndDate addTitleAndDate(pf::UIView& parent, const std::string& title, const pf::UIFont& font,
                             const pf::UIColor& color, const std::string& date, pf::CGFloat dateHeight,
                             long titleTag = 0, long dateTag = 0);

// The article's picture: full width, 257 high at y, aspect fill, clipped,
// loaded through the image cache over "pic_placeholder".
std::shared_ptr<pf::UIImageView> articlePicture(pf::CGFloat y, const pf::Value& url);

}  // namespace qv::article
