#!/bin/sh
# With a display that is not there, the game says why no video driver could
# show a window; without --frames nothing would ever end the unseen run, so
# it stops at once with a failure, and with --frames it runs them headless.
set -u
cling=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
n=4711
while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
run() {
    env -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u CLING_HEADLESS \
        DISPLAY=":$n" SDL_AUDIODRIVER=dummy CLING_USER_DIR="$work/user" \
        timeout 60 "$cling" "$@" > "$work/out.txt" 2>&1
}
fail=0
run
code=$?
[ $code -ne 0 ] && [ $code -ne 124 ] || { echo "without --frames: exit $code, wanted a failure at once"; fail=1; }
grep -q "NO DISPLAY: .*x11: .*no X server on DISPLAY ':$n'.*no --frames: stopping" "$work/out.txt" ||
    { echo "no line saying why:"; cat "$work/out.txt"; fail=1; }
run --frames 3
code=$?
[ $code -eq 0 ] || { echo "with --frames: exit $code"; cat "$work/out.txt"; fail=1; }
grep -q "NO DISPLAY: .*(running without a window)" "$work/out.txt" || { echo "no headless line:"; cat "$work/out.txt"; fail=1; }
exit $fail
