/*
 * Paints a view tree into a bitmap and gathers its labels' texts along the way, placed in the
 * picture's points. The texts are then filed under the finished image's identifier in a table
 * shared by all threads and guarded by a mutex, from which imageTexts later copies them out. The
 * table holds its images weakly, so it keeps no picture alive.
 */
#include "platform/ui/ViewImage.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/ui/CGContext.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

namespace pf {

namespace {

struct Entry {
    std::weak_ptr<UIImage> image;
    std::vector<ImageText> texts;
};

std::mutex textsMutex;
std::map<std::string, Entry>& textsByImage() {
    static std::map<std::string, Entry> m;
    return m;
}

void keepTexts(const std::shared_ptr<UIImage>& image, std::vector<ImageText> texts) {
    std::lock_guard lock(textsMutex);
    auto& m = textsByImage();
    // Entries of images that have died are cleared whenever a new picture is filed, which keeps
    // the table from growing without end.
    std::erase_if(m, [](const auto& e) { return e.second.image.expired(); });
    // A picture without labels gets no entry; imageTexts answers an empty list for it all the
    // same.
    if (!texts.empty()) m[image->identifier()] = {image, std::move(texts)};
}

// origin: where the view's top-left corner lies in the picture's points.
void renderView(const UIView& view, CGContext& context, CGPoint origin, std::vector<ImageText>& texts) {
    // Returning here leaves out the whole subtree, not just this view.
    if (view.isHidden() || view.alpha() <= 0) return;
    CGRect bounds = view.bounds();
    // The box starts at 0, 0 because the caller has already moved the context to this view's
    // corner.
    CGRect box = CGRectMake(0, 0, bounds.size.width, bounds.size.height);
    if (const auto& bg = view.backgroundColor(); bg && bg->alpha > 0) {
        context.setFillColor(*bg);
        context.fillRect(box);
    }
    if (auto* imageView = dynamic_cast<const UIImageView*>(&view); imageView && imageView->image())
        context.drawImageUpright(box, imageView->image());
    if (auto* label = dynamic_cast<const UILabel*>(&view); label && !label->text().empty()) {
        // The text does not go through the context, so its transform cannot place it; origin
        // carries the same shift by hand.
        texts.push_back({CGRectOffset(box, origin.x, origin.y), label->text(), label->font().pointSize,
                         label->textColor(), label->textAlignment()});
    }
    for (const auto& sub : view.subviews()) {
        CGRect f = sub->frame();
        context.saveGState();
        // Taking off the bounds origin accounts for scrolling: a subview at y 120 in a view
        // scrolled to 100 is drawn at 20. If that view lies at 30 in the picture, the subview's
        // origin becomes 50.
        context.translateCTM(f.origin.x - bounds.origin.x, f.origin.y - bounds.origin.y);
        renderView(*sub, context, {origin.x + f.origin.x - bounds.origin.x, origin.y + f.origin.y - bounds.origin.y},
                   texts);
        // Restoring the state undoes the shift, so siblings do not add up their offsets.
        context.restoreGState();
    }
}

}  // namespace

std::shared_ptr<UIImage> UIImageFromView(const UIView& view) {
    auto context = CGContext::bitmap(view.bounds().size, 0);
    std::vector<ImageText> texts;
    renderView(view, *context, {0, 0}, texts);
    auto image = context->makeImage();
    if (image) keepTexts(image, std::move(texts));
    return image;
}

std::vector<ImageText> imageTexts(const UIImage& image) {
    std::lock_guard lock(textsMutex);
    auto& m = textsByImage();
    auto it = m.find(image.identifier());
    return it == m.end() ? std::vector<ImageText>{} : it->second.texts;
}

// With sx 2 and sy 3, a rectangle of 10, 10, 50, 20 becomes 20, 30, 100, 60, and a 17-point font
// becomes 34. The smaller factor keeps the text from outgrowing the box in either direction.
Value imageTextsValue(const std::vector<ImageText>& texts, double sx, double sy) {
    Value out = Value::array();
    for (const auto& t : texts) {
        CGRect r = t.rect;
        out.addObject(Value::dict(
            {{"text", t.text},
             {"rect", Value::array({r.origin.x * sx, r.origin.y * sy, r.size.width * sx, r.size.height * sy})},
             {"fill", t.color.description()},
             {"fontSize", t.fontSize * std::min(sx, sy)},
             {"align", t.alignment == NSTextAlignment::Center  ? "center"
                       : t.alignment == NSTextAlignment::Right ? "right"
                                                               : "left"}}));
    }
    return out;
}

std::shared_ptr<UIImage> UIImageWithColor(const UIColor& color, CGSize size) {
    auto context = CGContext::bitmap(size, 0);
    context->setFillColor(color);
    context->fillRect(CGRectMake(0, 0, size.width, size.height));
    return context->makeImage();
}

}  // namespace pf
