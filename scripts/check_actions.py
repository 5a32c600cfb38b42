#!/usr/bin/env python3
"""Target-action in the application's code has one spelling, pf::action
(platform/ui/TargetAction.h): the owner is the target and the function holds
it weakly. An action with no target (nullptr) whose function captures `this`
(or everything, [&] or [=]) keeps running after its owner has gone; this
check names each one with its file and line.

    scripts/check_actions.py [ROOT]

ROOT defaults to the tree holding this script. The platform and the tests
are left out: the stand-ins and their tests wire actions by hand.
"""
import pathlib
import re
import sys

FOLDERS = ("account", "app", "calls", "careplan", "consult", "core", "home", "knowledge", "orders",
           "registration", "shop", "widgets")

# nullptr as the target, an optional selector, then a lambda capturing this.
PATTERN = re.compile(
    r'\bnullptr\s*,\s*(?:(?:"(?:[^"\\]|\\.)*"|[A-Za-z_]\w*)\s*,\s*)?'
    r'\[\s*(?:[^\]]*\bthis\b[^\]]*|&\s*(?:,[^\]]*)?|=\s*(?:,[^\]]*)?)\]',
    re.S)
COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)


def blank_comments(text):
    """Comments become blanks of the same length, lines kept."""
    return COMMENT.sub(lambda m: re.sub(r'[^\n]', ' ', m.group(0)), text)


def findings(root):
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            text = blank_comments(path.read_text(encoding="utf-8", errors="replace"))
            for m in PATTERN.finditer(text):
                line = text.count("\n", 0, m.start()) + 1
                yield f"{path.relative_to(root)}:{line}"


def main(argv):
    root = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    hits = list(findings(root))
    for hit in hits:
        print(f"{hit}: an action with no target captures its owner; "
              "spell it pf::action(*this, selector, function)", file=sys.stderr)
    if hits:
        return 1
    print("actions: every action of the application names its owner")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
