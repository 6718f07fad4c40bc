#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless through CTest.
# With --sanitize the same suite is built and run under AddressSanitizer and UBSan.
# KESTRUM_JOBS sets how many compilers and tests run at once (default: one per processor).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$@"
dir="$root/build"
[ "${1:-}" = "--sanitize" ] && dir="$root/build-asan"

export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$dir"
ctest --output-on-failure --parallel "${KESTRUM_JOBS:-$(nproc)}"
