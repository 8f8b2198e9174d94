#!/bin/bash
# The whole test suite once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer into its own folder ($QM_SANITIZE_BUILD_DIR,
# default build-asan). Arguments go to ctest. Any sanitizer report fails the test.
#
# Leak checking stays on for everything of ours. The only leaks waived are
# those of the GTK, GLib, fontconfig and X libraries that the GUI programs
# load (tools/sanitize-leaks.supp): they keep caches for the life of the
# process and never free them, which is no fault of these programs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QM_SANITIZE_BUILD_DIR:-$root/build-asan}

QM_BUILD_DIR="$build" QM_CMAKE_ARGS="-DQM_SANITIZE=ON -DQM_WERROR=ON ${QM_CMAKE_ARGS:-}" \
    "$root/tools/setup.sh"

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$root/tools/sanitize-leaks.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
