#!/bin/bash
# Trains from one screen per face and reads three held-out screens of it, as a
# user would with quillmark-cli: label, train (LSTM at several iteration
# counts, legacy), recognize --psm 6; prints the character accuracy (1 - CER
# by edit distance) per file and per stock model. Screens come from
# screens.py (Chromium and Debian's fonts, for measuring only).
#
#   measure.sh SCREENS BUILD_DIR WORK [SET ...]      SET: seg_dark, zh_light, ...
# QM_ITERATIONS="100 400 800", QM_LINES (the train option --lines), QM_LEGACY=0/1,
# QM_TRAIN_ARGS (more options of the LSTM training, e.g. --library-characters),
# QM_BINARISE (the binarisation of label and recognize, e.g. "--method 0 --threshold 128").
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
screens=$(cd "$1" && pwd)
cli=$(cd "$2" && pwd)/app/quillmark-cli
mkdir -p "$3"
work=$(cd "$3" && pwd)
shift 3
sets=("$@")
((${#sets[@]})) || sets=(seg_dark seg_light term_dark term_light zh_dark zh_light)
stock=/usr/share/tesseract-ocr/5/tessdata
binarise=(${QM_BINARISE:-})
lines_option=()
[[ -n "${QM_LINES:-}" ]] && lines_option=(--lines "$QM_LINES")

score() {  # DICT NAME: reads the held-out screens, prints the pooled accuracy
    local dict=$1 name=$2 args=()
    for k in 0 1 2; do
        "$cli" recognize --dict "$dict" --image "$screens/${set}_held$k.png" --psm 6 \
            "${binarise[@]}" > "$work/$set.$name.held$k.read" 2> /dev/null || true
        args+=("$screens/${set}_held$k.txt" "$work/$set.$name.held$k.read")
    done
    printf '%-12s %-14s %s\n' "$set" "$name" "$(python3 "$here/score.py" "${args[@]}")"
}

for set in "${sets[@]}"; do
    lang=eng
    [[ $set == zh_* ]] && lang=chi_sim
    samples=$work/$set.samples.txt
    rm -rf "$samples" "$samples.rows"
    "$cli" label --image "$screens/${set}_train.png" --text "$screens/${set}_train.txt" \
        --samples "$samples" "${binarise[@]}" > /dev/null 2> "$work/$set.label.err" || {
        echo "$set: label failed: $(tail -1 "$work/$set.label.err")"
        continue
    }
    score "$stock/$lang.traineddata" "stock-$lang"
    for n in ${QM_ITERATIONS:-100 400 800}; do
        dict=$work/${set}_lstm$n.traineddata
        start=$(date +%s.%N)
        "$cli" train --samples "$samples" --out "$dict" --mode lstm --lang "$lang" --psm 6 \
            --iterations "$n" "${lines_option[@]}" ${QM_TRAIN_ARGS:-} > "$work/$set.lstm$n.log" 2>&1 || true
        seconds=$(echo "$(date +%s.%N) - $start" | bc)
        error=$(grep -o "training error [0-9.]*%" "$work/$set.lstm$n.log" | tail -1 || true)
        printf '%-12s lstm %-9s %.0f s, %s\n' "$set" "$n" "$seconds" "$error"
        score "$dict" "lstm$n"
    done
    if [[ "${QM_LEGACY:-1}" == 1 ]]; then
        dict=$work/${set}_legacy.traineddata
        "$cli" train --samples "$samples" --out "$dict" --mode legacy --psm 6 \
            > "$work/$set.legacy.log" 2>&1 || true
        score "$dict" legacy
    fi
done
