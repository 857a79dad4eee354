#!/bin/sh
# A SIGTERM or SIGINT ends a running level at once, as closing the window
# does: exit status 0, and the record the level saved at its start is whole
# and kept, with no temporary file left beside it.
set -u
cling=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
for sig in TERM INT; do
    rm -rf "$work/user"
    mkdir -p "$work/user"
    printf '{"level":1,"highScore":4242,"scriptPointer":0}\n' > "$work/user/savegame.save"
    SDL_AUDIODRIVER=dummy CLING_USER_DIR="$work/user" "$cling" --headless --scene proc > "$work/out.txt" 2>&1 &
    pid=$!
    # Until the level has built itself and saved (at most 30 s).
    i=0
    while [ $i -lt 300 ] && ! grep -q "FINISHED PROCGEN" "$work/out.txt"; do sleep 0.1; i=$((i + 1)); done
    sleep 0.5
    kill -$sig $pid
    # It must be gone within a few frames; 10 s only guards against a hang.
    i=0
    while [ $i -lt 100 ] && kill -0 $pid 2>/dev/null; do sleep 0.1; i=$((i + 1)); done
    if kill -0 $pid 2>/dev/null; then
        echo "SIG$sig: still running after 10 s"
        kill -KILL $pid
        fail=1
        continue
    fi
    wait $pid
    code=$?
    [ $code -eq 0 ] || { echo "SIG$sig: exit status $code"; cat "$work/out.txt"; fail=1; }
    grep -q "SIG$sig after step [0-9]*: quitting" "$work/out.txt" || { echo "SIG$sig: no line"; cat "$work/out.txt"; fail=1; }
    grep -q '"highScore":4242' "$work/user/savegame.save" || { echo "SIG$sig: record lost: $(cat "$work/user/savegame.save")"; fail=1; }
    [ "$(wc -l < "$work/user/savegame.save")" -eq 1 ] || { echo "SIG$sig: record not one whole line"; fail=1; }
    ls "$work/user" | grep -q tmp && { echo "SIG$sig: left behind: $(ls "$work/user")"; fail=1; }
done
exit $fail
