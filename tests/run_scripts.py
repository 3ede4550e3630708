#!/usr/bin/env python3
"""Runs one directory of script tests.

Each case is NAME.ovn with NAME.out (expected standard output) and optionally
NAME.err (expected standard error, default empty), NAME.status (exit status,
default 0), NAME.args (extra command-line words, one per line), NAME.stdin
(standard input) and NAME.env (KEY=VALUE lines added to the environment).
Every case runs in a fresh temporary working directory, also given to the
script as OVARN_TEST_TMP. In expected texts, @TMP@ stands for that directory,
@SCRIPT@ for the script's absolute path and @DIR@ for its directory; in
NAME.env, @TMP@ and @SRC@ (the script's directory) are replaced too.

Usage: run_scripts.py OVARN_MIN GROUP_DIR [CASE ...]
"""
import os
import re
import subprocess
import sys
import tempfile


def read(path, default=None):
    if not os.path.exists(path):
        return default
    with open(path, "rb") as f:
        return f.read()


# AddressSanitizer warns once when a noreturn call happens on a stack deeper
# than it expects; the warning is its own, not the interpreter's output.
ASAN_DEEP_STACK_WARNING = re.compile(
    rb"==\d+==WARNING: ASan is ignoring requested __asan_handle_no_return.*\n.*\n.*issues/189\n")


def without_sanitizer_notes(stderr):
    return ASAN_DEEP_STACK_WARNING.sub(b"", stderr)


def run_case(exe, script):
    base = script[:-4]
    with tempfile.TemporaryDirectory(prefix="ovarn-test-") as tmp:
        tmp = os.path.realpath(tmp)
        env = dict(os.environ)
        env.pop("OVARN_HOME", None)
        env["OVARN_TEST_TMP"] = tmp
        extra_env = read(base + ".env")
        if extra_env is not None:
            for line in extra_env.decode().splitlines():
                if "=" in line:
                    key, value = line.split("=", 1)
                    env[key] = value.replace("@TMP@", tmp).replace("@SRC@", os.path.dirname(script))
        args_text = read(base + ".args")
        args = args_text.decode().splitlines() if args_text is not None else []
        stdin = read(base + ".stdin", b"")
        try:
            proc = subprocess.run([exe, "run", script] + args, input=stdin, capture_output=True,
                                  cwd=tmp, env=env, timeout=120)
        except subprocess.TimeoutExpired:
            return ["timed out"]

        def expected(suffix, default):
            text = read(base + suffix, default)
            return (text.replace(b"@TMP@", tmp.encode()).replace(b"@SCRIPT@", script.encode())
                    .replace(b"@DIR@", os.path.dirname(script).encode()))

        problems = []
        want_out = expected(".out", b"")
        want_err = expected(".err", b"")
        want_status = int(expected(".status", b"0").strip() or b"0")
        if proc.stdout != want_out:
            problems.append("stdout differs:\n--- expected\n%s\n--- got\n%s" %
                            (want_out.decode(errors="replace"), proc.stdout.decode(errors="replace")))
        stderr = without_sanitizer_notes(proc.stderr)
        if stderr != want_err:
            problems.append("stderr differs:\n--- expected\n%s\n--- got\n%s" %
                            (want_err.decode(errors="replace"), stderr.decode(errors="replace")))
        if proc.returncode != want_status:
            problems.append("status %d, expected %d" % (proc.returncode, want_status))
        return problems


def main():
    exe = os.path.abspath(sys.argv[1])
    group = os.path.abspath(sys.argv[2])
    wanted = set(sys.argv[3:])
    scripts = sorted(f for f in os.listdir(group) if f.endswith(".ovn"))
    passed = failed = 0
    for name in scripts:
        if wanted and name[:-4] not in wanted:
            continue
        problems = run_case(exe, os.path.join(group, name))
        if problems:
            failed += 1
            print("FAIL %s" % name)
            for p in problems:
                print("  " + p.replace("\n", "\n  "))
        else:
            passed += 1
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed or passed == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
