#!/usr/bin/env bash
# Installs what building, running and testing Tivora needs on Debian 12 or Ubuntu, and
# nothing that is already there.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkg-config qt6-base-dev qt6-qpa-plugins libgl-dev libxcb1-dev
    libxcb-xfixes0-dev
    libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libpulse-dev
    # playback of MP3, WAV and WMA
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly
    gstreamer1.0-libav gstreamer1.0-pulseaudio gstreamer1.0-alsa
    # fonts for the windows' texts and the image generator
    fonts-dejavu-core fonts-liberation2 python3 python3-pil
)
# A virtual display with a window manager, for machines without a screen.
display_packages=(xvfb xauth openbox xdotool x11-utils imagemagick)
for group in "$@"; do
    case "$group" in
        --virtual-display) packages+=("${display_packages[@]}") ;;
        --test)
            packages+=(
                "${display_packages[@]}" googletest libgtest-dev libbenchmark-dev
                # end-to-end: a tray, a sound server, a shifted clock, audio fixtures
                trayer pulseaudio pulseaudio-utils faketime ffmpeg procps
                # waking: capabilities, and a private system bus with a mock logind
                libcap2-bin util-linux dbus-daemon libglib2.0-bin python3-dbusmock
                # a private session bus with a mock notification service
                dbus
                # a screen reader's view: the accessibility bus and AT-SPI from Python
                at-spi2-core gir1.2-atspi-2.0 python3-gi
                # Wayland sessions: compositors run headless, with XWayland, their screenshots,
                # and xhost to let the tests' user onto the XWayland of sway run as nobody
                mutter sway grim xwayland x11-xserver-utils util-linux
                # Qt's own Wayland platform, and keys typed to Wayland clients
                qt6-wayland wtype
                # the package and its desktop metadata
                dpkg-dev appstream desktop-file-utils
                # sanitizer and fuzzing runtimes
                clang-14 libclang-rt-14-dev
            )
            ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    if [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" != "installed" ]; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq \
    "${missing[@]}" >/dev/null
