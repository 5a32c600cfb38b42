// The text metric against HarfBuzz's own shaping of the font file, and the
// line breaking on the measured advances.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <hb.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <filesystem>
#include <map>
#include <set>

#include "platform/foundation/Files.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Typeface.h"
#include "platform/ui/UILabel.h"

using namespace pf;

namespace {

// The width HarfBuzz gives the text, shaped alone from the font file (the
// text face's unless named) with its default features, at the size (in
// 1/1024 points).
double harfBuzzWidth(const std::string& text, double size, const std::string& path = Typeface::shared().path()) {
    hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    int scale = static_cast<int>(size * 1024);
    hb_font_set_scale(font, scale, scale);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, text.c_str(), -1, 0, -1);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    double w = 0;
    for (unsigned i = 0; i < count; ++i) w += pos[i].x_advance;
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return w / 1024;
}

TEST(TextMetricsTest, WidthsAreTheFontsShapedAdvances) {
    const char* texts[] = {"abc 12", "Hello, World", "AVAVA To", "登录",    "暂无数据",   "维生素C片",
                           "Qel币",  "138*****00",   "¥12.50",   "首页 OK", "（已付款）", "iiiiWWWW"};
    const double sizes[] = {9, 12, 15, 17, 22.5};
    for (const char* text : texts) {
        for (double size : sizes) {
            double expected = harfBuzzWidth(text, size);
            EXPECT_NEAR(TextMetrics::widthOfText(text, UIFont::systemFontOfSize(size)), expected, 0.01)
                << text << " at " << size;
            // Bold is the regular face drawn heavier: the same advances.
            EXPECT_NEAR(TextMetrics::widthOfText(text, UIFont::boldSystemFontOfSize(size)), expected, 0.01)
                << text << " bold at " << size;
            EXPECT_NEAR(TextMetrics::sizeOfText(text, UIFont::systemFontOfSize(size)).width, expected, 0.01) << text;
        }
    }
    // Kerning counts: a kerned pair is narrower than its letters apart.
    EXPECT_LT(harfBuzzWidth("AV", 100), harfBuzzWidth("A", 100) + harfBuzzWidth("V", 100) - 1);
    EXPECT_NEAR(TextMetrics::widthOfText("AV", UIFont::systemFontOfSize(100)), harfBuzzWidth("AV", 100), 0.01);
}

// The advance of the emoji face's picture of the character, in ems: its
// one strike's advance over the strike's size, as the browser scales it.
double emojiAdvance(char32_t c) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    double em = 0;
    if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, Typeface::emojiPath(), 0, &face) == 0 &&
        face->num_fixed_sizes > 0 && FT_Select_Size(face, 0) == 0 &&
        FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_COLOR) == 0)
        em = face->glyph->advance.x / 64.0 / face->size->metrics.x_ppem;
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return em;
}

TEST(TextMetricsTest, EmojiTakeTheEmojiFacesAdvanceAsOneCharacterEach) {
    const double emoji = emojiAdvance(U'\U0001F64F');
    ASSERT_GT(emoji, 0.5) << "the emoji font is missing: " << Typeface::emojiPath() << " (scripts/setup.sh)";
    EXPECT_NEAR(emojiAdvance(U'\U0001F44D'), emoji, 1e-9);
    struct Case {
        std::string text;
        std::string drawn;  // what the text face draws of it
        double emoji;       // characters of the emoji face
        double missing;     // characters neither face has
    } cases[] = {
        {"\U0001F64F", "", 1, 0},
        {"好\U0001F44D", "好", 1, 0},
        {"\U0001F44D\U0001F3FD", "", 1, 0},                        // with a skin tone
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467", "", 1, 0},  // a joined sequence
        {"\U0001F1EF\U0001F1F5", "", 1, 0},                        // a flag
        {"\u2764\uFE0F好", "好", 1, 0},                            // asked for the emoji look
        {"\u2665 \u2665\uFE0F", "\u2665 ", 1, 0},                  // the text face's own, unless asked
        {"好\u200D", "好", 0, 0},                                  // a joiner takes no room
        {"a\U000F0001", "a", 0, 1},                                // in neither face: one em
    };
    for (const auto& c : cases) {
        for (double size : {12.0, 17.0}) {
            EXPECT_NEAR(TextMetrics::widthOfText(c.text, UIFont::systemFontOfSize(size)),
                        harfBuzzWidth(c.drawn, size) + (c.emoji * emoji + c.missing * Typeface::kMissingAdvance) * size,
                        0.01)
                << c.text << " at " << size;
        }
    }

    // A line breaks between characters, never inside one, even where one
    // does not fit on a line of its own.
    const UIFont font = UIFont::systemFontOfSize(10);
    const double e = emoji * 10;
    struct Break {
        std::string text;
        double width;
        std::vector<std::string> expected;
    } breaks[] = {
        {"ab\U0001F600cd", TextMetrics::widthOfText("ab", font) + e + 0.5, {"ab\U0001F600", "cd"}},
        {"\U0001F468\u200D\U0001F469\U0001F44D\U0001F3FD",
         1.5 * e,
         {"\U0001F468\u200D\U0001F469", "\U0001F44D\U0001F3FD"}},
        {"\U0001F1EF\U0001F1F5\U0001F1FA\U0001F1F8", 1.5 * e, {"\U0001F1EF\U0001F1F5", "\U0001F1FA\U0001F1F8"}},
    };
    for (const auto& b : breaks) {
        std::vector<std::string> texts;
        for (const auto& l : TextMetrics::lines(b.text, font, b.width)) texts.push_back(l.text);
        EXPECT_EQ(texts, b.expected) << b.text;
    }
    // Nor is one cut in two to end a line with "…".
    auto cut = TextMetrics::drawnLines(NSAttributedString("\U0001F468\u200D\U0001F469好"), font,
                                       TextMetrics::widthOfText("\U0001F468…", font) + 0.5, 1);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].text, "…");
}

TEST(TextMetricsTest, LinesBreakAfterBlanksAroundWideCharactersAndBeforeWhatDoesNotFit) {
    const double h = Typeface::shared().lineHeight();
    auto width = [](const std::string& t, double size = 10) {
        return TextMetrics::widthOfText(t, UIFont::systemFontOfSize(size));
    };
    struct Case {
        std::string text;
        double width;  // 0: any
        int lines;
        std::vector<std::string> expected;
    } cases[] = {
        {"", 0, 0, {}},
        {"一二三四五六七八", width("一二三") + 0.5, 0, {"一二三", "四五六", "七八"}},
        {"one two three", width("one two") + 0.5, 0, {"one two", "three"}},  // at the last blank that fits
        {"one two three", width("one two") + 0.5, 1, {"one two"}},           // trailing blank takes no room
        {"a\nb\n", 0, 0, {"a", "b", ""}},                                    // line feeds end lines, the last too
        {"abcdefghij", width("abcd") + 0.1, 0, {"abcd", "efgh", "ij"}},      // a word too long breaks anywhere
        {"维生素C片", width("维生素C片"), 0, {"维生素C片"}},                 // exactly its width: one line
        {"维生素C片", width("维生素C片") - 0.1, 0, {"维生素", "C片"}},
        {"价格Qel币100", width("价格Q") + 0.1, 0, {"价格", "Qel币", "100"}},  // around the wide 币
        // No line starts with closing punctuation nor ends with an opening one.
        {"一二三；四五", width("一二三") + 0.5, 0, {"一二", "三；", "四五"}},
        {"体温38.5℃，咳嗽。", width("体温38.5℃") + 0.5, 0, {"体温", "38.5℃，咳", "嗽。"}},
        {"一二（三）", width("一二（") + 0.5, 0, {"一二", "（三）"}},
        {"他说“好”", width("他说“好") + 0.5, 0, {"他说", "“好”"}},
        {"一二——三", width("一二—") + 0.5, 0, {"一二", "——三"}},  // a dash kept whole
        // A straight quote closes after a word and before a blank, a mark or
        // the end; it opens before a word after a blank or the start; between
        // two words the first of a pair opens and the second closes.
        {"一二三\"，四五", width("一二三") + 0.5, 0, {"一二", "三\"，", "四五"}},
        {"一二三'。四五", width("一二三") + 0.5, 0, {"一二", "三'。", "四五"}},
        {"一二三\"四五\"", width("一二三\"") + 0.5, 0, {"一二三", "\"四五\""}},
        {"他说 \"好\"", width("他说 \"") + 0.5, 0, {"他说", "\"好\""}},
        // The last line of a paragraph is not one character alone while the
        // line before can give one up within the rules.
        {"请稍后在“订单”中查看", width("请稍后在“订单”中查") + 0.5, 0, {"请稍后在“订单”中", "查看"}},
        {"一二三四\n五六", width("一二三") + 0.5, 0, {"一二", "三四", "五六"}},
        {"一二三“四”五", width("一二三“四”") + 0.5, 0, {"一二三", "“四”五"}},
        {"一二", width("一") + 0.5, 0, {"一", "二"}},  // nothing to give
        {"abcde", width("abcd") + 0.1, 0, {"abc", "de"}},
        // A word too long for the line breaks after a solidus or between a
        // number and its unit, keeping the unit whole where it fits.
        {"4.61/10^12/L", width("4.61/10^12/") + 0.5, 0, {"4.61/", "10^12/L"}},
        {"5.6mmol/L", width("5.6mmol/") + 0.5, 0, {"5.6", "mmol/L"}},
        {"血糖5.6mmol/L", width("血糖5.6mm") + 0.5, 0, {"血糖", "5.6mmol/L"}},
    };
    for (const auto& c : cases) {
        auto lines = TextMetrics::lines(c.text, UIFont::systemFontOfSize(10),
                                        c.width > 0 ? c.width : TextMetrics::kUnlimited, c.lines);
        std::vector<std::string> texts;
        for (const auto& l : lines) texts.push_back(l.text);
        EXPECT_EQ(texts, c.expected) << c.text;
        CGSize s = TextMetrics::sizeOfText(c.text, UIFont::systemFontOfSize(10),
                                           c.width > 0 ? c.width : TextMetrics::kUnlimited, c.lines);
        double widest = 0;
        for (const auto& t : c.expected) widest = std::max(widest, width(t));
        EXPECT_NEAR(s.width, widest, 1e-6) << c.text;
        EXPECT_NEAR(s.height, c.text.empty() ? 0 : 10 * h * static_cast<double>(c.expected.size()), 1e-6) << c.text;
    }
    auto label = std::make_shared<UILabel>(CGRectMake(5, 5, 100, 100));
    label->setFont(UIFont::systemFontOfSize(18));
    label->setText("暂无数据");
    label->sizeToFit();
    EXPECT_EQ(label->frame().origin, (CGPoint{5, 5}));
    EXPECT_NEAR(label->frame().size.width, width("暂无数据", 18), 1e-9);
    EXPECT_NEAR(label->frame().size.height, 18 * h, 1e-9);
}

TEST(TextMetricsTest, DrawnLinesEndWithAnEllipsisWhereTextIsLeftOver) {
    const UIFont font = UIFont::systemFontOfSize(12);
    auto fits = TextMetrics::drawnLines(NSAttributedString("维生素C片"), font, 200, 1);
    ASSERT_EQ(fits.size(), 1u);
    EXPECT_EQ(fits[0].text, "维生素C片");
    EXPECT_FALSE(fits[0].ellipsis);

    const double box = TextMetrics::widthOfText("维生素…", font) + 0.1;
    auto cut = TextMetrics::drawnLines(NSAttributedString("维生素C片"), font, box, 1);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].text, "维生素…");
    EXPECT_TRUE(cut[0].ellipsis);
    EXPECT_NEAR(cut[0].width, TextMetrics::widthOfText("维生素…", font), 0.01);

    // Narrower than "…" alone (a separator measured in a smaller font than
    // its label's): nothing is drawn.
    auto none = TextMetrics::drawnLines(NSAttributedString("|"), UIFont::systemFontOfSize(17),
                                        TextMetrics::widthOfText("|", UIFont::systemFontOfSize(14)), 1);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].text, "");
    EXPECT_FALSE(none[0].ellipsis);

    auto two = TextMetrics::drawnLines(NSAttributedString("一二三四五六七八九"), font,
                                       TextMetrics::widthOfText("一二三", font) + 0.1, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].text, "一二三");
    EXPECT_EQ(two[1].text, "四五…");
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(TextMetricsTest, ACutIsTheSameHoweverFarTheTextRunsOnPastTheBox) {
    // A text cut in its box is measured only as far as the box shows: the
    // lines of a short text and of the same start run on for tens of
    // thousands of characters are the same, at every box width, in one line
    // or the last of two, with kerning pairs and blanks at the cut.
    struct Case {
        std::string start;
        double size;
        int lines;
    } cases[] = {
        {"维生素C片 每日三次，饭后服用，AVAWAY To Ty", 12, 1},
        {"AVAVAV Typography WAVE   To Ty\tLT 张三  李四", 15, 1},
        {"一二三四五六七八九十 AV AV 一二三四五六七八九十甲乙丙丁", 14, 2},
        // Lines past the first thousand bytes: the text is shaped in pieces,
        // the first ending inside a kerned pair ("A|V").
        {"Typography " + repeat("AVA To WAVY 维生素 ", 70), 12, 24},
    };
    const std::string tails[] = {repeat("字", 20000), repeat("AV ", 30000), repeat(" ", 3000) + repeat("x", 3000)};
    for (const auto& c : cases) {
        const UIFont font = UIFont::systemFontOfSize(c.size);
        const double whole = TextMetrics::widthOfText(c.start, font);
        for (double box = 4; box < whole / c.lines; box += 3) {
            const auto expected = TextMetrics::drawnLines(NSAttributedString(c.start + "x"), font, box, c.lines);
            for (const auto& tail : tails) {
                const auto got = TextMetrics::drawnLines(NSAttributedString(c.start + tail), font, box, c.lines);
                ASSERT_EQ(got.size(), expected.size()) << c.start << " in " << box;
                for (std::size_t i = 0; i < got.size(); ++i) {
                    EXPECT_EQ(got[i].text, expected[i].text) << c.start << " in " << box;
                    EXPECT_DOUBLE_EQ(got[i].width, expected[i].width) << c.start << " in " << box;
                    // Measured as the line's text alone is.
                    if (!got[i].ellipsis) {
                        EXPECT_NEAR(got[i].width, TextMetrics::widthOfText(got[i].text, font), 1e-6) << got[i].text;
                    }
                }
                EXPECT_TRUE(got.back().text.empty() || got.back().ellipsis) << c.start << " in " << box;
                EXPECT_LE(got.back().width, box + 1e-9) << got.back().text;
            }
        }
    }
}

// A character the text face has only as a blank glyph (its "℃") is
// measured, shaped and drawn with the symbols face, beside the text face's
// own.
TEST(TextMetricsTest, ACharacterTheTextFaceHasBlankTakesTheSymbolsFace) {
    const std::string symbols = Typeface::symbolsPath();
    for (double size : {12.0, 17.0}) {
        EXPECT_NEAR(TextMetrics::widthOfText("体温38.5℃时", UIFont::systemFontOfSize(size)),
                    harfBuzzWidth("体温38.5", size) + harfBuzzWidth("℃", size, symbols) + harfBuzzWidth("时", size),
                    0.01)
            << size;
    }
    auto all = Typeface::shared().advances("38.5℃");
    EXPECT_EQ(all->back().face, Typeface::Face::symbols);
    EXPECT_FALSE(all->back().missing);
    EXPECT_EQ(all->front().face, Typeface::Face::text);
}

// Whether the font file's glyph for the code point has ink: an outline
// with contours, or a colour bitmap.
class Inks {
public:
    Inks() { FT_Init_FreeType(&library_); }
    ~Inks() {
        for (auto& [path, face] : faces_) FT_Done_Face(face);
        FT_Done_FreeType(library_);
    }
    bool operator()(const std::string& path, char32_t c) {
        FT_Face& face = faces_[path];
        if (!face && FT_New_Face(library_, path.c_str(), 0, &face) != 0) return false;
        FT_UInt glyph = FT_Get_Char_Index(face, c);
        if (glyph == 0) return false;
        if (FT_HAS_COLOR(face)) return true;
        return FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) == 0 && face->glyph->outline.n_contours > 0;
    }

private:
    FT_Library library_ = nullptr;
    std::map<std::string, FT_Face> faces_;
};

}  // namespace

// Every character of the demo's texts is drawn with ink, by the face the
// application measured it with.
TEST(TextMetricsTest, EveryCharacterOfTheDemoTextsIsInkedByItsFace) {
    const Typeface& typeface = Typeface::shared();
    Inks inks;
    std::set<std::string> blank;
    std::size_t seen = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QV_DEMO_DATA_DIR)) {
        const auto ext = entry.path().extension();
        if (ext != ".json" && ext != ".html" && ext != ".xml") continue;
        auto text = pf::readFile(entry.path().string());
        ASSERT_TRUE(text) << entry.path();
        std::size_t from = 0;
        while (from < text->size()) {
            std::size_t end = std::min(text->find('\n', from), text->size());
            const std::string line = text->substr(from, end - from);
            from = end + 1;
            auto all = typeface.advances(line);
            for (std::size_t k = 0; k < all->size(); ++k) {
                const auto& a = (*all)[k];
                const std::size_t stop = k + 1 < all->size() ? (*all)[k + 1].offset : line.size();
                const std::string path = a.face == Typeface::Face::emoji     ? Typeface::emojiPath()
                                         : a.face == Typeface::Face::symbols ? Typeface::symbolsPath()
                                                                             : typeface.path();
                // Each code point of the character that has ink of its own.
                for (auto i = static_cast<std::int32_t>(a.offset); i < static_cast<std::int32_t>(stop);) {
                    UChar32 c = 0;
                    U8_NEXT(line.data(), i, static_cast<std::int32_t>(stop), c);
                    if (c < 0x20 || u_isUWhiteSpace(c) || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
                        continue;
                    ++seen;
                    if (a.missing || !inks(path, static_cast<char32_t>(c)))
                        blank.insert(line.substr(a.offset, stop - a.offset) + " in " +
                                     entry.path().filename().string());
                }
            }
        }
    }
    EXPECT_GT(seen, 0u) << "the demo's texts at " << QV_DEMO_DATA_DIR;
    EXPECT_EQ(blank, std::set<std::string>{});
}

// A long text typed into key by key is measured anew at every key: the
// shapes kept for measuring again stay within their bound however many
// such texts go by, and a kept text still measures as before.
TEST(TextMetricsTest, ShapesKeptForLongTextsStayBounded) {
    const Typeface& face = Typeface::shared();
    std::string text(40000, 'a');
    double width = face.width(text);
    // Each such text keeps some 0.7 MB of shapes: a hundred are four times
    // the bound.
    for (int key = 0; key < 100; ++key) {
        text += 'b';
        face.advances(text);
    }
    EXPECT_LE(face.keptBytes(), 16u * 1024 * 1024);
    EXPECT_EQ(face.width(std::string(40000, 'a')), width);
}
