#!/usr/bin/env python3
"""The headers scripts/check.sh compiles alone after a change, on a small
repository: a header moved to another folder and its includers rewritten to
the new path check only the moved header; a change of text besides the move
checks its includers as before.

    affected_headers_test.py ROOT_OF_THE_REPOSITORY
"""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(sys.argv.pop(1)) / "scripts" / "affected_headers.py"

BASE = {
    "a/X.h": "#pragma once\nstruct X {};\n",
    "a/A.h": "#pragma once\nstruct A {};\n",
    "a/Y.h": '#pragma once\n#include "a/X.h"\nstruct Y { X x; };\n',
    "c/Z.h": '#pragma once\n#include "a/Y.h"\nstruct Z { Y y; };\n',
    "c/W.h": '#pragma once\n#include "a/A.h"\n#include "a/X.h"\nstruct W { X x; };\n',
    "d/V.h": "#pragma once\nstruct V {};\n",
}

# X.h moves to b/; Y.h and W.h include it by its new path (W.h's includes
# sorted again).
MOVED = {
    "a/X.h": None,
    "b/X.h": BASE["a/X.h"],
    "a/Y.h": '#pragma once\n#include "b/X.h"\nstruct Y { X x; };\n',
    "c/W.h": '#pragma once\n#include "a/A.h"\n#include "b/X.h"\nstruct W { X x; };\n',
}


def git(root, *args):
    subprocess.run(["git", *args], cwd=root, check=True, capture_output=True)


class AfterAMove(unittest.TestCase):
    def affected(self, change, *options):
        with tempfile.TemporaryDirectory() as root:
            for name, text in BASE.items():
                (Path(root) / name).parent.mkdir(parents=True, exist_ok=True)
                (Path(root) / name).write_text(text)
            git(root, "init", "-q")
            git(root, "add", ".")
            git(root, "-c", "user.name=t", "-c", "user.email=t@t", "commit", "-qm", "base")
            base = subprocess.run(["git", "rev-parse", "HEAD"], cwd=root, capture_output=True, text=True,
                                  check=True).stdout.strip()
            for name, text in change.items():
                path = Path(root) / name
                if text is None:
                    path.unlink()
                    continue
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
            git(root, "add", "-A")
            touched = sorted(change)
            args = [a if a != "BASE" else base for a in options]
            done = subprocess.run([sys.executable, str(SCRIPT), root, *args, *touched], capture_output=True,
                                  text=True, check=True)
            return set(done.stdout.split())

    def test_cases(self):
        cases = [
            ("a move checks the moved header, not those that only include it by its new path",
             MOVED, ["--base", "BASE"], {"b/X.h"}),
            ("without the base, every includer",
             MOVED, [], {"b/X.h", "a/Y.h", "c/Z.h", "c/W.h"}),
            ("a moved header whose text changed checks its includers",
             {**MOVED, "b/X.h": "#pragma once\nstruct X { int n; };\n"}, ["--base", "BASE"],
             {"b/X.h", "a/Y.h", "c/Z.h", "c/W.h"}),
            ("an includer changed besides the new path is checked with its own includers",
             {**MOVED, "a/Y.h": MOVED["a/Y.h"] + "struct Y2 {};\n"}, ["--base", "BASE"],
             {"b/X.h", "a/Y.h", "c/Z.h"}),
            ("an include of another header is a change",
             {**MOVED, "c/W.h": '#pragma once\n#include "b/X.h"\n#include "d/V.h"\nstruct W { X x; };\n'},
             ["--base", "BASE"], {"b/X.h", "c/W.h"}),
        ]
        for name, change, options, want in cases:
            with self.subTest(name):
                self.assertEqual(self.affected(change, *options), want)

    def test_the_files_a_move_left_as_they_were(self):
        self.assertEqual(self.affected(MOVED, "--moved-only", "BASE"), {"a/Y.h", "c/W.h"})


if __name__ == "__main__":
    unittest.main()
