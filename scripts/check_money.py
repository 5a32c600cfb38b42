#!/usr/bin/env python3
"""Yuan become fen in one place, core/MoneyText (fenFromYuan), which reads
an amount exactly and refuses one out of range; a screen that rounds a
floating amount into fen itself (llround, lround, a doubleValue() times 100)
can wrap an unreadable figure into a number beside a money button. This
check names each such line with its file.

    scripts/check_money.py [ROOT]

ROOT defaults to the tree holding this script. The platform, the demo
servers and the tests are left out: they are no screens.
"""
import re
import sys

from source_scan import matches, report, root_of

# The one conversion.
ALLOWED = {"core/MoneyText.cpp"}

# A rounding whose argument holds a hundred or a money word, or a floating
# amount times a hundred.
MONEY = r'(?:\*\s*100(?:\.0*)?\b|\b100(?:\.0*)?\s*\*|(?i:fen|yuan|price|amount|cost|fee|total))'
PATTERN = re.compile(r'\bl?lround\s*\([^;]*?' + MONEY + r'|\bdoubleValue\s*\(\s*\)\s*\*\s*100\b')


def main(argv):
    return report(list(matches(root_of(argv, __file__), PATTERN, ALLOWED)),
                  "an amount rounded into fen by hand; read it with fenFromYuan and sum it with addFen and "
                  "timesFen (core/MoneyText.h)", "money: every amount is read into fen by core/MoneyText")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
