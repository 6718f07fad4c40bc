#!/usr/bin/env bash
# Runs every fuzz target of the sanitizer build for the given seconds each (default 60),
# starting from a copy of its seed corpus. A finding is left as crash-*/leak-*/timeout-* in
# build-asan/fuzz-findings/<target>/ and fails the run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
bash "$root/scripts/build.sh" --sanitize >/dev/null
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
# Leaks are checked; only what Qt keeps for the whole process is suppressed.
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
# Whole stacks, so that the suppressions can match frames inside Qt.
export ASAN_OPTIONS=fast_unwind_on_malloc=0
status=0
for bin in "$root"/build-asan/fuzz/fuzz_*; do
    [ -f "$bin" ] && [ -x "$bin" ] || continue
    name=$(basename "$bin")
    work="$root/build-asan/fuzz-findings/$name"
    rm -rf "$work" && mkdir -p "$work/corpus"
    cp -r "$root/fuzz/corpus/$name/." "$work/corpus/" 2>/dev/null || true
    if (cd "$work" && "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=0 corpus >"$work/log.txt" 2>&1); then
        echo "fuzz $name: ${seconds}s, nothing found"
    else
        echo "fuzz $name: FOUND a fault, see $work/log.txt"; tail -30 "$work/log.txt"
        status=1
    fi
done
exit $status
