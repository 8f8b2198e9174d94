#!/bin/bash
# Sets up and starts the trainer, or the tester with the argument "vantor".
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=${1:-quillmark}
case "$program" in
    quillmark | vantor) ;;
    *) echo "usage: $0 [quillmark|vantor]" >&2; exit 2 ;;
esac
"$root/tools/setup.sh"
exec "${QM_BUILD_DIR:-$root/build}/app/$program"
