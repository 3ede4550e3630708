#!/usr/bin/env bash
# Runs the benchmarks: builds the release interpreter when build/ovarn-min is
# missing, then times every program with ovarn-min, lua5.4 and python3.
# Extra arguments go to run.py (--runs N, --markdown, benchmark names).
# OVARN_MIN=path runs another ovarn-min executable instead.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exe="${OVARN_MIN:-$root/build/ovarn-min}"

if [ ! -x "$exe" ]; then
    if [ -n "${OVARN_MIN:-}" ]; then
        echo "run.sh: OVARN_MIN is not an executable: $exe" >&2
        exit 1
    fi
    echo "building $exe ..." >&2
    (cd "$root" && cmake -S . -B build -G Ninja >/dev/null && ninja -C build >/dev/null)
fi

if ! command -v python3 >/dev/null 2>&1; then
    echo "run.sh: python3 is needed to time the runs" >&2
    exit 1
fi

exec python3 "$root/bench/run.py" "$exe" "$@"
