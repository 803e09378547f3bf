#!/usr/bin/env bash
# Builds Tivora and starts it in a data directory of its own. Without a display it starts a
# virtual one, saves a screenshot and keeps running until interrupted.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

headless=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    headless=1
    "$root/tools/deps.sh" --virtual-display
else
    "$root/tools/deps.sh"
fi

build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIVORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target tivora

data="${TIVORA_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/tivora}"
mkdir -p "$data"
sound="$root/resources/Default Alarm Sound 1.wma"
if [ -f "$sound" ] && [ ! -e "$data/Default Alarm Sound 1.wma" ]; then
    cp "$sound" "$data/"
fi
echo "Data directory: $data"
cd "$data"

if [ "$headless" -eq 0 ]; then
    exec "$build/tivora"
fi

echo "No display found: starting Tivora on a virtual display."
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; }
trap cleanup EXIT
trap 'exit 130' INT TERM
displayfile=$(mktemp)
Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp >"$displayfile" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$displayfile")"
rm -f "$displayfile"
openbox >/dev/null 2>&1 &
pids+=($!)
QT_QPA_PLATFORM=xcb "$build/tivora" &
app=$!
pids+=($app)
for _ in $(seq 100); do
    xdotool search --onlyvisible --pid "$app" >/dev/null 2>&1 && break
    sleep 0.1
done
sleep 1  # let the first paint land before the picture is taken
shot="${TMPDIR:-/tmp}/tivora-screen.png"
import -window root "$shot"
echo "Screenshot of the virtual display: $shot"
echo "Tivora is running on $DISPLAY; press Ctrl+C to stop it."
wait "$app"
