/*
 * Cuts a title into runs of Chinese and other text, so "阿莫西林500mg" gives "阿莫西林" and "500mg".
 */
#include "widgets/StringItem.h"

#include "platform/foundation/Text.h"

namespace qv {

namespace {
// Three bytes in UTF-8: from U+0800 on, surrogates aside.
bool chineseUnit(char16_t u) { return u >= 0x800 && (u < 0xD800 || u > 0xDFFF); }
}  // namespace

bool StringItem::isChinese(const std::string& title, std::size_t index) {
    std::u16string units = pf::toUtf16(title);
    return index < units.size() && chineseUnit(units[index]);
}

std::vector<std::shared_ptr<StringItem>> StringItem::splitTitle(const std::string& title) {
    std::u16string units = pf::toUtf16(title);
    std::vector<std::shared_ptr<StringItem>> runs;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= units.size(); ++i) {
        // The extra round at i == size closes the last run; an empty title gives no runs.
        if (i < units.size() && chineseUnit(units[i]) == chineseUnit(units[start])) continue;
        runs.push_back(
            std::make_shared<StringItem>(pf::fromUtf16(units.substr(start, i - start)), chineseUnit(units[start])));
        start = i;
    }
    return runs;
}

}  // namespace qv
