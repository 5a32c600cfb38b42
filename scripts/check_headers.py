#!/usr/bin/env python3
"""Compiles the given headers alone, each in the translation unit that
cmake/Layers.cmake generated for it, without the precompiled standard
headers that qv_header_check uses: a header that uses std::vector without
including <vector> fails here. scripts/check.sh passes the headers changed on
the branch. With ccache on the machine, each goes through it.

    check_headers.py BUILD_DIR JOBS HEADER...
"""
import json
import shlex
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path


def strict_command(entry):
    """The unit's own command, checking syntax only, without the PCH."""
    args = shlex.split(entry["command"])
    out = []
    skip = False
    for i, a in enumerate(args):
        if skip:
            skip = False
            continue
        if a in ("-o", "-MT", "-MF") or (a == "-include" and args[i + 1].endswith("cmake_pch.hxx")):
            skip = True
        elif a not in ("-c", "-MD", "-Winvalid-pch"):
            out.append(a)
    return out + ["-fsyntax-only"]


def main():
    build = Path(sys.argv[1])
    jobs = int(sys.argv[2])
    headers = sys.argv[3:]
    units = {}
    for entry in json.loads((build / "compile_commands.json").read_text()):
        name = entry["file"]
        marker = "/header-check/"
        if marker in name:
            units[name.split(marker, 1)[1].removesuffix(".cpp")] = entry
    todo = [h for h in headers if h in units]
    launcher = [c for c in [shutil.which("ccache")] if c]

    def check(header):
        entry = units[header]
        run = subprocess.run(launcher + strict_command(entry), cwd=entry["directory"], capture_output=True, text=True)
        return header, run.returncode, run.stderr

    failed = 0
    with ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        for header, code, errors in pool.map(check, todo):
            if code != 0:
                failed += 1
                sys.stderr.write("\n".join(errors.splitlines()[:40]) + "\n")
                print(f"headers alone: {header} does not compile on its own "
                      "(checked with no header precompiled)", file=sys.stderr)
    if not failed and todo:
        print(f"headers alone: {len(todo)} changed headers compile on their own with no header precompiled")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
