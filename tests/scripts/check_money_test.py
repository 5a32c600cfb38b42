#!/usr/bin/env python3
"""scripts/check_money.py refuses an amount rounded into fen outside
core/MoneyText, lets the reading through core pass, and finds none in the
tree."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "scripts" / "check_money.py"

REFUSED = {
    "llround of a price": 'total += std::llround(price.doubleValue() * line["buyAmount"].doubleValue());',
    "lround": 'long fen = lround(yuan * 100);',
    "yuan times a hundred": 'Fen fen = static_cast<Fen>(v["price"].doubleValue() * 100);',
}

ALLOWED = {
    "the reader": 'std::optional<Fen> fen = fenFromYuan(v["price"]);',
    "a checked sum": 'total = addFen(total, timesFen(fenFromYuan(line["price"]), count));',
    "a percentage": 'status = pf::format("%.0f%%", fraction * 100);',
    "a comment": '// total += std::llround(price * 100);',
}


def run(folder, text, name="Screen.cpp"):
    with tempfile.TemporaryDirectory() as root:
        path = pathlib.Path(root) / folder / name
        path.parent.mkdir(parents=True)
        path.write_text("void Screen::total() {\n" + text + "\n}\n", encoding="utf-8")
        return subprocess.run([sys.executable, str(SCRIPT), root], capture_output=True, text=True)


class CheckMoneyTest(unittest.TestCase):
    def test_refuses_an_amount_rounded_by_hand(self):
        for name, text in REFUSED.items():
            with self.subTest(name):
                result = run("shop", text)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn("shop/Screen.cpp:2:", result.stderr)

    def test_lets_the_reading_through_core_pass(self):
        for name, text in ALLOWED.items():
            with self.subTest(name):
                self.assertEqual(run("orders", text).returncode, 0, name)

    def test_leaves_the_conversion_itself_the_platform_and_the_tests_alone(self):
        text = REFUSED["lround"]
        self.assertEqual(run("core", text, "MoneyText.cpp").returncode, 0)
        for folder in ("platform/foundation", "peers", "tests/shop"):
            with self.subTest(folder):
                self.assertEqual(run(folder, text).returncode, 0)

    def test_the_tree_reads_every_amount_through_core(self):
        result = subprocess.run([sys.executable, str(SCRIPT), str(ROOT)], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
