#!/bin/bash
# Fails when a source file of the project differs from what .clang-format makes of it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
find . -path ./.git -prune -o -path './build*' -prune -o -path '*/node_modules' -prune \
    -o -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -print0 |
    xargs -0 clang-format --dry-run -Werror
