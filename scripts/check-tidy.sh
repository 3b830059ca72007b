#!/usr/bin/env bash
# Fails, naming the places, when clang-tidy finds anything that .clang-tidy asks about in the project's
# own C/C++ sources (not the tests, the fuzz targets or what the build generates). It reads the compile
# commands of the dev preset, less the GCC-only flags that keep the candidates' layout, which clang does
# not know. GLYPHTRACE_JOBS sets how many files are checked at once (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/functions.sh
source scripts/functions.sh
glyphtrace_install_missing clang-tidy
cmake --preset dev >/dev/null
database=build-dev/tidy
mkdir -p "$database"
sed -E 's/ -f(no-toplevel-reorder|no-ipa-icf|align-jumps=1|align-labels=1|no-reorder-functions|no-reorder-blocks-and-partition)\b//g' \
    build-dev/compile_commands.json >"$database/compile_commands.json"
folders='app|benchmark|candidates|examples|platform|report|results|sysinfo|text|validation'
mapfile -t sources < <(git ls-files '*.c' '*.cpp' | grep -E "^($folders)/")
if ! printf '%s\n' "${sources[@]}" |
    xargs -P "${GLYPHTRACE_JOBS:-$(nproc)}" -n 4 clang-tidy -p "$database" --quiet \
        --header-filter="^$PWD/($folders)/" 2> >(grep -vE 'warnings? generated\.$' >&2); then
    echo "clang-tidy found the above; mend it, or say beside a NOLINT why the finding does not apply." >&2
    exit 1
fi
