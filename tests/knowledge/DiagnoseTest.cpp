// The body picture: the hit test over made colour maps, the lookup of the
// parts in the symptom database, and the all-parts button.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/AllMethod.h"
#include "knowledge/QVKDiagTabelView.h"
#include "knowledge/QWZDiagnoseCtrl.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIEvents.h"
#include "platform/ui/UIImage+NotFound.h"
#include "tests/knowledge/KnowledgeTest.h"

using pf::Value;
using qv::QVKDiagTabelView;
using qv::QWZDiagnoseCtrl;
using Ids = std::vector<std::string>;

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

// Colours of the man's maps, one column each, left to right.
const std::vector<Rgb> kColumns = {{255, 255, 255}, {120, 10, 10}, {250, 249, 255}, {250, 250, 250}, {255, 0, 220},
                                   {255, 0, 221},   {9, 200, 200}, {10, 0, 0},      {99, 0, 0},      {100, 0, 0},
                                   {150, 0, 0},     {151, 0, 0},   {190, 0, 0},     {191, 0, 0},     {230, 0, 0},
                                   {231, 0, 0},     {0, 0, 0}};

class DiagnoseTest : public qvtest::KnowledgeTest {
protected:
    void SetUp() override {
        KnowledgeTest::SetUp();
        // Resources of the test's own: the real symptom database and small
        // colour maps; the woman's maps are red 160 (calves and feet) all over.
        resources_ = pf::joinPath(home_, "resources");
        pf::createDirectories(pf::joinPath(resources_, "images"));
        pf::copyItem(pf::resourcePath("symptom_sqlite3.db"), pf::joinPath(resources_, "symptom_sqlite3.db"));
        for (const char* side : {"front", "back"}) {
            writeMap(std::string("body_man_") + side + "_color.png", kColumns);
            writeMap(std::string("body_woman_") + side + "_color.png", std::vector<Rgb>(kColumns.size(), {160, 0, 0}));
        }
        const char* old = std::getenv("QELVORA_RESOURCES");
        oldResources_ = old ? old : "";
        setenv("QELVORA_RESOURCES", resources_.c_str(), 1);
        pf::UIImage::clearNamedCache();
    }
    void TearDown() override {
        if (oldResources_.empty()) unsetenv("QELVORA_RESOURCES");
        else setenv("QELVORA_RESOURCES", oldResources_.c_str(), 1);
        pf::UIImage::clearNamedCache();
        // The test's own resources hold only its maps: the screen's other
        // pictures are not there on purpose.
        pf::UIImageForgetNamesNotFound();
        KnowledgeTest::TearDown();
    }
    void writeMap(const std::string& name, const std::vector<Rgb>& columns) {
        const int w = static_cast<int>(columns.size()), h = 4;
        std::vector<std::uint8_t> rgba;
        for (int y = 0; y < h; ++y)
            for (const auto& c : columns) rgba.insert(rgba.end(), {c.r, c.g, c.b, 255});
        auto image = pf::UIImage::imageWithPixels(w, h, std::move(rgba));
        pf::Bytes png = pf::UIImagePNGRepresentation(image);
        pf::writeFileAtomically(pf::joinPath(resources_, "images/" + name),
                                std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    }
    std::shared_ptr<QWZDiagnoseCtrl> open() {
        screen = std::make_shared<QWZDiagnoseCtrl>();
        push(screen);
        return screen;
    }
    // The figure a person taps: the picture of the sex and side shown.
    static std::shared_ptr<pf::UIView> figure() {
        for (const char* name :
             {"body_man_front.png", "body_man_back.png", "body_woman_front.png", "body_woman_back.png"})
            if (auto v = pf::viewWithPicture(name)) return v;
        return nullptr;
    }
    // The names of the body parts on the left of the symptom list.
    static Ids partsListed() {
        auto table = sideList(true);
        if (!table) return {};
        Ids names;
        auto source = table->dataSource().lock();
        for (std::int64_t r = 0; r < table->numberOfRowsInSection(0); ++r)
            names.push_back(source->tableViewCellForRowAtIndexPath(*table, {0, r})->textLabel()->text());
        return names;
    }
    // The names of the body parts in the symptom database.
    static Ids namesOf(const Ids& bids, int sex = 2) {
        Ids names;
        for (const auto& bid : bids) names.push_back(qv::AllMethod::getAllTermsWithBid(bid, sex)["name"].str());
        return names;
    }
    // Taps the figure at a point of its own; answers the names of the body
    // parts of the symptom list it opened, or none when it opened nothing.
    std::optional<Ids> tapFigure(pf::CGPoint p) {
        auto before = top();
        pf::UIEvents::tapAt(figure()->convertPointToView(p, nullptr));
        finishAnimations();
        if (top() == before) return std::nullopt;
        Ids names = partsListed();
        nav_->popViewControllerAnimated(false);
        return names;
    }
    static std::shared_ptr<pf::UISegmentedControl> sexSwitch() {
        return pf::visibleViewOfClass<pf::UISegmentedControl>();
    }
    std::shared_ptr<QWZDiagnoseCtrl> screen;
    std::string resources_, oldResources_;
};

TEST_F(DiagnoseTest, ColourBandsChooseTheBodyPartsOnEitherSide) {
    const Ids head{"0", "1", "3", "4", "5", "22", "19"}, none;
    struct Case {
        int column;
        Ids front, back;
    } cases[] = {
        {0, none, none},                     // white
        {1, none, none},                     // red 100 to 150
        {2, {"11", "12"}, {"11", "12"}},     // red 250, green below 250
        {3, none, none},                     // 250, 250, 250 is white
        {4, head, head},                     // blue 220
        {5, {"2", "10", "6"}, {"2", "10"}},  // blue 221
        {6, {"7"}, {"8"}},                   // red 9
        {7, {"13"}, {"9"}},
        {8, {"13"}, {"9"}},  // red 10 and 99
        {9, none, none},
        {10, none, none},  // red 100 and 150
        {11, {"17", "18"}, {"17", "18"}},
        {12, {"17", "18"}, {"17", "18"}},
        {13, {"14", "15", "16"}, {"14", "15", "16"}},
        {14, {"14", "15", "16"}, {"14", "15", "16"}},
        {15, {"11", "12"}, {"11", "12"}},
        {16, {"7"}, {"8"}},
    };
    open();
    for (bool front : {true, false}) {
        if (!front) pf::UIEvents::tap(pf::Inspector::buttonWithTitle("正"));
        ASSERT_TRUE(seen(front ? "正面" : "反面"));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.column);
            auto ids = tapFigure({c.column + 0.4, 1.5});
            const Ids& want = front ? c.front : c.back;
            if (want.empty()) EXPECT_FALSE(ids) << (*ids)[0];
            else EXPECT_EQ(ids.value_or(Ids{}), namesOf(want));
        }
    }
    EXPECT_TRUE(pf::Inspector::buttonWithTitle("反"));
    EXPECT_TRUE(seen("反面"));
}

TEST_F(DiagnoseTest, TheWomansMapIsReadForTheWomanAndATapOffTheMapDoesNothing) {
    open();
    EXPECT_EQ(tapFigure({4, 1}), namesOf({"0", "1", "3", "4", "5", "22", "19"}));
    pf::UIEvents::chooseSegment(sexSwitch(), 1);
    EXPECT_TRUE(pf::viewWithPicture("body_woman_front.png"));
    EXPECT_EQ(tapFigure({4, 1}), namesOf({"17", "18"}, 1));
    // Outside the map's pixels: nothing, not the colour of the last tap.
    EXPECT_FALSE(tapFigure({4, 10}));
    EXPECT_FALSE(tapFigure({static_cast<double>(kColumns.size()) + 1, 1}));
}

TEST_F(DiagnoseTest, TheSymptomRequestCarriesTheFiguresSex) {
    open();
    auto asked = [&](std::size_t n) {
        until([&] { return targetsTo(qvtest::kRest + "science/findSymptomTerm/").size() == n; }, "the symptoms");
        return targetsTo(qvtest::kRest + "science/findSymptomTerm/").back();
    };
    ASSERT_TRUE(tapFigure({7, 1}));
    EXPECT_EQ(asked(1), "/vudadedUza/rest/science/findSymptomTerm/13?sexType=2") << "the man";
    pf::UIEvents::chooseSegment(sexSwitch(), 1);
    ASSERT_TRUE(tapFigure({4, 1}));
    EXPECT_EQ(asked(2), "/vudadedUza/rest/science/findSymptomTerm/17?sexType=1") << "the woman";
}

TEST_F(DiagnoseTest, PartsAreLookedUpWithTheirTermsForTheSex) {
    open();
    auto parts = tapFigure({5, 1});  // neck, shoulders, chest on the man's front
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 3u);
    EXPECT_EQ((*parts)[2], "胸部");
    // The record of the chest as the list receives it: its terms in their
    // order, the women's breast terms left out for the man.
    const Value chest = qv::AllMethod::getAllTermsWithBid("6", 2);
    Ids terms;
    for (const auto& t : chest["term"].arrayValue()) terms.push_back(t["name"].stringValue());
    EXPECT_EQ(terms, (Ids{"胸痛", "胸闷", "心悸", "咳嗽"}));
    EXPECT_EQ(chest["term"][0]["sid"], "161");
    EXPECT_EQ(chest["term"][0]["bid"], "6");
}

TEST_F(DiagnoseTest, WithoutTheDatabaseTheRecordsHoldOnlyEmptyTermsAndTheListStillOpens) {
    pf::removeItem(pf::joinPath(resources_, "symptom_sqlite3.db"));
    open();
    auto parts = tapFigure({7, 1});
    ASSERT_TRUE(parts);
    EXPECT_EQ(*parts, Ids{""}) << "one part, unnamed";
    const Value record = qv::AllMethod::getAllTermsWithBid("13", 2);
    EXPECT_FALSE(record.containsKey("bid"));
    EXPECT_EQ(record["term"].count(), 0u);
}

TEST_F(DiagnoseTest, AllPartsOpenOnceAfterTheDelayAndTheButtonIsEnabledOnReturn) {
    open();
    auto allParts = pf::Inspector::buttonWithTitle("全部部位");
    ASSERT_TRUE(allParts);
    pf::UIEvents::tap(allParts);
    pf::RunLoop::main().advance(0.1);
    screen->wordBtnClick();  // a second tap before the first one ran
    pf::RunLoop::main().advance(0.15);
    EXPECT_EQ(top(), screen) << "not before 0.2 s after the last tap";
    EXPECT_FALSE(allParts->isEnabled());
    pf::RunLoop::main().advance(0.1);
    finishAnimations();
    auto list = std::dynamic_pointer_cast<QVKDiagTabelView>(top());
    ASSERT_TRUE(list);
    EXPECT_EQ(nav_->viewControllers().size(), 3u) << "one push";
    Ids all;
    for (int i = 0; i <= 18; ++i) all.push_back(std::to_string(i));
    all.insert(all.end(), {"20", "22", "19"});
    EXPECT_EQ(partsListed(), namesOf(all));
    EXPECT_EQ(partsListed()[20], "咽喉");
    nav_->popViewControllerAnimated(false);
    finishAnimations();
    EXPECT_TRUE(allParts->isEnabled());
}

}  // namespace

namespace {

TEST_F(DiagnoseTest, TheCurtainFollowsAPanFromTheRightStripOnlyAndFallsBackFlat) {
    open();
    auto curtain = pf::visibleViewOfClass<pf::MeshTransformView>();
    ASSERT_TRUE(curtain);
    const pf::CGSize size = curtain->bounds().size;
    ASSERT_EQ(size, screen->view()->bounds().size);
    const pf::CurtainMeshTransform flat{{size.width, size.height / 2}, size};

    // From the middle of the screen the pan does not begin.
    const auto before = curtain->meshTransform();
    pf::UIEvents::pan(curtain, {{-40, 0}, {-80, 10}});
    EXPECT_EQ(curtain->meshTransform(), before);

    // From 10 points inside the right edge the curtain follows the finger,
    // kept 10 points ahead of it.
    auto recognizer = curtain->gestureRecognizers().front();
    auto at = [&](double x, double y) { return curtain->convertPointToView({x, y}, nullptr); };
    recognizer->transition(pf::UIGestureRecognizerState::Began, at(size.width - 10, 100));
    ASSERT_EQ(recognizer->state(), pf::UIGestureRecognizerState::Began);
    recognizer->transition(pf::UIGestureRecognizerState::Changed, at(200, 150));
    EXPECT_EQ(curtain->meshTransform(), (pf::CurtainMeshTransform{{210, 150}, size}));
    recognizer->transition(pf::UIGestureRecognizerState::Ended, at(200, 150));
    finishAnimations();
    EXPECT_EQ(curtain->meshTransform(), flat);
}

}  // namespace
