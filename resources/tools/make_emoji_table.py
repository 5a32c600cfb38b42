#!/usr/bin/env python3
"""Writes calls/EmojiConvertor+Table.cpp: the carrier-code emoji table of the
emoji converter, as literals in code, and the cheat codes (":smile:") of the
same emoji from the data set's short names.

Source: emoji.json of the npm package emoji-datasource (MIT licence), whose
"softbank" field holds the carrier's private-use code of an emoji. Run once:

    npm pack emoji-datasource@16.0.0 && tar xzf emoji-datasource-16.0.0.tgz package/emoji.json
    resources/tools/make_emoji_table.py package/emoji.json

Keycaps, U+00A9, U+00AE and U+2122 are left out, U+FE0F is stripped, and the
table is checked against the carrier's blocks and a few known rows before
anything is written.
"""
import json
import os
import sys

BLOCKS = [  # first, last, codes left out, expected count
    (0xE001, 0xE05A, set(), 90),
    (0xE101, 0xE15A, set(), 90),
    (0xE201, 0xE253, {0xE210, *range(0xE21C, 0xE226), 0xE24E, 0xE24F}, 70),
    (0xE301, 0xE34D, set(), 77),
    (0xE401, 0xE44C, set(), 76),
    (0xE501, 0xE536, {0xE50A}, 53),
]
KNOWN = {
    0xE001: [0x1F466], 0xE00E: [0x1F44D], 0xE022: [0x2764], 0xE04A: [0x2600],
    0xE05A: [0x1F4A9], 0xE13F: [0x1F6C0], 0xE237: [0x2196], 0xE414: [0x263A],
    0xE415: [0x1F604], 0xE536: [0x1F463],
    0xE50B: [0x1F1EF, 0x1F1F5], 0xE50C: [0x1F1FA, 0x1F1F8], 0xE50D: [0x1F1EB, 0x1F1F7],
    0xE50E: [0x1F1E9, 0x1F1EA], 0xE50F: [0x1F1EE, 0x1F1F9], 0xE510: [0x1F1EC, 0x1F1E7],
    0xE511: [0x1F1EA, 0x1F1F8], 0xE512: [0x1F1F7, 0x1F1FA], 0xE513: [0x1F1E8, 0x1F1F3],
    0xE514: [0x1F1F0, 0x1F1F7],
}


def fail(message):
    sys.exit("make_emoji_table: " + message)


def main():
    if len(sys.argv) != 2:
        fail("usage: make_emoji_table.py path/to/emoji.json")
    rows = []
    for e in json.load(open(sys.argv[1], encoding="utf-8")):
        sb = e.get("softbank")
        if not sb:
            continue
        uni = [int(p, 16) for p in e["unified"].split("-")]
        if 0x20E3 in uni or uni[0] in (0x00A9, 0x00AE, 0x2122):
            continue
        uni = [p for p in uni if p != 0xFE0F]
        rows.append((uni, int(sb, 16), e["short_names"]))
    rows.sort(key=lambda r: r[0])
    names = [(name, uni) for uni, _, short in rows for name in short]
    if len({n for n, _ in names}) != len(names) or ("smile", [0x1F604]) not in names:
        fail("the short names are not unique or lack smile")
    names.sort()
    rows = [(uni, sb) for uni, sb, _ in rows]

    if len(rows) != 456:
        fail(f"{len(rows)} pairs, not 456")
    codes = [sb for _, sb in rows]
    if len(set(codes)) != 456 or len({tuple(u) for u, _ in rows}) != 456:
        fail("a code occurs twice")
    for first, last, gaps, count in BLOCKS:
        want = {c for c in range(first, last + 1) if c not in gaps}
        have = {c for c in codes if first <= c <= last}
        if have != want or len(have) != count:
            fail(f"block U+{first:04X}: {len(have)} codes, differences {sorted(have ^ want)}")
    by_code = {sb: u for u, sb in rows}
    for sb, uni in KNOWN.items():
        if by_code.get(sb) != uni:
            fail(f"U+{sb:04X} pairs with {by_code.get(sb)}, not {uni}")
    singles = [u for u, _ in rows if len(u) == 1]
    flags = [u for u, _ in rows if len(u) == 2]
    if len(singles) != 446 or len(flags) != 10 or sum(1 for u in singles if u[0] <= 0xFFFF) != 69:
        fail("the Unicode sides are not 446 single code points (69 in the BMP) and 10 flags")
    if rows[0] != ([0x2196], 0xE237) or rows[-1] != ([0x1F6C0], 0xE13F):
        fail("first or last pair is not where it belongs")

    def literal(points):
        return '"' + "".join(f"\\u{p:04X}" if p <= 0xFFFF else f"\\U{p:08X}" for p in points) + '"'

    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = os.path.join(root, "calls", "EmojiConvertor+Table.cpp")
    with open(out, "w", encoding="utf-8") as f:
        f.write("// The emoji converter's 456 pairs: the Unicode emoji and the carrier's\n")
        f.write("// private-use code, ordered by the Unicode side (their cheat codes are\n")
        f.write("// widgets/EmojiCheatCodes+Table.cpp). Written by\n")
        f.write("// resources/tools/make_emoji_table.py from emoji-datasource (MIT); do not edit.\n")
        f.write('#include "calls/EmojiConvertor.h"\n\nnamespace qv {\n\n')
        f.write("pf::Value EmojiConvertor::makeEmojiMap() {\n")
        f.write("    static const char* const pairs[][2] = {\n")
        for uni, sb in rows:
            f.write(f"        {{{literal(uni)}, {literal([sb])}}},\n")
        f.write("    };\n")
        f.write("    pf::Value map = pf::Value::array();\n")
        f.write("    for (const auto& pair : pairs) map.addObject(pf::Value::array({pf::Value(pair[0]), pf::Value(pair[1])}));\n")
        f.write("    return map;\n}\n\n}  // namespace qv\n")
    codes_out = os.path.join(root, "widgets", "EmojiCheatCodes+Table.cpp")
    with open(codes_out, "w", encoding="utf-8") as f:
        f.write("// The cheat codes of the emoji converter's 456 emoji, by short name. Written by\n")
        f.write("// resources/tools/make_emoji_table.py from emoji-datasource (MIT); do not edit.\n")
        f.write('#include "widgets/EmojiCheatCodes.h"\n\nnamespace qv {\n\n')
        f.write("const std::vector<std::pair<std::string_view, std::string_view>>& emojiCheatCodes() {\n")
        f.write("    static const std::vector<std::pair<std::string_view, std::string_view>> codes = {\n")
        for name, uni in names:
            f.write(f'        {{"{name}", {literal(uni)}}},\n')
        f.write("    };\n    return codes;\n}\n\n}  // namespace qv\n")
    print(f"make_emoji_table: {len(rows)} pairs written to {os.path.relpath(out, root)}, "
          f"{len(names)} cheat codes to {os.path.relpath(codes_out, root)}")

if __name__ == "__main__":
    main()
