#!/bin/sh
# A level chosen on the command line never reads or moves the player's record
# (a damaged one included) and removes the folder it made.
set -u
cling=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/user" "$work/tmp"
printf 'not a record' > "$work/user/savegame.save"
run() {
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy CLING_HEADLESS=1 CLING_USER_DIR="$work/user" TMPDIR="$work/tmp" \
        "$cling" --headless --entry 3 --seed 9 --frames 30 > "$work/out$1.txt" 2>&1
}
run 1 || { echo "the chosen level failed"; cat "$work/out1.txt"; exit 1; }
run 2 || { echo "the second run failed"; exit 1; }
fail=0
[ "$(cat "$work/user/savegame.save")" = "not a record" ] || { echo "the record was written"; fail=1; }
[ "$(ls "$work/user")" = "savegame.save" ] || { echo "the user folder changed: $(ls "$work/user")"; fail=1; }
[ -z "$(ls -A "$work/tmp")" ] || { echo "left behind: $(ls -A "$work/tmp")"; fail=1; }
grep -q "LOAD GAME" "$work/out1.txt" && { echo "the record was read"; fail=1; }
# The same choice runs the same way each time.
grep -v "cling-choice" "$work/out1.txt" > "$work/a"; grep -v "cling-choice" "$work/out2.txt" > "$work/b"
cmp -s "$work/a" "$work/b" || { echo "two runs differ:"; diff "$work/a" "$work/b" | head; fail=1; }
exit $fail
