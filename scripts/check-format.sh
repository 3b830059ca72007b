#!/usr/bin/env bash
# Fails, naming the places, when a tracked C/C++ file is not formatted as .clang-format says.
# The .inc files are left out: most are assembly, which clang-format would mangle.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! git ls-files -z '*.c' '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror; then
    echo "Not formatted as .clang-format says (see above); run clang-format -i on those files." >&2
    exit 1
fi
