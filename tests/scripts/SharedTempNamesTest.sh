#!/usr/bin/env bash
# The tests that write temporary files, run as a user who is not root in a
# temporary folder where another user's leftovers hold every name a test might
# pick: each must write and check its own files, and skip only for its true reason.
# Arguments: the platform test program, the sysinfo test program.
set -euo pipefail
platform_tests=$1
sysinfo_tests=$2

shared=$(mktemp -d)
trap 'rm -rf "$shared"' EXIT
chmod 1777 "$shared"
# Read-only leftovers that carry a version record, and a folder nobody else may write.
for name in truncated-elf oversized-note-elf not-an-executable.txt; do
    cp "$platform_tests" "$shared/$name"
    chmod 0444 "$shared/$name"
done
mkdir -m 0555 "$shared/glyphtrace-locales"

as_other_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_other_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
    if ! "${as_other_user[@]}" test -x "$platform_tests"; then
        echo "SKIP: user 65534 cannot run $platform_tests (the build folder is private)"
        exit 77
    fi
fi

output="$shared/output.txt"
status=0
for run in "$platform_tests --gtest_filter=GermanLocale.*:VersionRecord.*" "$sysinfo_tests --gtest_filter=FileVersionText.*"; do
    # shellcheck disable=SC2086 # the program and its filter
    env TMPDIR="$shared" TEST_TMPDIR="$shared" HOME="$shared" "${as_other_user[@]}" $run >"$output" 2>&1 || status=1
    cat "$output"
    if grep -q '^\[  SKIPPED \]' "$output" && [ -d /usr/share/i18n/locales ] && command -v localedef >/dev/null; then
        echo "FAIL: a test skipped although localedef and its locale sources are installed"
        status=1
    fi
done
exit $status
