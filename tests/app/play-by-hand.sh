#!/usr/bin/env bash
# Plays a windowed `miner` with the mouse as a person would, through xdotool: a tap on the menu,
# then drags of the thumbstick this way and that until the run ends; prints what miner printed and
# exits with its code (3 when no window showed up).
#   play-by-hand.sh MINER [FLAGS...]
set -u
miner=$1
shift
"$miner" --window 360x640 "$@" &
pid=$!
window=""
for _ in $(seq 100); do
    window=$(xdotool search --pid "$pid" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
done
if [ -z "$window" ]; then
    kill "$pid" 2>/dev/null
    wait "$pid"
    echo "play-by-hand: no window showed up"
    exit 3
fi
sleep 1
# Other windows on the same display (tests side by side) may take the focus, and the game pauses
# without it: it is given back before every touch. A run still going after two minutes is stopped.
xdotool windowfocus "$window" mousemove --window "$window" 180 500 click 1 2>/dev/null
RANDOM=7 # the same drags each time; the timing is the machine's
deadline=$((SECONDS + 120))
while kill -0 "$pid" 2>/dev/null; do
    if [ "$SECONDS" -ge "$deadline" ]; then
        echo "play-by-hand: the run did not end within two minutes"
        kill -INT "$pid"
        break
    fi
    xdotool windowfocus "$window" 2>/dev/null
    x=$((100 + RANDOM % 160))
    y=$((380 + RANDOM % 100))
    xdotool mousemove --window "$window" 180 430 mousedown 1 2>/dev/null
    for step in 1 2 3 4 5; do
        xdotool mousemove --window "$window" $((180 + (x - 180) * step / 5)) $((430 + (y - 430) * step / 5)) 2>/dev/null
        sleep 0.05
    done
    sleep 0.$((RANDOM % 5 + 1))
    xdotool mouseup 1 2>/dev/null
    sleep 0.1
done
wait "$pid"
