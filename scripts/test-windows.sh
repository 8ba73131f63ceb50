#!/usr/bin/env bash
# Runs the Windows build (scripts/build-windows.sh) under Wine and compares it with the Linux
# build: the headless tests of the engine, presets, files, matching and plug-in layers; the
# renderer's help, version, errors, the kick of every factory preset and a match from an MP3;
# the VST3 plug-in in a host of our own (parameters, programs, a saved state, its kick); the
# standalone program's start, editor, notice and close. Every program and plug-in may import
# Windows' own DLLs only. A stage of scripts/test.sh; it builds what it needs itself.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-windows
render_exe=$out/tools/ostrada-render/ostrada-render.exe
linux_render=$root/build/tools/ostrada-render/ostrada-render
preset="Heavy Riot"
# Floating point may differ in the last bits between the two compilers' code.
tolerance=2e-4

vst3_module=Ostrada_artefacts/Release/VST3/Ostrada.vst3
probe=tests/windows/ostrada_vst3_probe
# The layers' test binaries that need no display. The editor's need a display and Linux
# hooks, the deliverables' the Linux plug-in formats, the realtime test the Linux C library.
unit_tests=(ostrada_engine_tests ostrada_presets_tests ostrada_files_tests ostrada_matching_tests ostrada_plugin_tests)
scripts/build.sh ostrada-render Ostrada_VST3 ostrada_vst3_probe
scripts/build-windows.sh ostrada-render Ostrada_Standalone Ostrada_VST3 ostrada_vst3_probe ostrada_close_window \
  "${unit_tests[@]}"

# Every program runs in an empty home, so that no preset of the user's plays a part, and
# headless on Linux: without a display name JUCE there would try ":0", which may be anybody's.
empty_home=$out/empty-home
rm -rf "$empty_home" && mkdir -p "$empty_home"
export HOME=$empty_home XDG_CONFIG_HOME=$empty_home/.config XDG_DOCUMENTS_DIR=$empty_home/Documents

export WINEPREFIX=$out/wine WINEDEBUG=-all WINEARCH=win64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "== Making the Wine prefix"
  wineboot -i > /dev/null 2>&1
  wineserver -w
  # Wine links the user's Documents, Desktop and the like to the (here empty) Unix home;
  # they get folders of their own inside the prefix, which stays where it was made.
  find "$WINEPREFIX/drive_c/users" -mindepth 2 -maxdepth 2 -type l | while read -r link; do
    rm "$link" && mkdir "$link"
  done
fi
documents=$WINEPREFIX/drive_c/users/$(id -un)/Documents
if [ -L "$documents" ]; then
  echo "$documents links to $(readlink "$documents"); remove $WINEPREFIX to make the prefix again" >&2
  exit 1
fi
rm -rf "$documents/Ostrada"

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

echo "== Imported DLLs"
# The DLLs that every Windows x86-64 installation has; MinGW's own runtime DLLs are not
# among them and must have been linked statically.
system_dlls='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comdlg32|comctl32|imm32|shlwapi|version|winmm|wininet|ws2_32|wsock32|rpcrt4|msvcrt|dxgi|d2d1|dwrite|opengl32|setupapi|uuid|dwmapi|crypt32|winhttp|avrt|dsound|mfplat|mfreadwrite|usp10|bcrypt|api-ms-win-.*)\.dll$'
for binary in "$render_exe" \
  "$out/Ostrada_artefacts/Release/Standalone/Ostrada.exe" \
  "$out/Ostrada_artefacts/Release/VST3/Ostrada.vst3/Contents/x86_64-win/Ostrada.vst3"; do
  if [ ! -f "$binary" ]; then
    fail "$binary was not built"
    continue
  fi
  mapfile -t dlls < <(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
  others=$(printf '%s\n' "${dlls[@]}" | grep -Ev "$system_dlls" || true)
  echo "${binary#"$out/"}: ${dlls[*]}"
  [ -z "$others" ] || fail "${binary#"$out/"} imports $others"
done

echo "== The headless tests under Wine"
# One binary at a time: each temporary home of theirs moves the documents folder of the
# prefix's one user, in its registry. Each binary runs whole in one process (shuffled), and
# its slow suites (whole kick matches) in another.
tests_regex="^($(IFS='|'; echo "${unit_tests[*]}"))[.](AllInOneProcessShuffled|Slow)\$"
ctest --test-dir "$out" --output-on-failure --no-tests=error -R "$tests_regex" ||
  fail "the headless tests under Wine"

echo "== The renderer under Wine"
wine "$render_exe" --help > "$out/render-help.txt" || fail "--help exited with $?"
"$linux_render" --help | diff -q - <(tr -d '\r' < "$out/render-help.txt") > /dev/null ||
  fail "--help differs from the Linux renderer's"
version=$(wine "$render_exe" --version | tr -d '\r') || fail "--version exited with $?"
[ "$version" = "$("$linux_render" --version)" ] || fail "--version says '$version'"
echo "$version"

# Bad input: the same one-line error as on Linux, and exit 1. No case names a path, which
# Windows spells differently.
bad_inputs=("" "--frobnicate" "--preset NoSuchPreset -o k.wav" "--bits 12 -o k.wav"
  "--set drive -o k.wav" "--all" "--name x" "--preset 0 --all folder")
for arguments in "${bad_inputs[@]}"; do
  read -ra words <<< "$arguments"
  expected=$("$linux_render" "${words[@]}" 2>&1 > /dev/null || true)
  status=0
  wine "$render_exe" "${words[@]}" > /dev/null 2> "$out/render-error.txt" || status=$?
  got=$(tr -d '\r' < "$out/render-error.txt")
  [ "$status" -eq 1 ] || fail "'$arguments' exited with $status"
  [ "$got" = "$expected" ] || fail "'$arguments' said '$got', not '$expected'"
done
echo "${#bad_inputs[@]} bad inputs: the Linux renderer's errors, and exit 1"

kicks=$out/wine-kicks
rm -rf "$kicks" && mkdir -p "$kicks"
"$linux_render" --preset "$preset" --bits 32f -o "$kicks/linux.wav" > /dev/null
wine "$render_exe" --preset "$preset" --bits 32f -o "$(winepath -w "$kicks/windows.wav")" > /dev/null ||
  fail "rendering '$preset' exited with $?"
if [ -f "$kicks/windows.wav" ]; then
  echo -n "'$preset', Windows against Linux: "
  python3 tests/windows/compare_wavs.py "$kicks/linux.wav" "$kicks/windows.wav" "$tolerance" ||
    fail "the Windows render of '$preset' differs from the Linux one"
else
  fail "the Windows renderer wrote no file"
fi

echo "== Every factory preset, Windows against Linux"
"$linux_render" --all "$kicks/linux-all" --bits 32f > /dev/null
wine "$render_exe" --all "$(winepath -w "$kicks/windows-all")" --bits 32f > /dev/null ||
  fail "rendering every preset exited with $?"
python3 tests/windows/compare_wavs.py "$kicks/linux-all" "$kicks/windows-all" "$tolerance" ||
  fail "the Windows renders of the factory presets differ from the Linux ones"

echo "== A kick match from an MP3, Windows against Linux"
# A reference made from a preset with changed settings, as an MP3, which the Windows build
# reads with JUCE's own decoder; both matches save a user preset in the documents folder.
# Each platform's maths library rounds a few setup values (filter designs, levels in dB)
# differently in the last bit, and the search, once one comparison comes out the other way,
# takes another path to another end: so each match must come close to the reference, and
# the two close to each other, not to the same figure.
"$linux_render" --preset "$preset" --set drive=0.3 -o "$kicks/reference.wav" > /dev/null
lame --quiet -b 192 "$kicks/reference.wav" "$kicks/reference.mp3"
linux_match=$("$linux_render" --match "$kicks/reference.mp3" --name "Wine Check")
windows_match=$(wine "$render_exe" --match "$(winepath -w "$kicks/reference.mp3")" --name "Wine Check" | tr -d '\r') ||
  fail "--match exited with $?"
echo "Linux: $linux_match"
echo "Windows: $windows_match"
distance() { sed -n 's/.*, \([0-9.]*\) dB from the reference$/\1/p' <<< "$1"; }
python3 -c 'import sys; a, b = float(sys.argv[1]), float(sys.argv[2]); sys.exit(max(a, b) > 3.0 or abs(a - b) > 1.5)' \
  "$(distance "$linux_match")" "$(distance "$windows_match")" ||
  fail "the matches are not both within 3 dB of the reference and 1.5 dB of each other"
[ -f "$documents/Ostrada/User Presets/Wine Check.xml" ] ||
  fail "the matched preset is not in Documents\\Ostrada\\User Presets"
# The hosts below list that preset after the factory ones, each platform's from its own
# documents folder.

echo "== The VST3 plug-in in a host under Wine, against the Linux one"
# JUCE 7's VST3 host opens a bundle's module itself only on Linux; on Windows it is given
# the module inside the bundle.
DISPLAY=:-1 "$root/build/$probe" "$root/build/$vst3_module" "$kicks/linux-vst3.wav" > "$kicks/linux-vst3.txt"
if (cd "$kicks" && wine "$out/$probe.exe" "$(winepath -w "$out/$vst3_module/Contents/x86_64-win/Ostrada.vst3")" \
  windows-vst3.wav | tr -d '\r' > windows-vst3.txt); then
  diff "$kicks/linux-vst3.txt" "$kicks/windows-vst3.txt" || fail "the hosted plug-ins differ"
  grep -v '^parameter ' "$kicks/windows-vst3.txt" | tr '\n' ' ' && echo
  echo "$(grep -c '^parameter ' "$kicks/windows-vst3.txt") parameters, IDs and names as on Linux"
  grep -qx "last program: Wine Check" "$kicks/windows-vst3.txt" ||
    fail "the plug-in does not list the user preset in Documents\\Ostrada\\User Presets"
  echo -n "its kick, Windows against Linux: "
  python3 tests/windows/compare_wavs.py "$kicks/linux-vst3.wav" "$kicks/windows-vst3.wav" "$tolerance" ||
    fail "the Windows plug-in's kick differs from the Linux one's"
else
  fail "the Windows plug-in could not be hosted"
fi

echo "== The standalone program under Wine, on a virtual display"
# No sound device exists here: the program must start anyway, draw its editor, say so, keep
# running, and quit cleanly when its window is closed (tests/windows/CloseWindow.cpp, as its
# close button does). The screen is photographed while it runs.
standalone_log=$out/wine-standalone.log
screenshot=$out/wine-standalone.ppm
rm -f "$screenshot"
# A Wine server still running from the renderer has no display, and a program that joins it
# would find no screen: wait until it has gone.
wineserver -w
if env -u DISPLAY tests/run-with-xvfb.sh bash -c '
  wine "$1" > "$2" 2>&1 &
  program=$!
  sleep 15
  kill -0 "$program" 2> /dev/null || { wait "$program"; echo "it stopped by itself (exit $?)"; exit 1; }
  import -window root -depth 8 "$3"
  # Asked again every few seconds: on a busy machine the window may come up late.
  for i in $(seq 60); do
    kill -0 "$program" 2> /dev/null || break
    [ $((i % 6)) -ne 1 ] || wine "$4" Ostrada > /dev/null 2>&1 || true
    sleep 0.5
  done
  if kill -0 "$program" 2> /dev/null; then echo "it did not quit when closed"; wineserver -k; exit 1; fi
  wait "$program" || { echo "it quit with exit $?"; exit 1; }
  wineserver -w' _ \
  "$out/Ostrada_artefacts/Release/Standalone/Ostrada.exe" "$standalone_log" "$screenshot" \
  "$out/tests/windows/ostrada_close_window.exe"; then
  grep -q "No audio device is open" "$standalone_log" || fail "the standalone did not show the no-device notice"
  # The editor's lit screen (palette::screenLight) and its plate (palette::plate), exactly:
  # drawn by the Windows build's own renderer, as on Linux.
  echo -n "the lit screen: "
  python3 tests/windows/count_colour.py "$screenshot" 00f5c8 20000 || fail "no lit screen on the standalone's editor"
  echo -n "the plate: "
  python3 tests/windows/count_colour.py "$screenshot" 1d1d1b 50000 || fail "no plate on the standalone's editor"
  echo "started, drew its editor, showed the no-device notice and quit when closed"
else
  fail "the standalone program (see $standalone_log)"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "All Windows checks passed."
