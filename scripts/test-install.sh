#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine and uses Ostrada from where it
# landed, then removes it:
#   - lv2ls finds the plug-in in /usr/lib/lv2, and JUCE's VST3 and LV2 hosting load the
#     installed bundles and play a note (the deliverable tests, pointed at them);
#   - ostrada-render from PATH renders a kick, ostrada starts, man finds both pages, and
#     bash completion offers presets and the rest;
#   - the installed desktop entry and metainfo validate, and the icon is there at each size;
#   - dpkg -r leaves none of the package's files behind.
# Runs as root (as CI does) or through sudo. A package left by an earlier run is removed
# first; a file in the package's way that no package owns stops the test before anything
# is installed, so that nothing the package does not own is ever touched.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

uri=https://corvane.audio/plugins/ostrada
id=audio.corvane.ostrada
icon_sizes=(16 24 32 48 64 128 256)
fail() { echo "test-install: $*" >&2; exit 1; }

scripts/package.sh --fast
scripts/build.sh ostrada_deliverable_tests > /dev/null
deb="build/ostrada_$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)_$(dpkg --print-architecture).deb"

# Installed, or half so after a failed run.
present()
{
  case "$(dpkg-query -W -f='${db:Status-Status}' ostrada 2> /dev/null)" in
    "" | not-installed) return 1 ;;
  esac
}
scratch=$(mktemp -d)
cleanup()
{
  if present; then
    $SUDO dpkg --purge ostrada > /dev/null
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
if present; then
  echo "Removing the ostrada package left by an earlier run"
  $SUDO dpkg --purge ostrada > /dev/null
fi

# The package's paths, and which of its folders the machine has already.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\.||; s|/$||' | grep -v '^$' > "$scratch/paths"
while read -r path; do
  if [ -d "$path" ]; then
    echo "$path" >> "$scratch/folders-before"
  elif [ -e "$path" ] || [ -L "$path" ]; then
    fail "$path is in the package's way and belongs to no package (an earlier cmake --install --prefix /usr?)"
  fi
done < "$scratch/paths"

# Slim Debian images tell dpkg to leave out manual pages and documents; the whole package
# is installed here, since all of it is under test.
$SUDO dpkg --path-include='*' -i "$deb" > /dev/null

# Only what the package installed, as a user's shell finds it (and never a copy that
# cmake --install left under /usr/local).
export PATH=/usr/sbin:/usr/bin:/sbin:/bin MANPATH=/usr/share/man XDG_DATA_DIRS=/usr/share
export HOME="$scratch/home"
mkdir -p "$HOME"
unset LV2_PATH DISPLAY WAYLAND_DISPLAY

echo "== Plug-ins: found where hosts look, loaded and played"
LV2_PATH=/usr/lib/lv2 lv2ls | grep -qx "$uri" || fail "lv2ls does not list $uri in /usr/lib/lv2"
description=$(LV2_PATH=/usr/lib/lv2 lv2info "$uri")
grep -q "Author Homepage: *https://corvane.audio$" <<< "$description" || fail "lv2info shows no maker's homepage"
! grep -q "Author Email" <<< "$description" || fail "lv2info shows an e-mail address that the maker has not given"
OSTRADA_TEST_VST3_BUNDLE=/usr/lib/vst3/Ostrada.vst3 OSTRADA_TEST_LV2_BUNDLE=/usr/lib/lv2/Ostrada.lv2 \
  build/tests/deliverables/ostrada_deliverable_tests --gtest_brief=1 \
  --gtest_filter='Formats/HostedPlugin.ScanFindsOneDrumInstrument/*:Formats/HostedPlugin.NoteOnPlaysTheKickOfTheInProcessInstrument/*'

echo "== Programs, manual pages and completion"
[ "$(command -v ostrada-render)" = /usr/bin/ostrada-render ] || fail "ostrada-render is not on PATH"
(cd "$scratch" && ostrada-render --preset "Heavy Riot" -o kick.wav > /dev/null)
[ "$(head -c 4 "$scratch/kick.wav")" = RIFF ] && [ "$(stat -c %s "$scratch/kick.wav")" -gt 10000 ] ||
  fail "ostrada-render from PATH wrote no kick"
# Without a display the program says so and stops: it runs, with all its libraries found.
if message=$(ostrada 2>&1); then
  fail "ostrada started without a display"
fi
grep -q "needs a display" <<< "$message" || fail "ostrada did not start: $message"
for page in ostrada ostrada-render; do
  [ "$(man -w "$page")" = "/usr/share/man/man1/$page.1.gz" ] || fail "man does not find $page(1)"
  warnings=$(MANWIDTH=80 man --warnings "$page" 2>&1 > /dev/null)
  [ -z "$warnings" ] || fail "man $page warns: $warnings"
done
packaging/tests/bash-completion.sh /usr/bin/ostrada-render --installed

echo "== Desktop entry, metainfo and icons"
packaging/tests/desktop-files.sh "/usr/share/applications/$id.desktop" "/usr/share/metainfo/$id.metainfo.xml"
for size in "${icon_sizes[@]}"; do
  [ -f "/usr/share/icons/hicolor/${size}x${size}/apps/$id.png" ] || fail "no icon of ${size}x${size}"
done
# Every icon is a PNG file as large as its folder says (width and height in its header).
grep "^/usr/share/icons/.*\.png$" "$scratch/paths" | while read -r icon; do
  folder=$(basename "$(dirname "$(dirname "$icon")")")
  header=$(od -An -tu1 -j12 -N12 "$icon" | tr -s ' ' | sed 's/^ //')
  read -r i h d r w1 w2 w3 w4 h1 h2 h3 h4 <<< "$header"
  [ "$i $h $d $r" = "73 72 68 82" ] || fail "$icon is not a PNG file"
  size="$((w1 << 24 | w2 << 16 | w3 << 8 | w4))x$((h1 << 24 | h2 << 16 | h3 << 8 | h4))"
  [ "$size" = "$folder" ] || fail "$icon is $size"
done

echo "== Removal"
dpkg -L ostrada > "$scratch/listed"
$SUDO dpkg -r ostrada > /dev/null
grep -vx '/\.' "$scratch/listed" | while read -r path; do
  if [ -d "$path" ]; then
    grep -qxF "$path" "$scratch/folders-before" || fail "dpkg -r left the folder $path"
  elif [ -e "$path" ] || [ -L "$path" ]; then
    fail "dpkg -r left $path"
  fi
done
! present || fail "dpkg still lists the package after dpkg -r"

echo "Installed, used and removed $deb in $((SECONDS - started)) s"
