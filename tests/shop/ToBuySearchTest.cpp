// The shop's search page: the recent list kept newest first, at most
// eight, without repeats; the handler hears the word before it is
// recorded; "清空" and the rows a person can tap.
#include <gtest/gtest.h>

#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/ViewFinders.h"
#include "shop/QVKToBuySearchViewController.h"
#include "tests/shop/ShopTest.h"

using pf::Value;

namespace {

Value words(std::initializer_list<const char*> list) {
    Value out = Value::array();
    for (const char* w : list) out.addObject(Value(w));
    return out;
}

class ToBuySearchTest : public qvtest::ShopTest {
protected:
    // A nil value removes the key, so the page opens as on first use. The defaults are written
    // before the page is made, because its table keeps the words it found on opening.
    std::shared_ptr<qv::QVKToBuySearchViewController> open(const Value& stored) {
        auto& d = pf::NSUserDefaults::standardUserDefaults();
        if (stored.isNil()) d.removeObjectForKey("recentArr");
        else d.setObject(stored, "recentArr");
        heard.clear();
        auto page = std::make_shared<qv::QVKToBuySearchViewController>();
        page->setTransBlock([this](const std::string& w) {
            // The parameter stored hides the static method of that name in here, so the method is
            // reached through a pointer.
            auto stored = &ToBuySearchTest::stored;
            // The handler runs before the word is recorded at the front.
            bool recorded = stored().count() > 0 && stored()[0] == Value(w);
            // The suffix makes the comparison with the plain word fail if recording came first.
            // This tells the two orders apart only while the chosen word is not already at the
            // front.
            heard.push_back(recorded ? w + " (already recorded)" : w);
        });
        push(page);
        return page;
    }
    static Value stored() { return pf::NSUserDefaults::standardUserDefaults().objectForKey("recentArr"); }

    std::vector<std::string> heard;
};

TEST_F(ToBuySearchTest, RecentWordsAreNewestFirstAtMostEightWithoutRepeats) {
    const Value full = words({"a", "b", "c", "d", "e", "f", "g", "h"});
    struct Case {
        const char* what;
        Value before;
        std::string word;
        Value after;
    };
    // With a to h stored, i pushes out h, while searching h again moves it to the front and drops
    // nothing, so eight remain both times. The empty word is recorded like any other.
    const Case cases[] = {
        {"first use", Value(), "咳嗽", words({"咳嗽"})},
        {"a ninth word", full, "i", words({"i", "a", "b", "c", "d", "e", "f", "g"})},
        {"a repeat", words({"a", "b", "c"}), "b", words({"b", "a", "c"})},
        {"the oldest again", full, "h", words({"h", "a", "b", "c", "d", "e", "f", "g"})},
        {"the empty word", words({"a"}), "", words({"", "a"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startAfresh();
        auto page = open(c.before);
        auto bar = pf::visibleViewOfClass<pf::UISearchBar>();
        ASSERT_TRUE(bar);
        bar->setText(c.word);
        page->searchBarSearchButtonClicked(*bar);
        // open emptied heard, so equality also proves that the handler ran exactly once.
        EXPECT_EQ(heard, std::vector<std::string>{c.word});
        EXPECT_EQ(stored(), c.after);
        // The page itself shows the list as it was when it opened.
        EXPECT_EQ(page->tableView()->numberOfRowsInSection(1), 1 + static_cast<std::int64_t>(c.before.count()));
    }
}

TEST_F(ToBuySearchTest, HotWordsAndRecentRowsPickTheirWordAndClearingEmptiesTheList) {
    auto page = open(words({"阿莫西林", "感冒"}));
    ASSERT_TRUE(pf::UIEvents::tapText("蛋白粉"));
    // Row 0 is the heading, so row 2 is the second word, 感冒. The rows stay as they were on
    // opening; a table that put 蛋白粉 in front at once would have 阿莫西林 here.
    pf::UIEvents::selectRow(page->tableView(), pf::NSIndexPath::indexPathForRow(2, 1));
    pf::UIEvents::selectRow(page->tableView(), pf::NSIndexPath::indexPathForRow(0, 1));  // the heading: nothing
    EXPECT_EQ(heard, (std::vector<std::string>{"蛋白粉", "感冒"}));

    ASSERT_TRUE(pf::UIEvents::tapText("清空"));
    EXPECT_EQ(stored(), Value::array());
    // Clearing does reach the open table: its three rows shrink to the heading.
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(1), 1);
}

}  // namespace
