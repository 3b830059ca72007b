#!/usr/bin/env bash
# Builds the dev-asan, dev-ubsan and dev-tsan presets and runs their tests (dev-tsan's are those labelled
# threads); with --fast the tests labelled slow are left out. Each is run whatever the ones before it gave;
# the last lines say how each went.
# GLYPHTRACE_JOBS sets the parallel jobs of the builds and the tests (default: every processor).
set -uo pipefail
cd "$(dirname "$0")/.." || exit
case "${1:-}" in
"") exclude=() ;;
--fast) exclude=(-LE slow) ;;
*)
    echo "Usage: $0 [--fast]   (--fast leaves out the tests labelled slow)" >&2
    exit 2
    ;;
esac
jobs="${GLYPHTRACE_JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen
summary=()
failed=0
for preset in dev-asan dev-ubsan dev-tsan; do
    start=$SECONDS
    if ! cmake --preset "$preset" >/dev/null; then
        outcome="could not be configured"
    elif ! cmake --build --preset "$preset" -j "$jobs"; then
        outcome="did not build"
    elif ! ctest --preset "$preset" -j "$jobs" "${exclude[@]}"; then
        outcome="tests failed"
    else
        outcome="passed"
    fi
    [ "$outcome" = passed ] || failed=1
    summary+=("$preset: $outcome ($((SECONDS - start)) s)")
done
printf '%s\n' "${summary[@]}"
exit "$failed"
