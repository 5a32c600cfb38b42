#include "platform/ui/Typeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <hb-ft.h>
#include <hb.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "platform/foundation/Files.h"

namespace pf {

namespace {
// Installed by scripts/setup.sh (fonts-wqy-microhei); the first face of the
// collection is the proportional one.
constexpr const char* kFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr long kFaceIndex = 0;
// Installed by scripts/setup.sh (fonts-noto-color-emoji): colour bitmaps
// in one strike, with the joined sequences, skin tones and flags as
// ligatures.
constexpr const char* kEmojiPath = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
// Texts kept with their advances before the store starts again: so many
// texts, or so many bytes of texts and advances (a long text typed into
// key by key leaves a new text of its whole length at every key).
constexpr std::size_t kKeptTexts = 20000;
constexpr std::size_t kKeptBytes = 16 * 1024 * 1024;
constexpr int kTabBlanks = 8;

[[noreturn]] void fail(const std::string& what, const char* path) {
    std::fprintf(stderr, "qelvora: %s (%s; scripts/setup.sh installs it)\n", what.c_str(), path);
    std::abort();
}

void put16(std::string& s, std::uint32_t v) {
    s += static_cast<char>((v >> 8) & 0xFF), s += static_cast<char>(v & 0xFF);
}
void put32(std::string& s, std::uint32_t v) { put16(s, v >> 16), put16(s, v & 0xFFFF); }
std::uint32_t checksum(const std::string& s, std::size_t from, std::size_t length) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < length; i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < length ? static_cast<unsigned char>(s[from + i + k]) : 0u);
        sum += word;
    }
    return sum;
}

// The face's tables written as one font file (sorted table records, each
// table on four bytes, the whole file's checksum in head).
std::string singleFontFile(FT_Face face) {
    struct Table {
        FT_ULong tag;
        std::string data;
    };
    std::vector<Table> tables;
    FT_ULong tag = 0, length = 0;
    for (FT_UInt i = 0; FT_Sfnt_Table_Info(face, i, &tag, &length) == 0; ++i) {
        std::string data(length, '\0');
        FT_ULong got = length;
        if (FT_Load_Sfnt_Table(face, tag, 0, reinterpret_cast<FT_Byte*>(data.data()), &got) != 0) continue;
        tables.push_back({tag, std::move(data)});
    }
    std::sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) { return a.tag < b.tag; });
    bool outlines = std::any_of(tables.begin(), tables.end(), [](const Table& t) { return t.tag == TTAG_glyf; });
    auto n = static_cast<std::uint32_t>(tables.size());
    std::uint32_t power = 1, log = 0;
    while (power * 2 <= n) power *= 2, ++log;
    std::string out;
    put32(out, outlines ? 0x00010000u : TTAG_OTTO);
    put16(out, n), put16(out, power * 16), put16(out, log), put16(out, n * 16 - power * 16);
    std::size_t offset = 12 + 16 * tables.size(), headAt = 0;
    std::string body;
    for (auto& t : tables) {
        if (t.tag == TTAG_head && t.data.size() >= 12) {
            std::fill(t.data.begin() + 8, t.data.begin() + 12, '\0');
            headAt = offset + body.size();
        }
        put32(out, static_cast<std::uint32_t>(t.tag));
        put32(out, checksum(t.data, 0, t.data.size()));
        put32(out, static_cast<std::uint32_t>(offset + body.size()));
        put32(out, static_cast<std::uint32_t>(t.data.size()));
        body += t.data;
        body.append((4 - body.size() % 4) % 4, '\0');
    }
    out += body;
    if (headAt) {
        std::uint32_t adjustment = 0xB1B0AFBAu - checksum(out, 0, out.size());
        for (int k = 0; k < 4; ++k) out[headAt + 8 + k] = static_cast<char>((adjustment >> (24 - 8 * k)) & 0xFF);
    }
    return out;
}

bool takesNoRoom(char32_t c) { return c < 0x20 || c == 0x7F; }

// Whether the code point may belong to the character before it (a mark, a
// joiner, a variation selector, a skin tone, a regional indicator, a
// Hangul jamo): only a text with one is looked at for its characters.
bool mayJoin(char32_t c) {
    auto b = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
    return b != U_GCB_OTHER && b != U_GCB_CONTROL && b != U_GCB_CR && b != U_GCB_LF;
}

// A face opened by FreeType and shaped by HarfBuzz, with its advances in
// units of which an em holds `em`.
struct Face {
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    float em = 1000;

    bool has(char32_t c) const {
        hb_codepoint_t glyph = 0;
        return hb_font_get_nominal_glyph(font, c, &glyph);
    }
    void close() {
        if (font) hb_font_destroy(font);
        if (face) FT_Done_Face(face);
        font = nullptr, face = nullptr;
    }

    // Shapes text[from, to) as one run into its code points, which are
    // sorted by offset: each glyph's advance goes to the code point its
    // cluster starts at, and the missing glyph marks that code point.
    void shape(std::string_view text, std::uint32_t from, std::uint32_t to, Typeface::Advances& points) const {
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
        hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), from, static_cast<int>(to - from));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        unsigned count = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        for (unsigned g = 0; g < count; ++g) {
            auto at =
                std::lower_bound(points.begin(), points.end(), info[g].cluster,
                                 [](const Typeface::Advance& a, std::uint32_t offset) { return a.offset < offset; });
            if (at == points.end()) continue;
            at->advance += static_cast<float>(pos[g].x_advance) / em;
            if (pos[g].x_advance != 0)
                at->alone += static_cast<float>(hb_font_get_glyph_h_advance(font, info[g].codepoint)) / em;
            // The missing glyph: HarfBuzz has already given the characters
            // that are never drawn no glyph of their own and no room.
            if (info[g].codepoint == 0) at->missing = true;
        }
        hb_buffer_destroy(buffer);
    }
};
}  // namespace

struct Typeface::Impl {
    FT_Library library = nullptr;
    Face textFace;
    Face emojiFace;  // opened when a text first needs it
    bool emojiTried = false;
    UBreakIterator* characters = nullptr;
    float blank = 0;
    std::mutex mutex;
    std::once_flag written, emojiRead;
    std::string fontData, emojiFontData;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::shared_ptr<const Advances>, Hash, std::equal_to<>> kept;
    std::size_t keptBytes = 0;

    // The emoji face at its one strike; its advances are the strike's, in
    // 1/64 pixels, as the browser scales them (not the face's nominal
    // widths, which differ slightly).
    const Face& openEmojiFace() {
        Face& emoji = emojiFace;
        if (emojiTried) return emoji;
        emojiTried = true;
        if (FT_New_Face(library, kEmojiPath, 0, &emoji.face) != 0) fail("the emoji font cannot be read", kEmojiPath);
        if (emoji.face->num_fixed_sizes < 1 || FT_Select_Size(emoji.face, 0) != 0)
            fail("the emoji font has no size to draw at", kEmojiPath);
        const int em = emoji.face->size->metrics.x_ppem * 64;
        emoji.em = static_cast<float>(em);
        emoji.font = hb_ft_font_create_referenced(emoji.face);
        hb_ft_font_set_load_flags(emoji.font, FT_LOAD_COLOR | FT_LOAD_BITMAP_METRICS_ONLY);
        hb_font_set_scale(emoji.font, em, em);
        return emoji;
    }

    // Where each character of the text starts among its code points: a
    // code point starts one unless it continues a grapheme cluster (control
    // characters always stand alone).
    std::vector<std::size_t> characterStarts(std::string_view text, const Advances& points) {
        std::vector<std::size_t> starts;
        starts.reserve(points.size());
        if (std::none_of(points.begin(), points.end(), [](const Advance& a) { return mayJoin(a.c); })) {
            for (std::size_t i = 0; i < points.size(); ++i) starts.push_back(i);
            return starts;
        }
        UErrorCode status = U_ZERO_ERROR;
        if (!characters) characters = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
        UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status);
        ubrk_setUText(characters, ut, &status);
        std::int32_t boundary = U_SUCCESS(status) ? ubrk_first(characters) : UBRK_DONE;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const auto offset = static_cast<std::int32_t>(points[i].offset);
            while (boundary != UBRK_DONE && boundary < offset) boundary = ubrk_next(characters);
            if (i == 0 || boundary == offset || U_FAILURE(status) || takesNoRoom(points[i].c) ||
                takesNoRoom(points[i - 1].c))
                starts.push_back(i);
        }
        utext_close(ut);
        return starts;
    }

    Advances shape(std::string_view text) {
        Advances points;
        auto n = static_cast<std::int32_t>(text.size());
        for (std::int32_t i = 0; i < n;) {
            std::int32_t start = i;
            UChar32 c;
            U8_NEXT(text.data(), i, n, c);
            points.push_back({static_cast<std::uint32_t>(start), static_cast<char32_t>(c < 0 ? 0xFFFD : c), 0, 0});
        }
        textFace.shape(text, 0, static_cast<std::uint32_t>(n), points);
        const auto starts = characterStarts(text, points);
        auto endOf = [&](std::size_t k) { return k + 1 < starts.size() ? starts[k + 1] : points.size(); };

        // The characters the emoji face draws: those the text face lacks
        // part of, or that ask for the emoji look, when it has them whole.
        std::vector<bool> emojis(starts.size(), false);
        bool anyEmoji = false;
        for (std::size_t k = 0; k < starts.size(); ++k) {
            bool lacks = false, asks = false;
            for (std::size_t i = starts[k]; i < endOf(k); ++i) {
                lacks = lacks || (points[i].missing && !takesNoRoom(points[i].c));
                asks = asks || points[i].c == 0xFE0F;
            }
            if (!lacks && !asks) continue;
            const Face& face = openEmojiFace();
            bool whole = true;
            for (std::size_t i = starts[k]; whole && i < endOf(k); ++i)
                whole = face.has(points[i].c) ||
                        u_hasBinaryProperty(static_cast<UChar32>(points[i].c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
            emojis[k] = whole;
            anyEmoji = anyEmoji || whole;
        }
        if (anyEmoji) {
            // Each run of one face shaped on its own, as the page's browser
            // shapes them.
            for (auto& p : points) p.advance = p.alone = 0, p.missing = false;
            for (std::size_t k = 0; k < starts.size();) {
                std::size_t end = k + 1;
                while (end < starts.size() && emojis[end] == emojis[k]) ++end;
                const auto from = points[starts[k]].offset;
                const auto to = end < starts.size() ? points[starts[end]].offset : static_cast<std::uint32_t>(n);
                (emojis[k] ? emojiFace : textFace).shape(text, from, to, points);
                k = end;
            }
        }

        for (auto& p : points) {
            if (p.c == '\t') p.advance = p.alone = kTabBlanks * blank, p.missing = false;
            else if (takesNoRoom(p.c)) p.advance = p.alone = 0, p.missing = false;
        }
        Advances out;
        out.reserve(starts.size());
        for (std::size_t k = 0; k < starts.size(); ++k) {
            Advance a = points[starts[k]];
            a.advance = a.alone = 0;
            for (std::size_t i = starts[k]; i < endOf(k); ++i) {
                a.alone = a.advance + points[i].alone;
                a.advance += points[i].advance;
                a.missing = a.missing || points[i].missing;
            }
            a.emoji = emojis[k] && !a.missing;
            if (a.missing) a.advance = a.alone = kMissingAdvance;
            out.push_back(a);
        }
        return out;
    }
};

const Typeface& Typeface::shared() {
    static const Typeface face;
    return face;
}

Typeface::Typeface() : impl_(std::make_unique<Impl>()), path_(kFontPath) {
    if (FT_Init_FreeType(&impl_->library) != 0) fail("FreeType does not start", kFontPath);
    Face& text = impl_->textFace;
    if (FT_New_Face(impl_->library, kFontPath, kFaceIndex, &text.face) != 0) fail("the font cannot be read", kFontPath);
    FT_Face face = text.face;
    text.em = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    // The line: the horizontal header's ascender, descender and gap, as
    // the page's browser takes them for the same face.
    auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    double ascender = hhea ? hhea->Ascender : face->ascender;
    double descender = hhea ? -hhea->Descender : -face->descender;
    double gap = hhea ? hhea->Line_Gap : 0;
    lineHeight_ = (ascender + descender + gap) / text.em;
    hb_face_t* hbFace = hb_ft_face_create_referenced(face);
    text.font = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
    auto upem = static_cast<int>(text.em);
    hb_font_set_scale(text.font, upem, upem);
    hb_codepoint_t space = 0;
    if (hb_font_get_nominal_glyph(text.font, ' ', &space))
        impl_->blank = static_cast<float>(hb_font_get_glyph_h_advance(text.font, space)) / text.em;
}

const std::string& Typeface::fontData() const {
    std::call_once(impl_->written, [this] {
        std::lock_guard lock(impl_->mutex);
        impl_->fontData = singleFontFile(impl_->textFace.face);
    });
    return impl_->fontData;
}

const std::string& Typeface::emojiFontData() const {
    std::call_once(impl_->emojiRead, [this] {
        auto data = readFile(kEmojiPath);
        if (!data) fail("the emoji font cannot be read", kEmojiPath);
        impl_->emojiFontData = std::move(*data);
    });
    return impl_->emojiFontData;
}

const char* Typeface::emojiPath() { return kEmojiPath; }

Typeface::~Typeface() {
    impl_->emojiFace.close();
    impl_->textFace.close();
    if (impl_->characters) ubrk_close(impl_->characters);
    FT_Done_FreeType(impl_->library);
}

std::shared_ptr<const Typeface::Advances> Typeface::advances(std::string_view text) const {
    // One thread at a time in the face: FreeType's face is not shared.
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->kept.find(text);
    if (it != impl_->kept.end()) return it->second;
    auto shaped = std::make_shared<const Advances>(impl_->shape(text));
    const std::size_t bytes = text.size() + shaped->size() * sizeof(Advance);
    if (impl_->kept.size() >= kKeptTexts || impl_->keptBytes + bytes > kKeptBytes) {
        impl_->kept.clear();
        impl_->keptBytes = 0;
    }
    if (bytes <= kKeptBytes) {
        impl_->kept.emplace(std::string(text), shaped);
        impl_->keptBytes += bytes;
    }
    return shaped;
}

std::size_t Typeface::keptBytes() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->keptBytes;
}

double Typeface::width(std::string_view text) const {
    auto all = advances(text);
    std::size_t end = all->size();
    while (end > 0 && ((*all)[end - 1].c == '\n' || (*all)[end - 1].c == '\r')) --end;
    double w = 0;
    for (std::size_t i = 0; i < end; ++i) w += i + 1 < end ? (*all)[i].advance : (*all)[i].alone;
    return w;
}

}  // namespace pf
