#!/usr/bin/env bash
# Builds Tivora and starts it in a data directory of its own. Without a display it starts a
# virtual one, saves a screenshot and keeps running until interrupted.
#
# TIVORA_BIN names a program built already, to start in place of building one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

headless=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    headless=1
    "$root/tools/deps.sh" --virtual-display
else
    "$root/tools/deps.sh"
fi

# This folder is the program's alone: tools/test.sh builds in folders of its own, and every
# option this build relies on is set here, whatever an earlier run left in the cache.
if [ -n "${TIVORA_BIN:-}" ]; then
    program=$(realpath "$TIVORA_BIN")
else
    build="$root/build"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTIVORA_BUILD_TESTS=OFF -DTIVORA_SANITIZE=OFF >/dev/null
    cmake --build "$build" --target tivora
    program="$build/tivora"
fi

data="${TIVORA_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/tivora}"
mkdir -p "$data"
sound="$root/resources/Default Alarm Sound 1.wma"
if [ -f "$sound" ] && [ ! -e "$data/Default Alarm Sound 1.wma" ]; then
    cp "$sound" "$data/"
fi
echo "Data directory: $data"
cd "$data"

if [ "$headless" -eq 0 ]; then
    exec "$program"
fi

echo "No display found: starting Tivora on a virtual display."
# wait_until SECONDS COMMAND...: runs COMMAND every tenth of a second until it succeeds.
wait_until() {
    local tries=$(($1 * 10))
    shift
    for _ in $(seq "$tries"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
# The check window that the root window names names itself while a manager runs.
check_window() { xprop "$@" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*$'; }
window_manager_up() {
    local id
    id=$(check_window -root) && [ "$(check_window -id "$id")" = "$id" ]
}
window=
main_window_shown() {
    window=$(xdotool search --onlyvisible --pid "$app" --name '^Tivora$' 2>/dev/null | head -n1)
    [ -n "$window" ]
}
# Painted once its area on the screen holds more than one colour: before its first frame a
# window shows one plain colour.
painted() {
    local geometry colours
    geometry=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF}
        /Absolute upper-left Y/ {y = $NF} /Width:/ {w = $NF} /Height:/ {h = $NF}
        END {print w "x" h "+" x "+" y}')
    colours=$(import -window root -crop "$geometry" +repage -format '%k' info: 2>/dev/null)
    [ "${colours:-0}" -gt 1 ]
}
pids=()
wmlog=$(mktemp)
xlog=$(mktemp)
# Returns once they have ended, so that the display is free when this script ends.
cleanup() {
    kill "${pids[@]}" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -f "$wmlog" "$xlog"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
displayfile=$(mktemp)
Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp -noreset >"$displayfile" 2>"$xlog" &
pids+=($!)
if ! wait_until 10 test -s "$displayfile"; then
    echo "The virtual display did not start:" >&2
    cat "$xlog" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$displayfile")"
rm -f "$displayfile"
openbox >"$wmlog" 2>&1 &
pids+=($!)
# A window shown while the window manager is still starting may never be mapped, and the
# screenshot would be black: start the program once the manager has claimed the screen.
if ! wait_until 30 window_manager_up; then
    echo "The window manager did not start on $DISPLAY:" >&2
    cat "$wmlog" "$xlog" >&2
    exit 1
fi
QT_QPA_PLATFORM=xcb "$program" &
app=$!
pids+=($app)
if ! wait_until 20 main_window_shown || ! wait_until 10 painted "$window"; then
    echo "Warning: Tivora's window was not on the screen in time; the screenshot may not show it." >&2
fi
shot="${TMPDIR:-/tmp}/tivora-screen.png"
import -window root "$shot"
echo "Screenshot of the virtual display: $shot"
echo "Tivora is running on $DISPLAY; press Ctrl+C to stop it."
wait "$app"
