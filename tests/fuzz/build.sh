#!/usr/bin/env bash
# Builds the libFuzzer targets of the data file readers into the directory given (default:
# build-fuzz beside the sources), with clang and its address and undefined-behaviour
# sanitizers. Only the few sources each reader needs are compiled in; Qt Core comes from the
# system. Usage: build.sh [out-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-$root/build-fuzz}
cxx=${TIVORA_FUZZ_CXX:-$(command -v clang++-14 || command -v clang++)}
moc=${TIVORA_MOC:-/usr/lib/qt6/libexec/moc}
mkdir -p "$out/obj"

launcher=()
command -v ccache >/dev/null && launcher=(ccache)
read -r -a qt <<<"$(pkg-config --cflags Qt6Core)"
flags=(-std=c++20 -g -O1 -fPIC -fno-omit-frame-pointer -Wall -Wextra -Werror
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
    -DQT_NO_KEYWORDS -I"$root" -I"$here" "${qt[@]}")

compile() {  # source object; ccache, where there is one, makes a rebuild cheap
    "${launcher[@]}" "$cxx" "${flags[@]}" -c "$1" -o "$2"
}

# The two list models are Qt objects: their meta-object code comes from moc.
"$moc" -DQT_NO_KEYWORDS "$root/alarms/alarmlistmodel.h" -o "$out/obj/moc_alarmlistmodel.cpp"
"$moc" -DQT_NO_KEYWORDS "$root/playlist/playlist.h" -o "$out/obj/moc_playlist.cpp"

declare -A objects
for src in platform/datafile settings/settings alarms/alarmentry alarms/alarmlistmodel \
    playlist/playlist; do
    obj="$out/obj/$(basename "$src").o"
    compile "$root/$src.cpp" "$obj"
    objects[$src]=$obj
done
for moc_src in moc_alarmlistmodel moc_playlist; do
    compile "$out/obj/$moc_src.cpp" "$out/obj/$moc_src.o"
done

link() {  # target objects...
    compile "$here/fuzz_$1.cpp" "$out/obj/fuzz_$1.o"
    "$cxx" "${flags[@]}" "$out/obj/fuzz_$1.o" "${@:2}" -lQt6Core -o "$out/fuzz_$1"
}
link settings "${objects[settings/settings]}" "${objects[platform/datafile]}"
link alarms "${objects[alarms/alarmentry]}" "${objects[alarms/alarmlistmodel]}" \
    "$out/obj/moc_alarmlistmodel.o" "${objects[platform/datafile]}"
link playlist "${objects[playlist/playlist]}" "$out/obj/moc_playlist.o" \
    "${objects[platform/datafile]}"
link m3u "${objects[playlist/playlist]}" "$out/obj/moc_playlist.o" \
    "${objects[platform/datafile]}"
echo "fuzz targets in $out"
