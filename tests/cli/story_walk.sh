#!/bin/sh
# The story walked from the shell: a line for each entry in order, the
# ending its flag chooses, the pointer back at 0, and the player's record,
# folder and temp folder as they were. Usage: story_walk.sh CLING goodend|evilend
set -u
cling=$1
ending=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/user" "$work/tmp"
record='{"level":4,"scriptPointer":42,"loyalToBlade":false,"soundMode":true}'
printf '%s\n' "$record" > "$work/user/savegame.save"
fail=0
walk() {
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy CLING_USER_DIR="$work/user" TMPDIR="$work/tmp" \
        "$cling" --headless --walk-story "$@" > "$work/out.txt" 2> "$work/err.txt"
}
if [ "$ending" = evilend ]; then walk --loyal; else walk; fi
code=$?
[ $code -eq 0 ] || { echo "$ending: the walk failed ($code)"; grep -E "^(ENTRY|WALK)" "$work/out.txt" | grep -vE "^ENTRY [0-9]+ [a-z0-9]+( \+[a-z]+)?$"; fail=1; }
# Every entry in order, each with one line.
grep -E "^ENTRY " "$work/out.txt" | awk '{print $2}' > "$work/order"
seq 0 111 | cmp -s - "$work/order" || { echo "$ending: the entries are not 0..111 in order"; fail=1; }
# No entry may say it is missing or failed.
grep -E "^ENTRY [0-9]+ (MISSING|FAILED)" "$work/out.txt" && { echo "$ending: an entry failed"; fail=1; }
grep -qE "^ENTRY 12 hub$" "$work/out.txt" || { echo "$ending: entry 12 is not the hub"; fail=1; }
grep -qE "^ENTRY 17 loading \+subway$" "$work/out.txt" || { echo "$ending: entry 17 did not visit its vision"; fail=1; }
grep -qE "^ENTRY 110 boss4arena$" "$work/out.txt" || { echo "$ending: entry 110 is not the last arena"; fail=1; }
grep -qE "^ENTRY 111 comic$" "$work/out.txt" || { echo "$ending: entry 111 is not the comic"; fail=1; }
grep -qx "ENDING $ending" "$work/out.txt" || { echo "$ending: the ending was $(grep ENDING "$work/out.txt")"; fail=1; }
grep -qx "POINTER 0" "$work/out.txt" || { echo "$ending: the saved pointer was $(grep POINTER "$work/out.txt")"; fail=1; }
[ "$(cat "$work/user/savegame.save")" = "$record" ] || { echo "the player's record was written"; fail=1; }
[ "$(ls "$work/user")" = "savegame.save" ] || { echo "the user folder changed: $(ls "$work/user")"; fail=1; }
[ -z "$(ls -A "$work/tmp")" ] || { echo "left behind: $(ls -A "$work/tmp")"; fail=1; }
exit $fail
