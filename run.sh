#!/usr/bin/env bash
# Sets up, builds and starts GlyphtraceBV; switches are passed on (e.g. ./run.sh /C /V).
set -euo pipefail
source "$(dirname "$0")/scripts/functions.sh"
glyphtrace_check_display "$@" || exit
source "$GLYPHTRACE_ROOT/scripts/setup.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
fi
exec "$GLYPHTRACE_BUILD/app/GlyphtraceBV" "$@"
