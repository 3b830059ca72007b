#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
export GLYPHTRACE_WERROR=ON
source "$(dirname "$0")/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$GLYPHTRACE_BUILD" --output-on-failure -j "$(nproc)"
