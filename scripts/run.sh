#!/usr/bin/env bash
# Installs what is missing, builds the program alone (scripts/test.sh builds the tests and the
# rest) and starts it in run/, the working directory that holds its settings, the class templates
# and Qt's Japanese translation. KESTRUM_JOBS sets how many compilers run at once (default: one
# per processor).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" kestrum

work="$root/run"
mkdir -p "$work/translations"
if [ -d "$root/.template" ]; then
    rm -rf "$work/.template" && cp -r "$root/.template" "$work/.template"
fi
# qt_ja.qm only names the module catalogues beside it, so those come along.
for qm in /usr/share/qt5/translations/qt_ja.qm /usr/share/qt5/translations/qt*_ja.qm; do
    [ -f "$qm" ] && cp -u "$qm" "$work/translations/"
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found. The virtual one (Xvfb) is installed: start Kestrum again under it with:" >&2
    echo "    xvfb-run -a bash scripts/run.sh" >&2
    exit 1
fi
cd "$work"
# Ctrl+C signals the terminal's whole foreground process group. Under xvfb-run that group holds
# the virtual display too, which would end at once and take the window with it before Kestrum
# wrote its settings. From a terminal Kestrum runs in a process group of its own, the one the
# terminal signals: it ends as closing its window does, and the display ends after it.
if [ -t 0 ]; then
    set -m
    status=0
    "$root/build/kestrum" "$@" || status=$?
    exit "$status"
fi
exec "$root/build/kestrum" "$@"
