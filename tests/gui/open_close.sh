#!/bin/bash
# Starts a program, waits for its dialog by caption, presses Escape and
# expects the process to end cleanly. Run inside an X server (xvfb-run).
set -u
program=$1
caption=$2
"$program" &
pid=$!
window=""
for _ in $(seq 1 150); do
    # Searching by name misses captions that X stores as compound text, so
    # match the program's windows by their UTF-8 name instead.
    for candidate in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        if [ "$(xdotool getwindowname "$candidate")" = "$caption" ]; then
            window=$candidate
        fi
    done
    [ -n "$window" ] && break
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "no window with caption '$caption' appeared"
    kill "$pid" 2>/dev/null
    exit 1
fi
# Without a window manager GTK takes keys only after a click inside.
for _ in $(seq 1 20); do
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        status=$?
        echo "exit status $status"
        exit "$status"
    fi
    xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool mousemove --window "$window" 4 4 click 1
    xdotool key Escape
    sleep 0.5
done
echo "the program did not close"
kill -9 "$pid"
exit 1
