#!/usr/bin/env bash
# Installs what building, running and testing Kestrum needs, and nothing when all is there.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(g++ cmake ninja-build pkg-config qtbase5-dev qtbase5-dev-tools qttranslations5-l10n
          libuchardet-dev nkf fonts-noto-cjk xvfb xauth clang libclang-rt-14-dev)
# npm may come with a nodejs of another origin; ask Debian for it only when the command is missing.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Font Awesome Free 6.3.0 from the npm registry, compiled into the program's resources.
fonts="$root/.deps/fontawesome"
if [ ! -f "$fonts/fa-solid-900.ttf" ] || [ ! -f "$fonts/fa-regular-400.ttf" ] || [ ! -f "$fonts/fa-brands-400.ttf" ]; then
    echo "Fetching @fortawesome/fontawesome-free@6.3.0"
    tmp=$(mktemp -d)
    (cd "$tmp" && npm pack --silent @fortawesome/fontawesome-free@6.3.0 >/dev/null && tar xzf fortawesome-fontawesome-free-6.3.0.tgz)
    mkdir -p "$fonts"
    cp "$tmp"/package/webfonts/fa-solid-900.ttf "$tmp"/package/webfonts/fa-regular-400.ttf \
       "$tmp"/package/webfonts/fa-brands-400.ttf "$tmp"/package/LICENSE.txt "$fonts"/
    rm -rf "$tmp"
fi
