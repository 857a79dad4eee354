#!/usr/bin/env bash
# The whole game process, headless: a generated level opened from the shell
# and run for a fixed number of frames, reported as a multiple of real time
# (60 frames a second) and with its peak resident memory.
#
#   bench/headless_run.sh BUILD_DIR [FRAMES] [level options...]
#   bench/headless_run.sh build/rel 3600 --entry 43 --seed 9
set -euo pipefail
B=${1:?build dir}; FRAMES=${2:-3600}; shift 2 || true
[ $# -gt 0 ] || set -- --entry 43 --seed 9
T=$(mktemp -d); trap 'rm -rf "$T"' EXIT
export HOME=$T/home XDG_DATA_HOME=$T/data; mkdir -p "$HOME"
/usr/bin/time -f '%e %M' -o "$T/time" "$B/cling" --headless "$@" --frames "$FRAMES" >"$T/log" 2>&1
read -r secs kb <"$T/time"
awk -v f="$FRAMES" -v s="$secs" -v kb="$kb" -v what="$*" \
    'BEGIN { printf "%s: %d frames in %.2f s = %.1fx real time, peak RSS %.0f MB\n", what, f, s, (f / 60.0) / s, kb / 1024 }'
