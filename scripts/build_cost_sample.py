#!/usr/bin/env python3
"""The build's cost estimated from a fixed sample of its units, without a
second build: the units whose path hashes to 0 modulo EVERY are compiled
again from the build's compile_commands.json (ccache is not in those
commands), their CPU time (user + system) is summed, and the mean per unit
is scaled to every unit of the build. Links are not counted, so the figure is
a little below what scripts/build-cost.sh measures for a whole clean build.
The precompiled headers the units use must be there (a built build folder).

    build_cost_sample.py BUILD_DIR LINES JOBS EVERY
"""
import json
import os
import resource
import shlex
import subprocess
import sys
import tempfile
import zlib
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path


def main():
    build = Path(sys.argv[1])
    lines, jobs, every = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    units = [e for e in json.loads((build / "compile_commands.json").read_text())
             if "/header-check/" not in e["file"]]
    sample = [e for e in units if zlib.crc32(os.path.relpath(e["file"], build).encode()) % every == 0]
    if not sample:
        print("build cost: no unit in the sample")
        return 1
    out = tempfile.mkdtemp(prefix="qelvora-cost-sample.")

    def compile_one(i_entry):
        i, entry = i_entry
        args = shlex.split(entry["command"])
        kept, skip = [], False
        for a in args:
            if skip:
                skip = False
            elif a in ("-o", "-MT", "-MF"):
                skip = True
            elif a != "-MD":
                kept.append(a)
        kept += ["-o", f"{out}/{i}.out"]
        return subprocess.run(kept, cwd=entry["directory"], capture_output=True).returncode

    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    with ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        failed = sum(1 for code in pool.map(compile_one, enumerate(sample)) if code != 0)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(["rm", "-rf", out])
    if failed:
        print(f"build cost: {failed} of the sampled units did not compile")
        return 1
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    total = cpu / len(sample) * len(units)
    print(f"build cost: {total * 1000 / lines:.1f} CPU-s per 1,000 lines of C++ "
          f"(compiles only; {len(sample)} of {len(units)} units compiled again, {cpu:.0f} CPU-s, "
          f"scaled to {total:.0f} CPU-s for {lines} lines)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
