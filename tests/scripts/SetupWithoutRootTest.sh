#!/usr/bin/env bash
# shellcheck disable=SC2016 # the single-quoted texts are run later, by another shell or by eval, as they stand
# Set-up as a user who is neither root nor has sudo, with a package missing:
# one line naming the package and what to do, and a plain failure (not 127).
# Argument: the project's root folder.
set -euo pipefail
root=$1

tools=$(mktemp -d)
trap 'rm -rf "$tools"' EXIT
chmod 0755 "$tools"
# A PATH with only what the check needs, so that no sudo can be found.
for tool in dirname dpkg-query grep id; do
    ln -s "$(command -v "$tool")" "$tools/$tool"
done

as_other_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_other_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
    if ! "${as_other_user[@]}" test -r "$root/scripts/functions.sh"; then
        echo "SKIP: user 65534 cannot read $root (the checkout is private)"
        exit 77
    fi
fi

status=0
messages=$("${as_other_user[@]}" env PATH="$tools" /bin/bash -c \
    'source "$1/scripts/functions.sh" && glyphtrace_install_missing coreutils glyphtrace-no-such-package' _ "$root" \
    2>&1 >/dev/null) || status=$?
echo "status $status: $messages"

failed=0
expect() {
    if ! eval "$1"; then
        echo "FAIL: $1"
        failed=1
    fi
}
expect '[ "$status" -eq 1 ]'
expect '[ "$(printf "%s\n" "$messages" | wc -l)" -eq 1 ]'
expect '[[ "$messages" == "Missing packages: glyphtrace-no-such-package. "* ]]'
expect '[[ "$messages" == *"as root"* ]]'
expect '[[ "$messages" == *"apt-get install glyphtrace-no-such-package)."* ]]'
exit $failed
