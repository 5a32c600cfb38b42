#!/usr/bin/env python3
"""scripts/check_lists.py refuses a screen that takes a list's page out of
an answer itself, lets the reading through core pass, and finds none in the
tree."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "scripts" / "check_lists.py"

REFUSED = 'for (const auto& row : answer["data"]["pageData"].arrayValue()) rows_.addObject(row);'
ALLOWED = {
    "the reader": 'std::optional<Value> rows = readListAnswer(answer, kRowShape);',
    "a comment": '// the rows of answer["data"]["pageData"]',
}


def run(folder, text, name="Screen.cpp"):
    with tempfile.TemporaryDirectory() as root:
        path = pathlib.Path(root) / folder / name
        path.parent.mkdir(parents=True)
        path.write_text("void Screen::answer() {\n" + text + "\n}\n", encoding="utf-8")
        return subprocess.run([sys.executable, str(SCRIPT), root], capture_output=True, text=True)


class CheckListsTest(unittest.TestCase):
    def test_refuses_a_page_read_beside_the_kit(self):
        result = run("orders", REFUSED)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("orders/Screen.cpp:2:", result.stderr)

    def test_lets_the_reading_through_core_pass(self):
        for name, text in ALLOWED.items():
            with self.subTest(name):
                self.assertEqual(run("orders", text).returncode, 0, name)

    def test_leaves_the_kit_the_platform_and_the_tests_alone(self):
        self.assertEqual(run("core", REFUSED, "ListAnswer.cpp").returncode, 0)
        for folder in ("platform/foundation", "peers", "tests/orders"):
            with self.subTest(folder):
                self.assertEqual(run(folder, REFUSED).returncode, 0)

    def test_the_tree_reads_its_lists_through_core(self):
        result = subprocess.run([sys.executable, str(SCRIPT), str(ROOT)], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
