/*
 * Adds the blur radius to what the image view reports on inspection.
 */
#include "platform/sdk/BlurredImageView.h"

namespace pf {

void BlurredImageView::inspect(Dict& node) const {
    UIImageView::inspect(node);
    node.set("blurRadius", Value(blurRadius_));
}

}  // namespace pf
