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
    echo "No display found: start Kestrum under a virtual one with: xvfb-run -a bash scripts/run.sh"
    exit 1
fi
cd "$work"
exec "$root/build/kestrum" "$@"
