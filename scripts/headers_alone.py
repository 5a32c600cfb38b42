#!/usr/bin/env python3
"""Compiles headers alone, each in the unit cmake/Layers.cmake generated for
it (the header included twice) with the flags, definitions and include
folders of the target it belongs to, as compile_commands.json has them,
checking syntax only with clang: clang loads a precompiled header lazily, as
it needs each declaration, where GCC reads all of it for every unit.

A unit costs mostly the headers its header includes, the same few for many
(the UI kit's, the core's): so a header whose includes open with a project
header is checked after a precompiled header of the standard headers and
that first include, or that include's own first include, and so on down: the
nearest one that enough headers share. Only includes (and comments) come
before the first project include of each header of that chain, so the header
is compiled as it is alone: what it includes first is compiled first, with
nothing before it but the standard headers that every unit of the check
gets, and the rest of each header of the chain follows. A first include that
does not compile makes its precompiled header fail: that include's own unit
names the fault, and the headers behind it are reported unchecked.

The units and precompiled headers are a ninja file of their own
(BUILD_DIR/header-check/check.ninja, its log beside it): ninja checks again
only what changed. A clone that has not checked a unit yet takes its
result from the machine's record of passed checks (PassedChecks: the same
unit, flags and compiler, every file it read the same), in any folder; and
every compile goes through ccache where the machine has it.

    headers_alone.py BUILD_DIR JOBS [--all | HEADER...]
"""
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
from collections import Counter
from pathlib import Path

MARKER = "/header-check/"
INCLUDE = re.compile(r'^\s*#\s*include\s+([<"])([^>"]+)[>"]')
# An include shared by fewer headers costs more to precompile than it saves.
SHARED = 3
# What GCC takes and clang does not, or what only GCC's precompiled header needs.
GCC_ONLY = {"-Wno-subobject-linkage", "-Winvalid-pch"}


def first_include(path):
    """The first project include of a header, when only includes, comments
    and #pragma once come before it; else None."""
    in_comment = False
    for line in path.read_text(errors="replace").splitlines():
        s = line.strip()
        if in_comment:
            if "*/" in s:
                in_comment = False
                s = s.split("*/", 1)[1].strip()
            else:
                continue
        if s.startswith("/*"):
            if "*/" not in s:
                in_comment = True
            continue
        if not s or s.startswith("//") or re.fullmatch(r"#\s*pragma\s+once", s):
            continue
        m = INCLUDE.match(s)
        if not m:
            return None
        if m.group(1) == '"':
            return m.group(2)
    return None


def clang_flags(command):
    """The unit's flags for clang, without its source, object and GCC's
    precompiled header, and that header's path (None without one)."""
    args = shlex.split(command)[1:]
    flags = []
    pch = None
    i = 0
    while i < len(args):
        a = args[i]
        if a in ("-o", "-MT", "-MF"):
            i += 2
            continue
        if a == "-include" and args[i + 1].endswith("cmake_pch.hxx"):
            pch = args[i + 1]
            i += 2
            continue
        if a in ("-c", "-MD", "-fsyntax-only") or a in GCC_ONLY or a.endswith(".cpp"):
            i += 1
            continue
        flags.append(a)
        i += 1
    return flags, pch


def ccache_launcher():
    """The prefix that runs a compile through ccache ("" without it), with
    the sloppiness that lets it take precompiled headers."""
    ccache = shutil.which("ccache")
    if not ccache:
        return ""
    return f"env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime {ccache} "


class PassedChecks:
    """The units that compiled alone on this machine, in any clone: for each
    unit (its header, first include, flags with the tree's folder left out,
    and the compiler), the files it read last times it passed and what each
    held. A unit whose every file holds the same now passes again without a
    compile. Kept in QV_HEADER_CHECKS, else ~/.cache/qelvora/headers-alone;
    only a run in which every unit passed is recorded."""

    KEPT = 4  # file sets kept per unit

    def __init__(self, root, build, compiler):
        self.root = str(root)
        self.build = build
        where = os.environ.get("QV_HEADER_CHECKS") or Path.home() / ".cache" / "qelvora" / "headers-alone"
        self.folder = Path(where)
        version = subprocess.run([compiler, "--version"], capture_output=True, text=True).stdout
        self.compiler = version
        self.held = {}

    def key(self, header, first, flags):
        text = json.dumps([self.compiler, header, first, [f.replace(self.root, "<root>") for f in flags]])
        return hashlib.sha256(text.encode()).hexdigest()

    def name(self, path):
        """A file read, as the record names it: inside the tree, from its root."""
        full = os.path.normpath(os.path.join(self.build, path))
        return "<root>" + full[len(self.root):] if full.startswith(self.root + "/") else full

    def holds(self, name):
        if name not in self.held:
            path = self.root + name[len("<root>"):] if name.startswith("<root>") else name
            try:
                # A file the check writes names the tree's folder: left out.
                data = Path(path).read_bytes().replace(self.root.encode(), b"<root>")
                self.held[name] = hashlib.sha256(data).hexdigest()
            except OSError:
                self.held[name] = None
        return self.held[name]

    def passed(self, key):
        try:
            sets = json.loads((self.folder / f"{key}.json").read_text())
        except (OSError, ValueError):
            return False
        return any(all(self.holds(n) == h for n, h in files.items()) for files in sets)

    def record(self, key, read):
        files = {self.name(p): None for p in read if not p.endswith(".pch")}
        for n in files:
            files[n] = self.holds(n)
        if not files or None in files.values():
            return
        path = self.folder / f"{key}.json"
        try:
            sets = json.loads(path.read_text())
        except (OSError, ValueError):
            sets = []
        sets = [files] + [s for s in sets if s != files][: self.KEPT - 1]
        try:
            self.folder.mkdir(parents=True, exist_ok=True)
            temporary = path.with_suffix(f".{os.getpid()}.tmp")
            temporary.write_text(json.dumps(sets))
            os.replace(temporary, path)
        except OSError:
            pass


def files_read(build, ninja_file, stamps):
    """What each stamp's unit read, as ninja's log of dependencies has it."""
    run = subprocess.run(["ninja", "-f", str(ninja_file), "-t", "deps", *stamps], cwd=build,
                         capture_output=True, text=True)
    read = {}
    current = None
    for line in run.stdout.splitlines():
        if line and not line[0].isspace():
            target, _, state = line.partition(":")
            current = read.setdefault(target, []) if state.rstrip().endswith("(VALID)") else None
        elif line.strip() and current is not None:
            current.append(line.strip())
    return read


def write_if_changed(path, text):
    if not path.exists() or path.read_text() != text:
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


def main():
    build = Path(sys.argv[1]).resolve()
    jobs = int(sys.argv[2])
    wanted = sys.argv[3:]
    every = wanted == ["--all"]
    clang = shutil.which("clang++")
    if not clang:
        print("headers alone: clang++ is missing (scripts/setup.sh installs it)", file=sys.stderr)
        return 1
    root = Path(__file__).resolve().parent.parent
    launcher = ccache_launcher()
    units = {}
    for entry in json.loads((build / "compile_commands.json").read_text()):
        if MARKER in entry["file"]:
            header = entry["file"].split(MARKER, 1)[1].removesuffix(".cpp")
            units[header] = entry
    todo = sorted(units) if every else [h for h in wanted if h in units]
    if not todo:
        return 0

    # Group the units by their flags and first include, all of them: a unit
    # is compiled the same whichever others are checked with it.
    firsts = {}

    def chain(header):
        """The header's first include, that header's first include, and so on."""
        out = []
        seen = {header}
        while True:
            if header not in firsts:
                path = root / header
                firsts[header] = first_include(path) if path.exists() else None
            header = firsts[header]
            if not header or header in seen:
                return out
            seen.add(header)
            out.append(header)

    plans = {}
    for header, entry in units.items():
        flags, std = clang_flags(entry["command"])
        plans[header] = (flags, std, chain(header))
    shared = Counter((tuple(f), s, k) for f, s, c in plans.values() for k in c)

    out = build / "header-check"
    lines = [
        "# Written by scripts/headers_alone.py: the headers-alone check.",
        f"builddir = {out}",
        "rule pch",
        # Templates the precompiled header uses are instantiated in it, once,
        # not at the end of every unit that loads it (most of a unit's time).
        f"  command = {launcher}{clang} $flags -Xclang -fno-pch-timestamp -fpch-instantiate-templates"
        " -x c++-header $in -o $out -MD -MF $out.d",
        "  depfile = $out.d",
        "  deps = gcc",
        "  description = precompiling $in",
        "rule unit",
        f"  command = {launcher}{clang} $flags $pch -fsyntax-only $in -MD -MF $out.d -MT $out && : > $out",
        "  depfile = $out.d",
        "  deps = gcc",
        "  description = alone: $header",
    ]
    pchs = {}
    behind = {}
    targets = []
    keys = {}
    passed_before = 0
    passed = PassedChecks(root, build, clang)

    def pch_for(flags, std, first):
        key = (tuple(flags), std, first)
        if key in pchs:
            return pchs[key]
        text = "".join(f'#include "{h}"\n' for h in (std, first) if h)
        if not text:
            pchs[key] = None
            return None
        # Named alike in every clone (the record of passed checks names it).
        name = hashlib.sha1(repr(key).replace(str(root), "<root>").encode()).hexdigest()[:16]
        src = out / "pch" / f"{name}.hxx"
        write_if_changed(src, text)
        target = out / "pch" / f"{name}.pch"
        lines.extend([f"build {target}: pch {src}", f"  flags = {shlex.join(flags)}"])
        pchs[key] = target
        return target

    for header in todo:
        flags, std, firsts_of = plans[header]
        # The nearest include of the chain that enough headers share: what
        # the header includes first is compiled first either way.
        first = next((k for k in firsts_of if shared[(tuple(flags), std, k)] >= SHARED), None)
        pch = pch_for(flags, std, first)
        if pch and first:
            behind.setdefault(str(pch), (first, []))[1].append(header)
        stamp = out / f"{header}.ok"
        lines.append(f"build {stamp}: unit {units[header]['file']}" + (f" | {pch}" if pch else ""))
        lines.append(f"  flags = {shlex.join(flags)}")
        lines.append(f"  header = {header}")
        if pch:
            lines.append(f"  pch = -include-pch {pch}")
        key = passed.key(header, first, flags)
        if passed.passed(key):
            passed_before += 1
            continue
        keys[str(stamp)] = key
        targets.append(str(stamp))
    ninja_file = out / "check.ninja"
    write_if_changed(ninja_file, "\n".join(lines) + "\n")

    run = subprocess.run(["ninja", "-f", str(ninja_file), "-k", "0", "-j", str(max(1, jobs)), *targets],
                         cwd=build, capture_output=True, text=True) if targets else None
    if run is None or run.returncode == 0:
        for stamp, read in files_read(build, ninja_file, targets).items() if targets else ():
            if stamp in keys:
                passed.record(keys[stamp], read)
        what = "headers compile" if every else "headers (the changed ones and those that include one) compile"
        earlier = f" ({passed_before} as they passed before on this machine)" if passed_before else ""
        print(f"headers alone: {len(todo)} {what} on their own{earlier}")
        return 0
    log = run.stdout + run.stderr
    failed = re.findall(r"^FAILED: (\S+)", log, re.M)
    if not failed:
        sys.stderr.write(log[-4000:])
        print("headers alone: the check could not run", file=sys.stderr)
        return 1
    shown = [line for line in log.splitlines() if not re.match(r"^\[\d+/\d+\] ", line)]
    sys.stderr.write("\n".join(shown[:150]) + "\n")
    prefix = f"{out}/"
    for target in failed:
        if target.endswith(".pch"):
            first, headers = behind.get(target, ("?", []))
            print(f"headers alone: {first} does not compile as the first include of {len(headers)} headers, "
                  "which were not checked", file=sys.stderr)
        else:
            print(f"headers alone: {target.removeprefix(prefix).removesuffix('.ok')} does not compile on its own",
                  file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
