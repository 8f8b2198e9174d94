#!/bin/bash
# The proposal of a screen's text for labelling, on 1280 x 720 screens rendered
# here by headless Chromium (tests/fixtures/guided_cut/render.py) and never seen
# by the tests: a terminal session, Chinese UI text and a segment-display HUD.
# Prints per screen the rows drawn and found, the share of the glyphs read
# right and the time from the window's request to the text (propose_bench),
# then the whole processes `quillmark-cli propose` and a plain `vantor-cli`
# call on the same screen (wall time; vantor-cli's own engine times).
#
#     bash bench/propose_screens.sh [BUILD_DIR]
#
# Needs chromium, python3-pil and the fonts (fonts-dejavu-core,
# fonts-noto-cjk, fonts-dseg) from apt; the build's propose_bench target.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=$build/propose-screens
mkdir -p "$out"
render=$root/tests/fixtures/guided_cut/render.py
rows=$root/bench/propose_rows.py

cmake --build "$build" --target propose_bench quillmark-cli vantor-cli > /dev/null
# name kind rows font size line-height fg bg
while read -r name kind count font size line fg bg; do
    [[ -f "$out/$name.png" ]] && continue
    "$rows" "$kind" "$count" |
        "$render" "$out" "$name" 1280 720 "${font//_/ }" "$size" "$line" "$fg" "$bg"
done <<'SCREENS'
terminal_dejavu_mono terminal 32 DejaVu_Sans_Mono 15 1.3 #c8c8c8 #1e1e1e
terminal_tight terminal 48 DejaVu_Sans_Mono 14 1.0 #202020 #f0f0e8
chinese_noto_ui chinese 24 Noto_Sans_CJK_SC 16 1.75 #202020 #f4f4f4
chinese_microhei_columns columns 30 WenQuanYi_Micro_Hei 15 1.5 #e0e0e0 #202830
segment_dseg14_hud segment 14 DSEG14_Classic 26 1.8 #ffb000 #101418
SCREENS

screens=()
for name in terminal_dejavu_mono terminal_tight chinese_noto_ui chinese_microhei_columns \
            segment_dseg14_hud; do
    screens+=("$out/$name.png")
done
"$build/bench/propose_bench" "$build/app/modes" "${screens[@]}"
echo
printf '%-28s %14s %14s  %s\n' screen "propose s" "vantor-cli s" "vantor-cli engine ms (detect classify recognise lines)"
for screen in "${screens[@]}"; do
    propose=$( { /usr/bin/time -f %e "$build/app/quillmark-cli" propose --image "$screen" > /dev/null; } 2>&1 | tail -n 1)
    vantor=$( { /usr/bin/time -f %e "$build/app/vantor-cli" "$screen" --timings > /dev/null; } 2>&1)
    printf '%-28s %14s %14s  %s\n' "$(basename "$screen")" "$propose" "$(tail -n 1 <<< "$vantor")" \
        "$(head -n -1 <<< "$vantor" | tr '\n' ' ')"
done
