#!/bin/bash
# One library of every face: the training screens of the given sets labelled
# into one sample file, trained once (legacy, and LSTM on the chi_sim base when
# a set is Chinese, else eng), and every set's held-out screens read with it.
#
#   measure_all_faces.sh SCREENS BUILD_DIR WORK SET...     (e.g. seg_dark term_dark zh_dark)
# QM_ITERATIONS (default 400), QM_TRAIN_ARGS (more LSTM options).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
screens=$(cd "$1" && pwd)
cli=$(cd "$2" && pwd)/app/quillmark-cli
mkdir -p "$3"
work=$(cd "$3" && pwd)
shift 3
sets=("$@")
samples=$work/all.samples.txt
rm -rf "$samples" "$samples.rows"
lang=eng
for set in "${sets[@]}"; do
    [[ $set == zh_* ]] && lang=chi_sim
    "$cli" label --image "$screens/${set}_train.png" --text "$screens/${set}_train.txt" \
        --samples "$samples" > /dev/null 2> "$work/$set.label.err" ||
        echo "$set: label failed: $(tail -1 "$work/$set.label.err")"
done
n=${QM_ITERATIONS:-400}
"$cli" train --samples "$samples" --out "$work/all_lstm.traineddata" --mode lstm --lang "$lang" \
    --psm 6 --iterations "$n" ${QM_TRAIN_ARGS:-} > "$work/all.lstm.log" 2>&1 || true
"$cli" train --samples "$samples" --out "$work/all_legacy.traineddata" --mode legacy --psm 6 \
    > "$work/all.legacy.log" 2>&1 || true
for name in lstm legacy; do
    all=()
    for set in "${sets[@]}"; do
        args=()
        for k in 0 1 2; do
            "$cli" recognize --dict "$work/all_$name.traineddata" \
                --image "$screens/${set}_held$k.png" --psm 6 > "$work/$set.$name.held$k.read" \
                2> /dev/null || true
            args+=("$screens/${set}_held$k.txt" "$work/$set.$name.held$k.read")
        done
        all+=("${args[@]}")
        printf '%-12s all-%-10s %s\n' "$set" "$name" "$(python3 "$here/score.py" "${args[@]}")"
    done
    printf '%-12s all-%-10s %s\n' all "$name" "$(python3 "$here/score.py" "${all[@]}")"
done
