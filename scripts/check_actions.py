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
import re
import sys

from source_scan import matches, report, root_of

# nullptr as the target, an optional selector, then a lambda capturing this.
PATTERN = re.compile(
    r'\bnullptr\s*,\s*(?:(?:"(?:[^"\\]|\\.)*"|[A-Za-z_]\w*)\s*,\s*)?'
    r'\[\s*(?:[^\]]*\bthis\b[^\]]*|&\s*(?:,[^\]]*)?|=\s*(?:,[^\]]*)?)\]',
    re.S)


def main(argv):
    return report(list(matches(root_of(argv, __file__), PATTERN)),
                  "an action with no target captures its owner; spell it pf::action(*this, selector, function)",
                  "actions: every action of the application names its owner")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
