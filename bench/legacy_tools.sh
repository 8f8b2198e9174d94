#!/bin/sh
# The five legacy training programs run plainly on a workspace the benchmark
# has prepared: the baseline that the training job is measured against.
# Usage: legacy_tools.sh PROGRAM_FOLDER PSM
cd "$1" || exit 1
export OMP_THREAD_LIMIT=1
{
    bin/tesseract tmp/tmp.font.exp0.tif tmp/tmp.font.exp0 --psm "$2" nobatch box.train
    bin/unicharset_extractor tmp/tmp.font.exp0.box
    bin/mftraining -F tmp/font_properties -U unicharset -O tmp/tmp.unicharset tmp/tmp.font.exp0.tr
    mv inttemp tmp/tmp.inttemp
    mv pffmtable tmp/tmp.pffmtable
    mv shapetable tmp/tmp.shapetable
    bin/cntraining tmp/tmp.font.exp0.tr
    mv normproto tmp/tmp.normproto
    bin/combine_tessdata tmp/tmp.
} > tmp/tools.log 2>&1
test -f tmp/tmp.traineddata
