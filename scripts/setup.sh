#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks for building and testing, then
# configures and builds the Release build in build/. Sourced by run.sh and test.sh.
set -euo pipefail
# shellcheck source=scripts/functions.sh
source "$(dirname "${BASH_SOURCE[0]}")/functions.sh"

# libqt6opengl6-dev is only recommended by qt6-base-dev, but Qt Charts' CMake package needs it. The
# sanitizers' run-time libraries come with g++; clang-tidy is for scripts/check-tidy.sh. xvfb and xauth
# give the tests that need a real display a virtual one (xvfb-run). libpq-dev is the client library of the
# results store on a PostgreSQL server; postgresql-15 is the server its tests start for themselves.
glyphtrace_install_missing g++ cmake make binutils qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-svg-dev libgl-dev \
    libgtest-dev libgmock-dev libbenchmark-dev locales nlohmann-json3-dev libbenchmark-tools python3-scipy clang-format \
    clang-tidy libsqlite3-dev libpq-dev postgresql-15 xvfb xauth
glyphtrace_build
