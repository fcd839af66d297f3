#!/usr/bin/env bash
# Sets up, builds and runs every test; exits non-zero on any failure.
#   the fuzz targets, each for FUZZ_SECONDS (30 by default);
#   the whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer;
#   the whole test suite of the normal build, ending with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
tools/build.sh -DPOLEMER_WERROR=ON
tools/fuzz.sh
tools/sanitize.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"
