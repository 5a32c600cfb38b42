#!/usr/bin/env python3
"""scripts/check_actions.py refuses an action with no target whose function
captures its owner, and lets the spellings that name the owner pass."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_actions.py"

REFUSED = {
    "a control": 'b->addTarget(\n    nullptr, "tap:", [this](const auto&) { tap(); }, events);',
    "a recogniser": 'auto g = std::make_shared<pf::UITapGestureRecognizer>(nullptr, "tap", [this](auto&) {});',
    "this among captures": 'b->addTarget(nullptr, "cell:", [row, this](auto&) { cell(row); }, events);',
    "everything by reference": 'b->addTarget(nullptr, "tap", [&](auto&) { tap(); }, events);',
    "everything by copy": 'b->addTarget(nullptr, "tap", [=](auto&) { tap(); }, events);',
    "a bar item helper": 'item = barItem("提交", "submitData", nullptr, [this](const auto&) { submit(); });',
    "a selector by name": 'b->addTarget(nullptr, selector, [this](auto&) { run(); }, events);',
}

ALLOWED = {
    "pf::action": 'b->addTarget(pf::action(*this, "tap:", [this] { tap(); }), events);',
    "a method": 'b->addTarget(pf::action(*this, "tap:", &Screen::tap), events);',
    "no capture of the owner": 'b->addTarget(nullptr, "count", [&count](auto&) { ++count; }, events);',
    "a weak capture": 'b->addTarget(nullptr, "tap", [weak](auto&) { if (auto s = weak.lock()) s->tap(); }, events);',
    "a comment": '// b->addTarget(nullptr, "tap", [this](auto&) { tap(); }, events);',
}


def run(folder, text):
    with tempfile.TemporaryDirectory() as root:
        path = pathlib.Path(root) / folder / "Screen.cpp"
        path.parent.mkdir(parents=True)
        path.write_text("void Screen::viewDidLoad() {\n" + text + "\n}\n", encoding="utf-8")
        return subprocess.run([sys.executable, str(SCRIPT), root], capture_output=True, text=True)


class CheckActionsTest(unittest.TestCase):
    def test_refuses_a_target_less_action_capturing_its_owner(self):
        for name, text in REFUSED.items():
            with self.subTest(name):
                result = run("home", text)
                self.assertEqual(result.returncode, 1, result.stdout)
                line = 2 + text[: text.index("nullptr")].count("\n")
                self.assertIn(f"home/Screen.cpp:{line}:", result.stderr)

    def test_lets_the_owner_named_spellings_pass(self):
        for name, text in ALLOWED.items():
            with self.subTest(name):
                result = run("shop", text)
                self.assertEqual(result.returncode, 0, result.stderr)

    def test_leaves_the_platform_and_the_tests_alone(self):
        text = REFUSED["a control"]
        for folder in ("platform/ui", "tests/home"):
            with self.subTest(folder):
                self.assertEqual(run(folder, text).returncode, 0)


if __name__ == "__main__":
    unittest.main()
