/*
 * Builds the account header row once from user defaults: a round avatar, the name and the masked
 * account below it. The values are read in the constructor only, so a later change of the defaults
 * shows up when a new cell is made.
 */
#include "account/QVKPersonalCenterTableViewCell.h"

#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Text.h"

namespace qv {

QVKPersonalCenterTableViewCell::QVKPersonalCenterTableViewCell()
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, {}) {
    auto& defaults = pf::NSUserDefaults::standardUserDefaults();
    avatar_ = std::make_shared<pf::UIImageView>(pf::CGRectMake(15, 17, 40, 40));
    avatar_->setImage(pf::UIImage::imageNamed("placeholder_image_user"));
    avatar_->setContentMode(pf::UIViewContentMode::ScaleAspectFill);
    // Half of the 40-point side, which makes a circle; the clipping below is needed for the image
    // to follow it.
    avatar_->layer()->cornerRadius = 20;
    avatar_->setClipsToBounds(true);
    contentView()->addSubview(avatar_);

    const double left = 15 + 40 + 16.5;
    nameLabel_ = std::make_shared<pf::UILabel>(pf::CGRectMake(left, 17, 105, 20));
    nameLabel_->setFont(pf::UIFont::systemFontOfSize(17));
    nameLabel_->setTextColor(appBlue());
    pf::Value name = defaults.objectForKey("user_name");
    nameLabel_->setText(name.isNil() ? std::string("设置个人信息") : name.stringValue());
    // Has to run before the frame is read below, since the account label hangs under the fitted
    // height. A fitted height of 20 puts it at 17 + 20 + 7 = 44.
    nameLabel_->sizeToFit();
    contentView()->addSubview(nameLabel_);

    pf::CGRect nf = nameLabel_->frame();
    accountLabel_ = std::make_shared<pf::UILabel>(pf::CGRectMake(left, nf.origin.y + nf.size.height + 7, 100, 20));
    accountLabel_->setFont(pf::UIFont::systemFontOfSize(15));
    accountLabel_->setTextColor(grey(140));
    std::string account = defaults.objectForKey("qwz_user_name").stringValue();
    accountLabel_->setText(account.empty() ? std::string("登录账号") : maskedAccount(account));
    contentView()->addSubview(accountLabel_);
}

std::string QVKPersonalCenterTableViewCell::maskedAccount(const std::string& account) {
    std::size_t length = pf::utf16Length(account);
    // The length check keeps the cut inside the text. Eleven digits "12345678901" become
    // "123*****01", ten keep one digit at the end, and nine or fewer keep none. The number of
    // asterisks is fixed and does not tell the real length.
    std::string tail = length > 9 ? pf::substringFromIndex(account, 9) : std::string();
    return pf::format("%@*****%@", pf::substringToIndex(account, 3), tail);
}

}  // namespace qv
