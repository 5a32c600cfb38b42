#!/usr/bin/env python3
"""Names the headers whose compile alone a change can affect: each changed
header and every header that includes one, directly or through others.
Includes are read from the text (#include "dir/file.h", from the root), so
no build is needed. scripts/check.sh compiles only these alone, unless the
change touches what every unit is compiled with (then it checks them all).
With a build folder, names each one's unit of the check instead (an object,
a target of the folder's build.ninja): the header's own source when that is
a unit of its own and includes it first, as every source does (its compile,
which the build needs anyway, proves the header compiles alone with the same
flags; not so in a unity build, whose sources are compiled in batches),
otherwise the header's own unit of qv_header_check. --all names every
header's.

--flags-since BASE_BUILD (a build folder configured from the base's tree)
adds each header whose unit of the check is compiled otherwise than there:
other flags, definitions or include folders, or other standard headers
precompiled for its target.

--base REV (the revision the change is counted from) leaves out what a move
of files cannot have changed: a file whose only change is its includes of
moved files, written with their new paths, compiles as it did, and so does
every header that includes it; a moved file whose text changed only so is
checked itself (its unit is new) but adds none of its includers. A move of
headers that many files include then checks the moved headers, not the
whole tree. --moved-only REV prints the changed files left out so, one a
line, for the other checks of changed headers.

    affected_headers.py ROOT [--objects BUILD_DIR] [--flags-since BASE_BUILD] [--base REV]
                        [--all | CHANGED_FILE...]
    affected_headers.py ROOT --moved-only REV CHANGED_FILE...
"""
import json
import re
import shlex
import subprocess
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
INCLUDE_LINE = re.compile(r'^#include "([^"]+)"', re.M)


def main():
    root = Path(sys.argv[1])
    args = sys.argv[2:]
    options = {}
    while args[:1] in (["--objects"], ["--flags-since"], ["--base"], ["--moved-only"]):
        options[args[0]] = args[1]
        args = args[2:]
    build = Path(options["--objects"]) if "--objects" in options else None
    base_build = Path(options["--flags-since"]) if "--flags-since" in options else None
    if "--moved-only" in options:
        rewritten, _ = moves(root, options["--moved-only"], args)
        for f in sorted(rewritten):
            print(f)
        return
    rewritten, moved = set(), set()
    if "--base" in options:
        rewritten, moved = moves(root, options["--base"], args[1:] if args[:1] == ["--all"] else args)
    every = args[:1] == ["--all"]
    changed = set(args[1:] if every else args) - rewritten
    headers = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard", "--", "*.h"],
                             cwd=root, capture_output=True, text=True, check=True).stdout.split()
    users = {}
    for h in headers:
        try:
            text = (root / h).read_text(errors="replace")
        except FileNotFoundError:
            continue
        for inc in INCLUDE.findall(text):
            users.setdefault(inc, set()).add(h)
    affected = set()
    todo = list(headers) if every else [f for f in changed if f.endswith(".h")]
    while todo:
        h = todo.pop()
        if h in affected:
            continue
        affected.add(h)
        if h not in moved:
            todo.extend(users.get(h, ()))
    if base_build is not None:
        affected |= compiled_otherwise(root, build, base_build)
    affected = sorted(h for h in affected if (root / h).exists())
    if build is None:
        for h in affected:
            print(h)
        return
    objects = {}
    sources = {}
    marker = "/header-check/"
    prefix = str(root.resolve()) + "/"
    for entry in json.loads((build / "compile_commands.json").read_text()):
        command = shlex.split(entry["command"])
        obj = command[command.index("-o") + 1]
        if marker in entry["file"]:
            objects[entry["file"].split(marker, 1)[1].removesuffix(".cpp")] = obj
        elif entry["file"].startswith(prefix):
            sources.setdefault(entry["file"][len(prefix):], obj)
    for h in affected:
        source = h.removesuffix(".h") + ".cpp"
        if source in sources and first_include(root / source) == h:
            objects[h] = sources[source]
    # A header that no target owns has no unit: scripts/check_includes.py names it.
    for h in affected:
        if h in objects:
            print(objects[h])


def git(root, *args):
    return subprocess.run(["git", *args], cwd=root, capture_output=True, text=True, check=True).stdout


def moves(root, base, files):
    """Of FILES changed since BASE: those whose only change is an include of
    a moved file by its new path (a move of their own aside); and, of those,
    the moved ones."""
    renamed = {}
    for line in git(root, "diff", "-M", "--name-status", "--diff-filter=R", base).splitlines():
        status, old, new = line.split("\t")
        renamed[new] = old
    new_path = {old: new for new, old in renamed.items()}

    def rewritten(m):
        return f'#include "{new_path.get(m.group(1), m.group(1))}"'

    same, moved = set(), set()
    for f in files:
        if not f.endswith((".h", ".cpp")) or not (root / f).exists():
            continue
        try:
            before = git(root, "show", f"{base}:{renamed.get(f, f)}")
        except subprocess.CalledProcessError:
            continue  # new since the base
        now = (root / f).read_text(errors="replace")
        if now != before and include_blocks_sorted(INCLUDE_LINE.sub(rewritten, before)) == include_blocks_sorted(now):
            same.add(f)
        if f in renamed and (now == before or f in same):
            same.add(f)
            moved.add(f)
    return same - moved, moved


def include_blocks_sorted(text):
    """The text with each run of include lines in sorted order: a new path
    may sort elsewhere in its group, and a header that compiles alone does
    not depend on the order of its includes."""
    lines, run = [], []
    for line in text.split("\n"):
        if INCLUDE_LINE.match(line):
            run.append(line)
            continue
        lines += sorted(run) + [line]
        run = []
    return "\n".join(lines + sorted(run))


def check_units(build, tree):
    """Each header's unit of the check in a build folder: its command with
    the tree's own path made neutral, and the text of the standard headers
    it gets precompiled."""
    marker = "/header-check/"
    units = {}
    for entry in json.loads((build / "compile_commands.json").read_text()):
        if marker not in entry["file"]:
            continue
        command = shlex.split(entry["command"])
        pch = ""
        for i, a in enumerate(command[:-1]):
            if a == "-include" and command[i + 1].endswith("cmake_pch.hxx"):
                pch = Path(command[i + 1]).read_text(errors="replace")
        units[entry["file"].split(marker, 1)[1].removesuffix(".cpp")] = (
            entry["command"].replace(str(build), "@BUILD").replace(tree, "@ROOT"), pch)
    return units


def compiled_otherwise(root, build, base_build):
    root = str(root.resolve())
    now = check_units(build.resolve(), root)
    then = check_units(base_build.resolve(), str(base_build.resolve().parent.parent))
    return {h for h, unit in now.items() if h in then and then[h] != unit}


def first_include(path):
    m = INCLUDE.search(path.read_text(errors="replace"))
    return m.group(1) if m else None


if __name__ == "__main__":
    main()
