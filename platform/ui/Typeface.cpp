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
// Installed by scripts/setup.sh (fonts-dejavu-core): outlines for the
// symbols the text face lacks or has blank (℃, ℉, Å, pinyin's tone marks).
constexpr const char* kSymbolsPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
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

// Whether the character has ink of its own: not a blank, a control, a
// format character or one that is never drawn.
bool hasInk(char32_t c) {
    const auto u = static_cast<UChar32>(c);
    return !takesNoRoom(c) && !u_isUWhiteSpace(u) && !u_hasBinaryProperty(u, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) &&
           u_charType(u) != U_FORMAT_CHAR && u_charType(u) != U_SPACE_SEPARATOR;
}

// Whether the code point may belong to the character before it (a mark, a
// joiner, a variation selector, a skin tone, a regional indicator, a
// Hangul jamo): only a text with one is looked at for its characters.
bool mayJoin(char32_t c) {
    auto b = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
    return b != U_GCB_OTHER && b != U_GCB_CONTROL && b != U_GCB_CR && b != U_GCB_LF;
}

// A face opened by FreeType and shaped by HarfBuzz, with its advances in
// units of which an em holds `em`.
struct OpenFace {
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    float em = 1000;
    // Per glyph of an outline face: 0 not looked at yet, 1 inked, 2 blank.
    mutable std::vector<std::uint8_t> blanks;

    bool has(char32_t c) const {
        hb_codepoint_t glyph = 0;
        return hb_font_get_nominal_glyph(font, c, &glyph);
    }
    // Whether the glyph has no outline (a bitmap face's glyphs all count
    // as inked).
    bool isBlank(hb_codepoint_t glyph) const {
        if (!FT_IS_SCALABLE(face) || FT_HAS_COLOR(face) || glyph >= static_cast<hb_codepoint_t>(face->num_glyphs))
            return false;
        if (blanks.empty()) blanks.assign(static_cast<std::size_t>(face->num_glyphs), 0);
        std::uint8_t& known = blanks[glyph];
        if (known == 0) {
            bool blank = FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) == 0 &&
                         face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_contours == 0;
            known = blank ? 2 : 1;
        }
        return known == 2;
    }
    // Whether the face has the character with ink where it has some.
    bool inks(char32_t c) const {
        hb_codepoint_t glyph = 0;
        if (!hb_font_get_nominal_glyph(font, c, &glyph)) return false;
        return !hasInk(c) || !isBlank(glyph);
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
            else if (hasInk(at->c) && isBlank(info[g].codepoint)) at->blank = true;
        }
        hb_buffer_destroy(buffer);
    }
};

// An outline face shaped in its own units.
void openOutlineFace(FT_Library library, const char* path, long index, OpenFace& out) {
    if (FT_New_Face(library, path, index, &out.face) != 0) fail("the font cannot be read", path);
    out.em = out.face->units_per_EM > 0 ? out.face->units_per_EM : 1000;
    hb_face_t* hbFace = hb_ft_face_create_referenced(out.face);
    out.font = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
    auto upem = static_cast<int>(out.em);
    hb_font_set_scale(out.font, upem, upem);
}
}  // namespace

struct Typeface::Impl {
    FT_Library library = nullptr;
    OpenFace textFace;
    OpenFace emojiFace;    // opened when a text first needs it
    OpenFace symbolsFace;  // likewise
    bool emojiTried = false, symbolsTried = false;
    UBreakIterator* characters = nullptr;
    float blank = 0;
    std::mutex mutex;
    std::once_flag written, emojiRead, symbolsRead;
    std::string fontData, emojiFontData, symbolsFontData;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::shared_ptr<const Advances>, Hash, std::equal_to<>> kept;
    std::size_t keptBytes = 0;

    // The emoji face at its one strike; its advances are the strike's, in
    // 1/64 pixels, as the browser scales them (not the face's nominal
    // widths, which differ slightly).
    const OpenFace& openEmojiFace() {
        OpenFace& emoji = emojiFace;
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

    // The symbols face, in its own units, as the text face.
    const OpenFace& openSymbolsFace() {
        if (symbolsTried) return symbolsFace;
        symbolsTried = true;
        openOutlineFace(library, kSymbolsPath, 0, symbolsFace);
        return symbolsFace;
    }

    // Whether the face has every code point of the character, those with
    // ink inked.
    static bool hasWhole(const OpenFace& face, const Advances& points, std::size_t from, std::size_t to, bool inked) {
        for (std::size_t i = from; i < to; ++i) {
            const auto c = static_cast<UChar32>(points[i].c);
            if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) continue;
            if (!(inked ? face.inks(points[i].c) : face.has(points[i].c))) return false;
        }
        return true;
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

        // The face of each character: the emoji face draws those the text
        // face lacks part of (or has blank), or that ask for the emoji look,
        // when it has them whole; the symbols face those the emoji face
        // lacks, when it inks them whole.
        std::vector<Face> faces(starts.size(), Face::text);
        bool another = false;
        for (std::size_t k = 0; k < starts.size(); ++k) {
            bool lacks = false, asks = false;
            for (std::size_t i = starts[k]; i < endOf(k); ++i) {
                lacks = lacks || ((points[i].missing || points[i].blank) && !takesNoRoom(points[i].c));
                asks = asks || points[i].c == 0xFE0F;
            }
            if (!lacks && !asks) continue;
            if (hasWhole(openEmojiFace(), points, starts[k], endOf(k), false)) faces[k] = Face::emoji;
            else if (lacks && hasWhole(openSymbolsFace(), points, starts[k], endOf(k), true)) faces[k] = Face::symbols;
            another = another || faces[k] != Face::text;
        }
        if (another) {
            // Each run of one face shaped on its own, as the page's browser
            // shapes them.
            for (auto& p : points) p.advance = p.alone = 0, p.missing = p.blank = false;
            for (std::size_t k = 0; k < starts.size();) {
                std::size_t end = k + 1;
                while (end < starts.size() && faces[end] == faces[k]) ++end;
                const auto from = points[starts[k]].offset;
                const auto to = end < starts.size() ? points[starts[end]].offset : static_cast<std::uint32_t>(n);
                const OpenFace& face = faces[k] == Face::emoji     ? emojiFace
                                       : faces[k] == Face::symbols ? symbolsFace
                                                                   : textFace;
                face.shape(text, from, to, points);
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
            a.face = a.missing ? Face::text : faces[k];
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
    OpenFace& text = impl_->textFace;
    openOutlineFace(impl_->library, kFontPath, kFaceIndex, text);
    FT_Face face = text.face;
    // The line: the horizontal header's ascender, descender and gap, as
    // the page's browser takes them for the same face.
    auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    double ascender = hhea ? hhea->Ascender : face->ascender;
    double descender = hhea ? -hhea->Descender : -face->descender;
    double gap = hhea ? hhea->Line_Gap : 0;
    lineHeight_ = (ascender + descender + gap) / text.em;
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

namespace {
// A font file as it is, read on first use.
const std::string& readOnce(std::once_flag& once, std::string& data, const char* path) {
    std::call_once(once, [&] {
        auto read = readFile(path);
        if (!read) fail("the font cannot be read", path);
        data = std::move(*read);
    });
    return data;
}
}  // namespace

const std::string& Typeface::emojiFontData() const {
    return readOnce(impl_->emojiRead, impl_->emojiFontData, kEmojiPath);
}

const char* Typeface::emojiPath() { return kEmojiPath; }

const std::string& Typeface::symbolsFontData() const {
    return readOnce(impl_->symbolsRead, impl_->symbolsFontData, kSymbolsPath);
}

const char* Typeface::symbolsPath() { return kSymbolsPath; }

std::vector<char32_t> Typeface::blanksTheSymbolsFaceDraws() const {
    std::lock_guard lock(impl_->mutex);
    const OpenFace& text = impl_->textFace;
    const OpenFace& symbols = impl_->openSymbolsFace();
    std::vector<char32_t> out;
    FT_UInt glyph = 0;
    for (FT_ULong c = FT_Get_First_Char(text.face, &glyph); glyph != 0; c = FT_Get_Next_Char(text.face, c, &glyph)) {
        const auto u = static_cast<char32_t>(c);
        if (hasInk(u) && text.isBlank(glyph) && symbols.inks(u)) out.push_back(u);
    }
    return out;
}

Typeface::~Typeface() {
    impl_->symbolsFace.close();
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
