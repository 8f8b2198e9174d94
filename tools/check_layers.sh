#!/bin/bash
# Checks that includes only point down the layers of the README's Layout table:
# each folder may include its own headers and those of the folders listed for
# it, and only folders named ui/ include wx.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

# folder: the folders whose headers it may include besides its own
declare -A may_use=(
    [lexicore/include]=""
    [lexicore/src]=""
    [base]=""
    [imaging]="base"
    [imaging/ui]="imaging base"
    [trainer]="imaging base"
    [training]="trainer imaging base"
    [testing]="trainer imaging base"
    [quillmark]="training testing trainer imaging base"
    [quillmark/ui]="quillmark training testing trainer imaging/ui imaging base"
    [vantor]="imaging base"
    [vantor/ui]="vantor imaging/ui imaging base"
)

status=0
for folder in "${!may_use[@]}"; do
    allowed=" $folder ${may_use[$folder]} "
    while IFS= read -r file; do
        while IFS= read -r target; do
            dir=$(dirname "$target")
            if [[ "$allowed" != *" $dir "* ]]; then
                echo "$file: includes $target, a layer it may not use"
                status=1
            fi
        done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\/[^"]*\)".*/\1/p' "$file")
        if [[ "$folder" != */ui ]] && grep -q '^[[:space:]]*#[[:space:]]*include[[:space:]]*<wx/' "$file"; then
            echo "$file: includes wx outside a ui folder"
            status=1
        fi
    done < <(find "$folder" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \))
done
# A folder of sources missing from the table would go unchecked.
while IFS= read -r dir; do
    if [[ -z "${may_use[$dir]+listed}" ]]; then
        echo "$dir: a folder of sources that is not in the layer table"
        status=1
    fi
done < <(find . -path ./.git -prune -o -path './build*' -prune -o -path ./tests -prune \
              -o -path ./bench -prune -o -path ./fuzz -prune -o -path ./tools -prune \
              -o -path ./node_modules -prune \
              -o -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -printf '%h\n' |
         sed 's|^\./||' | sort -u)
exit $status
