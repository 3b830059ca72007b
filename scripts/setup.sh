#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks for building and testing, then
# configures and builds the Release build in build/. Sourced by run.sh and test.sh.
set -euo pipefail

GLYPHTRACE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
GLYPHTRACE_BUILD="$GLYPHTRACE_ROOT/build"

glyphtrace_install_missing() {
    local wanted=(g++ cmake make binutils qt6-base-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev locales)
    local missing=()
    for package in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

glyphtrace_build() {
    (cd "$GLYPHTRACE_ROOT" && cmake --preset release -DGLYPHTRACE_WERROR="${GLYPHTRACE_WERROR:-OFF}" >/dev/null)
    cmake --build "$GLYPHTRACE_BUILD" -j "$(nproc)"
}

glyphtrace_install_missing
glyphtrace_build
