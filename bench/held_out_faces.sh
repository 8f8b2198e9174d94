#!/bin/bash
# A user's round on three unseen faces: label one screen of the face with
# quillmark-cli label, train a legacy font library from it, and score that
# library and the stock model on another screen of the same face (bench/faces,
# rendered like tests/fixtures/guided_cut) with quillmark-cli evaluate.
# Usage: held_out_faces.sh [BUILD_DIR] [PSM]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
psm=${2:-6}
cli=$build/app/quillmark-cli
train=$root/tests/fixtures/guided_cut
held=$root/bench/faces
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# face, stock model
while read -r face stock; do
    "$cli" label --image "$train/$face.png" --text "$train/$face.txt" \
        --samples "$work/$face.txt" > /dev/null 2>&1
    start=$(date +%s.%N)
    status=0
    "$cli" train --samples "$work/$face.txt" --out "$work/$face.legacy" --psm "$psm" \
        > "$work/$face.log" 2>&1 || status=$?
    end=$(date +%s.%N)
    echo "== $face: legacy training exit $status in $(echo "$end - $start" | bc) s;" \
        "$(grep -a 'samples learnt' "$work/$face.log")"
    grep -a "Samples read back" "$work/$face.log" | sed 's/^/   /'
    "$cli" evaluate --dict "$work/$face.legacy.traineddata" --image "$held/${face}_2.png" \
        --text "$held/${face}_2.txt" --oem 0 --against "$stock"
done <<'FACES'
dseg14_hud eng
unifont_terminal eng
zenhei_ui chi_sim
FACES
