#!/usr/bin/env bash
# Builds the program with its tests and runs every test.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" -DKASA_BUILD_TESTS=ON
cd "$ROOT/build"
ctest --output-on-failure -j"$(nproc)"
