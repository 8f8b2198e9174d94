#!/bin/bash
# Sets up, builds with warnings as errors, and runs the whole test suite
# (GUI tests start their own X server).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QM_CMAKE_ARGS="-DQM_WERROR=ON ${QM_CMAKE_ARGS:-}" "$root/tools/setup.sh"
cd "${QM_BUILD_DIR:-$root/build}"
ctest --output-on-failure --parallel "$(nproc)" "$@"
