#!/usr/bin/env python3
"""Include direction: every project header a file includes must belong to the
file's own target or to a target that target links, directly or through
others. The map comes from the build (layers.txt, written by
cmake/Layers.cmake at configure time); a file breaking the rule is named
with the line of its include.

    check_includes.py ROOT LAYERS_TXT
"""
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
PRAGMA_ONCE = re.compile(r'^\s*#\s*pragma\s+once\b', re.M)


def main():
    root = Path(sys.argv[1])
    reach = {}
    owners = {}  # file -> the targets that build it or own it
    for line in Path(sys.argv[2]).read_text().splitlines():
        kind, _, rest = line.partition(" ")
        if kind == "target":
            name, _, deps = rest.partition(" : ")
            reach[name] = set(deps.split())
        elif kind == "file":
            path, targets = rest.rsplit(" ", 1)
            owners.setdefault(path, []).extend(targets.split(","))

    faults = []
    for path, targets in sorted(owners.items()):
        if targets == ["-"]:
            faults.append(f"{path}: belongs to no target (no source of any target in its folder or above)")
            continue
        here = Path(path).parent
        text = (root / path).read_text(errors="replace")
        # Included twice, a header must be harmless: each one is guarded.
        if path.endswith(".h") and not PRAGMA_ONCE.search(text):
            faults.append(f"{path}: has no #pragma once")
        includes = []
        for number, line in enumerate(text.splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            name = m.group(1)
            # Includes are written from the root; one beside the file is
            # looked up there too.
            for candidate in (name, str(here / name)):
                if candidate in owners:
                    includes.append((number, name, owners[candidate]))
                    break
        # A file built by several targets must suit each of them.
        for target in dict.fromkeys(targets):
            allowed = reach[target] | {target, "-"}
            for number, name, theirs in includes:
                if not allowed.intersection(theirs):
                    deps = ", ".join(sorted(reach[target])) or "nothing"
                    faults.append(
                        f"{path}:{number}: includes {name} of {' / '.join(theirs)}, "
                        f"which {target} does not depend on (it depends on: {deps})")
    for f in faults:
        print(f"include direction: {f}", file=sys.stderr)
    if faults:
        print("include direction: add the dependency to the target's DEPS in CMake, "
              "or move the code to the layer that may see it", file=sys.stderr)
        return 1
    print(f"include direction: {len(owners)} files follow their targets' dependencies")
    return 0


if __name__ == "__main__":
    sys.exit(main())
