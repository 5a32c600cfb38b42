// The typeface every text is measured and drawn with: a font file from the
// system's fonts (WenQuanYi Micro Hei, Debian's fonts-wqy-microhei), opened
// once with FreeType and shaped with HarfBuzz (kerning and the font's
// default features), and for what it lacks the colour emoji face (Noto
// Color Emoji, Debian's fonts-noto-color-emoji) and the symbols face
// (DejaVu Sans, Debian's fonts-dejavu-core), each opened only when a text
// first needs it. The simulator's page is served the three (fontData,
// emojiFontData, symbolsFontData) and draws every label with them alone.
//
// Advances are in ems: a width in points is the advance times the size.
// Shaping is done in font units, without hinting, so a text's advances are
// the same at every size and are kept per text (shaped once, looked up
// after). Bold is the regular face emboldened by the drawing (the face has
// no bold of its own), which leaves the advances as they are.
//
// A text is measured character by character, a character being what a
// person sees as one (a grapheme cluster: a letter with its marks, an
// emoji with its variation selector, skin tone or joined sequence, a
// flag), so that a line is never broken nor cut inside one. A character
// goes to the emoji face when the text face lacks part of it or it asks
// for the emoji look (U+FE0F), and the emoji face has it all; its advance
// is the emoji face's (a bitmap face: its strike's advance scaled to the
// size, as the browser scales it), and the page draws it with that face.
// The text face lacks a character it has only as a blank glyph where the
// character has ink (the face's "℃"). One the emoji face lacks goes to
// the symbols face when that face has it all, inked. A character no face
// has takes one fallback width, one em (kMissingAdvance): the page draws
// it in a box of that width with whichever font the browser has. One the
// text face has only blank, and no other face inks, stays the text
// face's. Characters that are never drawn (a joiner, a variation
// selector) take no room.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class Typeface {
public:
    // The face, opened on first use (once a process).
    static const Typeface& shared();

    // One character of a shaped text: where it starts in the text (bytes),
    // its first code point, its advance on the line (kerning with the
    // character after it included) and its own advance (what it takes when
    // a line ends with it), in ems.
    // The face a character is drawn with.
    enum class Face : std::uint8_t { text, emoji, symbols };
    struct Advance {
        std::uint32_t offset = 0;
        char32_t c = 0;
        float advance = 0;
        float alone = 0;
        bool missing = false;  // in no face: kMissingAdvance wide
        bool blank = false;    // the face has it only as a blank glyph
        Face face = Face::text;
    };
    static constexpr float kMissingAdvance = 1;
    using Advances = std::vector<Advance>;

    // The advances of the text, shaped as one run. A line feed, a carriage
    // return and other control characters take no room; a tab takes the
    // room of eight blanks, as the page draws it. Kept per text.
    std::shared_ptr<const Advances> advances(std::string_view text) const;
    // What the texts kept with their advances take, in bytes (bounded).
    std::size_t keptBytes() const;
    // The width of the text on one line, in ems.
    double width(std::string_view text) const;
    // A line's height, in ems: the face's ascender, descender and line gap.
    double lineHeight() const { return lineHeight_; }

    // The face as a font file of its own (a face taken out of a collection
    // is written as a single font), for the simulator's page; written on
    // first use, not at start-up.
    const std::string& fontData() const;
    const std::string& path() const { return path_; }
    // The emoji face's font file as it is, read on first use.
    const std::string& emojiFontData() const;
    static const char* emojiPath();
    // The symbols face's font file as it is, read on first use.
    const std::string& symbolsFontData() const;
    static const char* symbolsPath();
    // The characters the text face has only as a blank glyph and the
    // symbols face draws, sorted: the page leaves them out of the text
    // face's range, so that a text the browser lays out itself (a field's)
    // draws them with the symbols face too.
    std::vector<char32_t> blanksTheSymbolsFaceDraws() const;

    Typeface(const Typeface&) = delete;
    Typeface& operator=(const Typeface&) = delete;
    ~Typeface();

private:
    Typeface();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    double lineHeight_ = 1.2;
};

}  // namespace pf
