// The record of pictures asked for and not there: every name asked of
// UIImage::imageNamed that has no picture among the resources (the image
// it gives draws as a labelled box), so that tests can tell that no screen
// asks for a picture that is missing. The shared state's reset empties it.
#pragma once

#include <set>
#include <string>

namespace pf {

std::set<std::string> UIImageNamesNotFound();
// Empties the record (a test that shows a missing picture on purpose).
void UIImageForgetNamesNotFound();

}  // namespace pf
