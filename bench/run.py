#!/usr/bin/env python3
"""Times every benchmark of this folder with ovarn-min, Lua 5.4 and Python 3.

Usage: run.py OVARN_MIN [--runs N] [--markdown] [NAME ...]

Each benchmark NAME has NAME.ovn, NAME.lua and NAME.py beside this file,
which print the same result. Every program is run N times (3 by default);
the table shows the best wall-clock time of each, the ratios of ovarn-min to
the other two, and the peak resident memory of ovarn-min (the largest of its
runs). A language whose interpreter is missing is skipped with a note; a
program whose output differs from ovarn-min's, or that fails, gets a warning.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def gnu_time():
    """The path of GNU time when it is installed, else None."""
    path = shutil.which("time") or "/usr/bin/time"
    if not os.access(path, os.X_OK):
        return None
    try:
        probe = subprocess.run([path, "-f", "%M", "true"], capture_output=True, timeout=10)
    except (OSError, subprocess.SubprocessError):
        return None
    lines = probe.stderr.decode(errors="replace").split()
    return path if probe.returncode == 0 and lines and lines[-1].isdigit() else None


# The peak RSS of a child forked from this Python process starts at this
# process's own size (the kernel keeps the high-water mark across exec), so
# the runs go through GNU time, a small C program, when it is there.
TIME = None


def run_once(argv):
    """Runs argv once; returns (seconds, peak RSS in KiB, exit status, stdout, stderr)."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err, \
            tempfile.NamedTemporaryFile(mode="r") as rss_file:
        full = [TIME, "-f", "%M", "-o", rss_file.name] + argv if TIME else argv
        start = time.perf_counter()
        proc = subprocess.Popen(full, stdin=subprocess.DEVNULL, stdout=out, stderr=err, cwd=HERE)
        _, status, usage = os.wait4(proc.pid, 0)
        seconds = time.perf_counter() - start
        proc.returncode = os.waitstatus_to_exitcode(status)
        rss = usage.ru_maxrss  # KiB on Linux
        if TIME:
            words = rss_file.read().split()
            if words and words[-1].isdigit():
                rss = int(words[-1])
        out.seek(0)
        err.seek(0)
        return seconds, rss, proc.returncode, out.read(), err.read()


def measure(argv, runs):
    """Best time, largest peak RSS, and the output of the first run."""
    best = None
    peak = 0
    first = None
    for _ in range(runs):
        seconds, rss, code, out, err = run_once(argv)
        if first is None:
            first = (code, out, err)
        best = seconds if best is None else min(best, seconds)
        peak = max(peak, rss)
    return best, peak, first


def benchmark_names():
    names = []
    for entry in sorted(os.listdir(HERE)):
        if entry.endswith(".ovn"):
            names.append(entry[:-4])
    return names


def fmt_time(t):
    return "-" if t is None else f"{t:.3f}"


def fmt_ratio(a, b):
    if a is None or b is None or b == 0:
        return "-"
    return f"{a / b:.2f}"


def main():
    parser = argparse.ArgumentParser(description="Time the ovarn-min benchmarks against Lua and Python.")
    parser.add_argument("ovarn", help="path of the ovarn-min executable")
    parser.add_argument("--runs", type=int, default=3, help="runs of each program (best time is kept)")
    parser.add_argument("--markdown", action="store_true", help="print the table in Markdown")
    parser.add_argument("names", nargs="*", help="benchmarks to run (default: all)")
    args = parser.parse_intermixed_args()

    ovarn = os.path.abspath(args.ovarn)
    if not os.access(ovarn, os.X_OK):
        print(f"run.py: not an executable: {ovarn}", file=sys.stderr)
        return 1

    global TIME
    TIME = gnu_time()
    if TIME is None:
        print("note: GNU time not found (apt-get install time): peak RSS includes the size of this "
              "Python process, so small values are overstated")

    lua = shutil.which("lua5.4")
    python = shutil.which("python3")
    if lua is None:
        print("note: lua5.4 not found, Lua is skipped (apt-get install lua5.4)")
    if python is None:
        print("note: python3 not found, Python is skipped")

    names = args.names or benchmark_names()
    rows = []
    warnings = 0
    for name in names:
        src = os.path.join(HERE, name)
        if not os.path.exists(src + ".ovn"):
            print(f"warning: no benchmark named {name}")
            warnings += 1
            continue
        print(f"running {name} ...", file=sys.stderr, flush=True)
        o_time, o_rss, o_first = measure([ovarn, "run", src + ".ovn"], args.runs)
        if o_first[0] != 0:
            print(f"warning: {name}.ovn exited with status {o_first[0]}: "
                  f"{o_first[2].decode(errors='replace').strip()}")
            warnings += 1
        others = {}
        for lang, exe, ext in (("lua", lua, ".lua"), ("python", python, ".py")):
            if exe is None:
                others[lang] = None
                continue
            if not os.path.exists(src + ext):
                print(f"warning: {name}{ext} is missing")
                warnings += 1
                others[lang] = None
                continue
            t, _, first = measure([exe, src + ext], args.runs)
            if first[0] != 0:
                print(f"warning: {name}{ext} exited with status {first[0]}: "
                      f"{first[2].decode(errors='replace').strip()}")
                warnings += 1
            if first[1] != o_first[1]:
                print(f"warning: {name}: output of {lang} differs from ovarn-min:\n"
                      f"  ovarn-min: {o_first[1].decode(errors='replace').strip()}\n"
                      f"  {lang}: {first[1].decode(errors='replace').strip()}")
                warnings += 1
            others[lang] = t
        rows.append((name, o_time, others["lua"], others["python"], o_rss))

    header = ["benchmark", "ovarn-min s", "lua s", "python s", "ovarn/lua", "ovarn/python",
              "ovarn peak RSS MiB"]
    table = []
    for name, o, l, p, rss in rows:
        table.append([name, fmt_time(o), fmt_time(l), fmt_time(p), fmt_ratio(o, l),
                      fmt_ratio(o, p), f"{rss / 1024:.1f}"])

    print(f"best of {args.runs} runs, wall clock; {os.cpu_count()} CPUs")
    if args.markdown:
        print("| " + " | ".join(header) + " |")
        print("|" + "|".join(["---"] + ["---:"] * (len(header) - 1)) + "|")
        for row in table:
            print("| " + " | ".join(row) + " |")
    else:
        widths = [max(len(header[i]), *(len(r[i]) for r in table)) if table else len(header[i])
                  for i in range(len(header))]
        print("  ".join(h.ljust(widths[0]) if i == 0 else h.rjust(widths[i])
                        for i, h in enumerate(header)))
        for row in table:
            print("  ".join(c.ljust(widths[0]) if i == 0 else c.rjust(widths[i])
                            for i, c in enumerate(row)))
    if warnings:
        print(f"{warnings} warning(s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
