#!/usr/bin/env python3
"""Command-line tests: the usage lines, the refusals and their statuses,
OVARN_HOME handling, the start-up names and reading scripts from odd files.

Each case gives the words after the program name, optional environment
changes, an optional script (written to s.ovn in a fresh working directory)
and the exact standard output, standard error and status expected. In the
expected texts @TMP@ stands for the working directory.

Usage: run_cli.py OVARN_MIN PROJECT_ROOT
"""
import os
import pty
import re
import resource
import select
import shutil
import signal
import time
import subprocess
import sys
import tempfile

USAGE = (b"Usage: ovarn-min <command> [args]\n"
         b"  compile          Build ovarn.obin from lib/ (uses OVARN_HOME)\n"
         b"  run <file.ovn>   Run an Ovarn source file\n")

UNSET = object()

CASES = [
    # name, words, env changes, script, stdin, stdout, stderr, status
    ("no command", [], {}, None, b"", b"", USAGE, 1),
    ("run without a file", ["run"], {}, None, b"", b"", b"Usage: ovarn-min run <file.ovn>\n", 1),
    ("command words are case-sensitive", ["RUN", "s.ovn"], {}, None, b"", b"",
     b"ovarn-min: unknown command: RUN\n", 1),
    ("unknown command", ["Compile"], {}, None, b"", b"", b"ovarn-min: unknown command: Compile\n", 1),
    ("empty command word", [""], {}, None, b"", b"", b"ovarn-min: unknown command: \n", 1),
    ("compile without OVARN_HOME", ["compile"], {"OVARN_HOME": UNSET}, None, b"", b"",
     b"ovarn-min: compile requires OVARN_HOME to be set\n", 1),
    ("compile with an empty OVARN_HOME", ["compile"], {"OVARN_HOME": ""}, None, b"", b"",
     b"ovarn-min: compile requires OVARN_HOME to be set\n", 1),
    ("compile with no pipeline script", ["compile", "extra", "words"], {"OVARN_HOME": "@TMP@/home"}, None, b"",
     b"", b"ovarn-min: prcom: cannot open @TMP@/home/lib/backend/compile_pipeline.ovn\n", 1),
    ("missing script, named as typed", ["run", "./nope/../missing.ovn"], {}, None, b"", b"",
     b"ovarn-min: cannot open ./nope/../missing.ovn\n", 1),
    ("a directory is not a script", ["run", "."], {}, None, b"", b"", b"ovarn-min: cannot open .\n", 1),
    ("argument list", ["run", "s.ovn", "a", "b"], {},
     b"a = __sys_args\nprn(len(a), a[1], a[2], a[3], a[4])\nprn(typ(__sys_args()), len(__sys_args()))\n",
     b"", b"5 run s.ovn a b\nlst 5\n", b"", 0),
    ("library root bound from OVARN_HOME", ["run", "s.ovn"], {"OVARN_HOME": "/opt/q"},
     b"prn(__ovarn_lib)\n", b"", b"/opt/q/lib\n", b"", 0),
    ("empty OVARN_HOME binds no library root", ["run", "s.ovn"], {"OVARN_HOME": ""},
     b"prn(__ovarn_lib)\n", b"", b"nil\n", b"", 0),
    ("script read from standard input", ["run", "/dev/stdin"], {}, None, b"prn(1)\nprn(2 + 3)\n",
     b"1\n5\n", b"", 0),
    ("top-level ret ends the run", ["run", "s.ovn"], {}, b"prn(1)\nret\nprn(2)\n", b"", b"1\n", b"", 0),
    ("top-level brk ends the run", ["run", "s.ovn"], {}, b"prn(1)\nbrk\nprn(2)\n", b"", b"1\n", b"", 0),
    ("deep recursion works", ["run", "s.ovn"], {},
     b"down(n) =\n  if n == 0\n    ret 0\n  ret 1 + down(n - 1)\nprn(down(100000))\n", b"", b"100000\n", b"", 0),
    ("unbounded recursion ends cleanly", ["run", "s.ovn"], {},
     b"prn(\"start\")\nf(n) = f(n + 1)\nf(0)\n", b"", b"start\n",
     b"ovarn-min: stack overflow: nesting or recursion too deep\n", 1),
    ("deeply nested source", ["run", "s.ovn"], {},
     b"x = " + b"(" * 100000 + b"7" + b")" * 100000 + b"\nprn(x)\n", b"", b"7\n", b"", 0),
    ("output is flushed before a fatal error", ["run", "s.ovn"], {}, b"prn(\"before\")\nnope\n", b"",
     b"before\n", b"ovarn-min: undefined: nope (in s.ovn)\n", 1),
]


# AddressSanitizer warns once when a noreturn call happens on a stack deeper
# than it expects; the warning is its own, not the interpreter's output.
ASAN_DEEP_STACK_WARNING = re.compile(
    rb"==\d+==WARNING: ASan is ignoring requested __asan_handle_no_return.*\n.*\n.*issues/189\n")


def prompt_shows_before_read(exe):
    """A prompt written without a line break reaches a piped standard output
    before the interpreter blocks waiting for the answer."""
    with tempfile.TemporaryDirectory(prefix="ovarn-cli-") as tmp:
        with open(os.path.join(tmp, "s.ovn"), "wb") as f:
            f.write(b'__sys_write_stdout("name? ")\nprn("hi", __sys_read_line())\n')
        proc = subprocess.Popen([exe, "run", "s.ovn"], cwd=tmp, stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        ready, _, _ = select.select([proc.stdout], [], [], 30)
        early = os.read(proc.stdout.fileno(), 100) if ready else b""
        rest, _ = proc.communicate(b"ada\n", timeout=60)
        return early == b"name? " and rest == b"hi ada\n" and proc.returncode == 0


def terminal_output_is_line_buffered(exe):
    """On a terminal a printed line shows while the script is still running."""
    with tempfile.TemporaryDirectory(prefix="ovarn-cli-") as tmp:
        script = os.path.join(tmp, "s.ovn")
        with open(script, "wb") as f:
            f.write(b'prn("first")\n__sys_write_file("ready", "")\n__sys_sleep_ms(60000)\n')
        try:
            pid, fd = pty.fork()
        except OSError:
            return True  # no pseudo-terminal on this machine: nothing to check
        if pid == 0:
            os.chdir(tmp)
            os.execv(exe, [exe, "run", script])
        deadline = time.time() + 60
        while not os.path.exists(os.path.join(tmp, "ready")) and time.time() < deadline:
            time.sleep(0.05)
        ready, _, _ = select.select([fd], [], [], 10)
        early = os.read(fd, 100) if ready else b""
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        os.close(fd)
        return early == b"first\r\n"


def shipped_example_runs(exe, root):
    """The example the README runs first keeps working."""
    proc = subprocess.run([exe, "run", os.path.join(root, "examples", "hello.ovn")], capture_output=True, timeout=60)
    return (proc.returncode, proc.stderr) == (0, b"") and proc.stdout.startswith(b"Hello from Ovarn\n")


def output_survives_a_termination_signal(exe):
    """What a script printed before SIGTERM ends it still reaches standard
    output, and the process still ends by that signal."""
    with tempfile.TemporaryDirectory(prefix="ovarn-cli-") as tmp:
        with open(os.path.join(tmp, "s.ovn"), "wb") as f:
            f.write(b'prn("printed before the signal")\n__sys_write_file("ready", "")\n'
                    b'__sys_sleep_ms(60000)\nprn("never")\n')
        proc = subprocess.Popen([exe, "run", "s.ovn"], cwd=tmp, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        deadline = time.time() + 60
        while not os.path.exists(os.path.join(tmp, "ready")) and time.time() < deadline:
            time.sleep(0.05)
        proc.send_signal(signal.SIGTERM)
        out, err = proc.communicate(timeout=60)
        return out == b"printed before the signal\n" and proc.returncode == -signal.SIGTERM


def deep_recursion_under_an_address_space_limit(exe):
    """With virtual memory limited to 400 MiB the interpreter takes a smaller
    stack and still runs 100000 nested calls, or ends with the stack message;
    it never dies of a signal. Sanitizer builds reserve far more address
    space than any such limit, so they skip this."""
    with open(exe, "rb") as f:
        if b"__asan_init" in f.read():
            return True
    limit = 400 << 20

    def limit_address_space():
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

    with tempfile.TemporaryDirectory(prefix="ovarn-cli-") as tmp:
        with open(os.path.join(tmp, "s.ovn"), "wb") as f:
            f.write(b"down(n) =\n  if n == 0\n    ret 0\n  ret 1 + down(n - 1)\nprn(down(100000))\n")
        proc = subprocess.run([exe, "run", "s.ovn"], cwd=tmp, capture_output=True, timeout=120,
                              preexec_fn=limit_address_space)
        ran = (proc.stdout, proc.stderr, proc.returncode) == (b"100000\n", b"", 0)
        refused = proc.returncode == 1 and proc.stderr.startswith(b"ovarn-min: stack overflow")
        return ran or refused


def module_paths_follow_the_script_path(exe):
    """The module directory is the script path cut at its last "/" (or "\\"
    when it has none, or "." when it has neither); differently spelled
    paths are different registry entries."""
    with tempfile.TemporaryDirectory(prefix="ovarn-cli-") as tmp:
        os.makedirs(os.path.join(tmp, "a\\b"))
        with open(os.path.join(tmp, "a\\b", "c.ovn"), "wb") as f:
            f.write(b'use "./m.ovn"\nprn(where)\n')
        with open(os.path.join(tmp, "a\\b", "m.ovn"), "wb") as f:
            f.write(b'where = "inside a\\\\b"\n')
        with open(os.path.join(tmp, "s.ovn"), "wb") as f:
            f.write(b'use "./m.ovn"\nuse "m.ovn"\nuse "./m.ovn"\nuse "m.ovn"\n')
        with open(os.path.join(tmp, "m.ovn"), "wb") as f:
            f.write(b'prn("m ran")\n')
        first = subprocess.run([exe, "run", "a\\b/c.ovn"], cwd=tmp, capture_output=True, timeout=60)
        second = subprocess.run([exe, "run", "s.ovn"], cwd=tmp, capture_output=True, timeout=60)
        return ((first.stdout, first.stderr, first.returncode) == (b"inside a\\b\n", b"", 0) and
                (second.stdout, second.stderr, second.returncode) == (b"m ran\nm ran\n", b"", 0))


def compile_builds_bundle(exe, root):
    """`compile` runs the shipped pipeline over a copy of lib/ and writes the
    bundle beside it, with every standard module in byte order of its path.
    True, or what went wrong."""
    with tempfile.TemporaryDirectory(prefix="ovarn-cli-") as tmp:
        tmp = os.path.realpath(tmp)
        home = os.path.join(tmp, "home")
        shutil.copytree(os.path.join(root, "lib"), os.path.join(home, "lib"),
                        ignore=shutil.ignore_patterns("ovarn.obin"))
        proc = subprocess.run([exe, "compile", "extra", "words"], cwd=tmp,
                              env=dict(os.environ, OVARN_HOME=home), capture_output=True, timeout=120)
        stdlib = os.path.join(home, "lib", "stdlib")
        names = sorted(n for n in os.listdir(stdlib) if n.endswith(".ovn") and not n.startswith("."))
        want = b"OVARN-OBIN 1\n%d\n" % len(names)
        for n in names:
            with open(os.path.join(stdlib, n), "rb") as f:
                text = f.read()
            want += b"%s\n%d\n%s\n" % (n.encode(), len(text), text)
        target = os.path.join(home, "ovarn.obin")
        summary = b"ovarn.obin: %d modules, %d bytes -> %s\n" % (len(names), len(want), target.encode())
        if (proc.returncode, proc.stdout, proc.stderr) != (0, summary, b""):
            return "compile run: %r" % ((proc.returncode, proc.stdout, proc.stderr),)
        with open(target, "rb") as f:
            if f.read() != want:
                return "bundle differs"
        if os.path.exists(os.path.join(home, "lib", "ovarn.obin")):
            return "bundle written inside lib/"
        return True


def main():
    exe = os.path.abspath(sys.argv[1])
    root = os.path.abspath(sys.argv[2])
    passed = failed = 0
    checks = [
        ("prompt before a blocking read", lambda: prompt_shows_before_read(exe)),
        ("line-buffered output on a terminal", lambda: terminal_output_is_line_buffered(exe)),
        ("the shipped example", lambda: shipped_example_runs(exe, root)),
        ("output before a termination signal", lambda: output_survives_a_termination_signal(exe)),
        ("deep recursion under an address-space limit", lambda: deep_recursion_under_an_address_space_limit(exe)),
        ("module paths follow the script path", lambda: module_paths_follow_the_script_path(exe)),
        ("compile", lambda: compile_builds_bundle(exe, root)),
    ]
    # Each check answers True, False, or a text saying what went wrong.
    for name, check in checks:
        outcome = check()
        if outcome is True:
            passed += 1
        else:
            failed += 1
            print("FAIL %s%s" % (name, ": " + outcome if isinstance(outcome, str) else ""))
    for name, words, env_changes, script, stdin, want_out, want_err, want_status in CASES:
        with tempfile.TemporaryDirectory(prefix="ovarn-cli-") as tmp:
            tmp = os.path.realpath(tmp)
            env = dict(os.environ)
            env.pop("OVARN_HOME", None)
            for key, value in env_changes.items():
                if value is UNSET:
                    env.pop(key, None)
                else:
                    env[key] = value.replace("@TMP@", tmp)
            if script is not None:
                with open(os.path.join(tmp, "s.ovn"), "wb") as f:
                    f.write(script)
            proc = subprocess.run([exe] + words, input=stdin, capture_output=True, cwd=tmp, env=env,
                                  timeout=120)
            want_err = want_err.replace(b"@TMP@", tmp.encode())
            got = (proc.stdout, ASAN_DEEP_STACK_WARNING.sub(b"", proc.stderr), proc.returncode)
            if got != (want_out, want_err, want_status):
                failed += 1
                print("FAIL %s\n  expected %r\n  got      %r" % (name, (want_out, want_err, want_status), got))
            else:
                passed += 1
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
