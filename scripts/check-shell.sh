#!/usr/bin/env bash
# Fails, naming the places, when shellcheck finds anything in a tracked shell script. Where the
# checker is missing it is installed first, as the set-up installs its packages.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/functions.sh
source scripts/functions.sh
glyphtrace_install_missing shellcheck
mapfile -t scripts < <(git ls-files '*.sh' .ci/run)
shellcheck -x "${scripts[@]}"
