#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each once over its seeds, so that a change of
# the readers' interfaces or of their sources' list cannot leave them broken until someone fuzzes by hand.
# GLYPHTRACE_JOBS sets the build's parallel jobs (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/functions.sh
source scripts/functions.sh
glyphtrace_install_missing clang libclang-rt-14-dev
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${GLYPHTRACE_JOBS:-$(nproc)}"
seeds() {
    case "$1" in
    ExportReaderFuzz | ExportImportFuzz) echo tests/fuzz/seeds/export ;;
    SettingsReaderFuzz | SettingsWriterFuzz) echo tests/fuzz/seeds/settings ;;
    CandidateNameFuzz) echo tests/fuzz/seeds/names ;;
    LogImportFuzz) echo tests/fuzz/seeds/log ;;
    esac
}
for target in ExportReaderFuzz SettingsReaderFuzz SettingsWriterFuzz CandidateNameFuzz LogImportFuzz ExportImportFuzz; do
    # -runs=0: the seeds only, each once.
    build-fuzz/tests/fuzz/"$target" -runs=0 -rss_limit_mb=2048 "$(seeds "$target")"
done
echo "fuzz targets: built, and each ran its seeds"
