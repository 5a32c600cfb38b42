// Small view makers the order screens share.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

std::shared_ptr<pf::UILabel> orderLabel(const pf::CGRect& frame, const std::string& text, double size,
                                        const pf::UIColor& color,
                                        pf::NSTextAlignment alignment = pf::NSTextAlignment::Left, bool bold = false);
// A button with a title, a tag and a handler on touch-up inside.
std::shared_ptr<pf::UIButton> orderButton(const pf::CGRect& frame, const std::string& title, std::int64_t tag,
                                          const std::function<void(const std::shared_ptr<pf::UIButton>&)>& action);

}  // namespace qv
