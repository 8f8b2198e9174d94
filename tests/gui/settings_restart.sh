#!/bin/bash
# Starts quillmark from a fresh program folder, closes it, and checks the
# settings file it wrote; then starts it over a file with chosen settings and
# checks that closing writes the same settings back. Run inside an X server.
set -u
program=$1
library=$2
here=$(cd "$(dirname "$0")" && pwd)
caption="Brindle光学OCR训练工具(3.0) 请确保安装路径没有中文或者空格"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$program" "$library" "$folder/"

run() {
    "$here/open_close.sh" "$folder/$(basename "$program")" "$caption" >/dev/null || {
        echo "quillmark did not start and close cleanly"
        exit 1
    }
}

run
expected='{
   "binary_type" : "6",
   "engine" : "3",
   "ocrcmd" : "0",
   "psm" : "6",
   "split_col" : "1",
   "split_row" : "1",
   "splittype" : "3",
   "thmax" : "255",
   "thpos" : "150",
   "train_psm" : "8"
}'
if [ "$(cat "$folder/markquill.cfg")" != "$expected" ] || [ "$(tail -c 1 "$folder/markquill.cfg" | od -An -c | tr -d ' ')" != '\n' ]; then
    echo "fresh start wrote:"
    cat "$folder/markquill.cfg"
    exit 1
fi

chosen='{
   "binary_type" : "2",
   "dict_path" : "/tmp/font lib.traineddata",
   "engine" : "1",
   "ocrcmd" : "1",
   "psm" : "11",
   "sample_path" : "/tmp/no such samples.txt",
   "split_col" : "4",
   "split_row" : "3",
   "splittype" : "0",
   "thmax" : "200",
   "thpos" : "99",
   "train_psm" : "7"
}'
printf '%s\n' "$chosen" > "$folder/markquill.cfg"
run
if [ "$(cat "$folder/markquill.cfg")" != "$chosen" ]; then
    echo "restart wrote:"
    cat "$folder/markquill.cfg"
    exit 1
fi
# The LSTM iterations and the library-characters choice, once set, are kept like the others.
chosen=$(printf '%s\n' "$chosen" | sed 's/^   "engine" : "1",$/   "engine" : "1",\n   "lstm_iterations" : "400",\n   "lstm_library_chars" : "1",/')
printf '%s\n' "$chosen" > "$folder/markquill.cfg"
run
if [ "$(cat "$folder/markquill.cfg")" != "$chosen" ]; then
    echo "restart with lstm_iterations and lstm_library_chars wrote:"
    cat "$folder/markquill.cfg"
    exit 1
fi
echo "settings restored"
