#!/usr/bin/env bash
# Configures and builds into build/ (or build-asan/ with --sanitize): every target, or only the
# targets named after the options (scripts/run.sh builds just the program).
# KESTRUM_JOBS sets how many compilers run at once; the default is one per processor.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir="$root/build"; extra=()
if [ "${1:-}" = "--sanitize" ]; then
    # clang, so that the fuzz targets build from the same instrumented library
    dir="$root/build-asan"; extra=(-DKESTRUM_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++)
    shift
fi
jobs="${KESTRUM_JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "KESTRUM_JOBS must be a whole number of 1 or more, not '$jobs'" >&2
    exit 2
fi
targets=()
for target in "$@"; do
    targets+=(--target "$target")
done
if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" >/dev/null
fi
cmake --build "$dir" --parallel "$jobs" "${targets[@]}"
