#!/bin/bash
# Sets up, builds with warnings as errors, checks the formatting and the layers
# of the includes, and runs the whole test suite
# (GUI tests start their own X server); then builds and runs it once more with
# AddressSanitizer and UndefinedBehaviorSanitizer (tools/sanitize.sh, build-asan/).
# QM_SKIP_SANITIZE=1 leaves the second pass out while iterating.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QM_CMAKE_ARGS="-DQM_WERROR=ON ${QM_CMAKE_ARGS:-}" "$root/tools/setup.sh"
"$root/tools/check_format.sh"
"$root/tools/check_layers.sh"
(cd "${QM_BUILD_DIR:-$root/build}" && ctest --output-on-failure --parallel "$(nproc)" "$@")
if [[ "${QM_SKIP_SANITIZE:-0}" != 1 ]]; then
    "$root/tools/sanitize.sh" "$@"
fi
