#!/usr/bin/env bash
# shellcheck disable=SC2016 # the single-quoted texts are run later, by another shell or by eval, as they stand
# Without a display, ./run.sh with no switch B or V says how to run and fails
# at once, before any set-up; with B or V, or with a display, it goes ahead.
# Argument: the project's root folder.
set -euo pipefail
root=$1
failed=0

status=0
messages=$(timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY "$root/run.sh" 2>&1 >/dev/null) || status=$?
echo "./run.sh without a display: status $status"
echo "$messages"
for expected in "./run.sh /C /V" "./run.sh /C /B" "xvfb-run ./run.sh"; do
    if [[ "$messages" != *"$expected"* ]]; then
        echo "FAIL: the advice does not show $expected"
        failed=1
    fi
done
if [ "$status" -ne 2 ]; then
    echo "FAIL: status $status, expected 2"
    failed=1
fi

while read -r display arguments expected; do
    status=0
    [ "$display" = none ] && display=
    [ "$arguments" = none ] && arguments=
    # shellcheck disable=SC2086 # the switches, one word each
    env -u WAYLAND_DISPLAY DISPLAY="$display" bash -c \
        'source "$1/scripts/functions.sh" && shift && glyphtrace_check_display "$@"' _ "$root" ${arguments//,/ } \
        2>/dev/null || status=$?
    if [ "$status" -ne "$expected" ]; then
        echo "FAIL: display '$display', switches '${arguments//,/ }': status $status, expected $expected"
        failed=1
    fi
done <<'CASES'
none /V 0
none -v 0
none /C,/B 0
none -b 0
none none 2
none /C 2
none /X,VB,-bv 2
:0 none 0
:0 /C 0
CASES
exit $failed
