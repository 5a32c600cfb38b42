#!/usr/bin/env python3
"""The include-direction check of scripts/check.sh on a small tree: two
subsystems on one floor above the core, one of which includes the other's
header, as the build's layers.txt would describe them.

    check_includes_test.py ROOT_OF_THE_REPOSITORY
"""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECK = Path(sys.argv.pop(1)) / "scripts" / "check_includes.py"

LAYERS = """target qv_core : 
target qv_widgets : qv_core
target qv_home : qv_core qv_widgets
target qv_shop : qv_core qv_widgets
file core/Look.cpp qv_core
file core/Look.h qv_core
file widgets/Grid.cpp qv_widgets
file widgets/Grid.h qv_widgets
file home/Search.cpp qv_home
file home/Search.h qv_home
file shop/Cart.cpp qv_shop
file shop/Cart.h qv_shop
"""


class SidewaysIncludes(unittest.TestCase):
    def run_check(self, cart_includes):
        with tempfile.TemporaryDirectory() as root:
            files = {
                "core/Look.h": "", "core/Look.cpp": '#include "core/Look.h"\n',
                "widgets/Grid.h": '#include "core/Look.h"\n', "widgets/Grid.cpp": '#include "widgets/Grid.h"\n',
                "home/Search.h": "", "home/Search.cpp": '#include "home/Search.h"\n#include "widgets/Grid.h"\n',
                "shop/Cart.h": "",
                "shop/Cart.cpp": '#include "shop/Cart.h"\n' + "".join(f'#include "{h}"\n' for h in cart_includes),
            }
            for name, text in files.items():
                path = Path(root) / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(("#pragma once\n" if name.endswith(".h") else "") + text)
            (Path(root) / "layers.txt").write_text(LAYERS)
            return subprocess.run([sys.executable, str(CHECK), root, str(Path(root) / "layers.txt")],
                                  capture_output=True, text=True)

    def test_the_floor_below_is_allowed(self):
        done = self.run_check(["core/Look.h", "widgets/Grid.h"])
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_a_header_of_another_subsystem_is_refused_by_file_and_line(self):
        done = self.run_check(["core/Look.h", "home/Search.h"])
        self.assertEqual(done.returncode, 1)
        self.assertIn("shop/Cart.cpp:3: includes home/Search.h of qv_home, which qv_shop does not depend on",
                      done.stderr)
        # Only the sideways include is named.
        self.assertEqual(done.stderr.count("includes "), 1, done.stderr)


if __name__ == "__main__":
    unittest.main()
