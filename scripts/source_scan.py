"""What the tree checks share: the application's folders, comments blanked
out with their lines kept, and the places a pattern matches in the C++ files
there (scripts/check_actions.py, scripts/check_money.py, scripts/check_lists.py). The platform, the
demo servers and the tests are left out."""
import pathlib
import re
import sys

FOLDERS = ("account", "app", "calls", "careplan", "consult", "core", "home", "knowledge", "orders",
           "registration", "shop", "widgets")

COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)


def blank_comments(text):
    """Comments become blanks of the same length, lines kept."""
    return COMMENT.sub(lambda m: re.sub(r'[^\n]', ' ', m.group(0)), text)


def matches(root, pattern, skip=()):
    """"file:line" of each match of the pattern in the application's C++
    files under root, but those files (relative, POSIX) in skip."""
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            relative = path.relative_to(root).as_posix()
            if relative in skip:
                continue
            text = blank_comments(path.read_text(encoding="utf-8", errors="replace"))
            for m in pattern.finditer(text):
                yield f"{relative}:{text.count(chr(10), 0, m.start()) + 1}"


def root_of(argv, script):
    """The tree named on the command line, or the one holding the script."""
    return pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(script).resolve().parent.parent


def report(hits, why, clean):
    """Each hit with why on the error stream, 1; or clean and 0."""
    for hit in hits:
        print(f"{hit}: {why}", file=sys.stderr)
    if hits:
        return 1
    print(clean)
    return 0
