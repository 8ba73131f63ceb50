#!/usr/bin/env bash
# Builds the Debian package build/ostrada_<version>_<architecture>.deb from the release build:
# the install rules run into a staging folder with the prefix /usr, and dpkg-deb packs it.
# The version is the top entry of packaging/debian/changelog, whose upstream part must be
# the project's; the dependencies are what dpkg-shlibdeps finds the binaries linked against.
# lintian then checks the package and fails the script on an error.
#
#   scripts/package.sh [--fast] [--no-lintian]
#     --fast        gzip instead of xz: a sixth larger, made in a tenth of the time (the
#                   install test's choice, whose package is never shipped)
#     --no-lintian  leave out the check
set -euo pipefail
cd "$(dirname "$0")/.."

lintian=true
compression=(-Zxz)
for option in "$@"; do
  case "$option" in
    --fast) compression=(-Zgzip -z6) ;;
    --no-lintian) lintian=false ;;
    *) echo "usage: $0 [--fast] [--no-lintian]" >&2; exit 2 ;;
  esac
done

scripts/build.sh Ostrada_VST3 Ostrada_LV2 Ostrada_Standalone ostrada-render ostrada_icons

debian=packaging/debian
version=$(dpkg-parsechangelog -l "$debian/changelog" -S Version)
project_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
if [ "${version%-*}" != "$project_version" ]; then
  echo "$debian/changelog is at $version, the project at $project_version: add a changelog entry" >&2
  exit 1
fi
architecture=$(dpkg --print-architecture)
deb="build/ostrada_${version}_${architecture}.deb"
# Files get the changelog's time, so the same sources give the same package.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$debian/changelog" -S Timestamp)
export SOURCE_DATE_EPOCH

work=build/deb
stage="$work/ostrada"
rm -rf "$work"
mkdir -p "$stage/DEBIAN"
DESTDIR="$PWD/$stage" cmake --install build --prefix /usr --strip > /dev/null
if [ "$(ls "$stage")" != "$(printf 'DEBIAN\nusr')" ] || [ ! -d "$stage/usr/lib/vst3/Ostrada.vst3" ] ||
   [ ! -d "$stage/usr/lib/lv2/Ostrada.lv2" ]; then
  echo "build installs the plug-ins into folders of its own; package with the default ones:" >&2
  echo "  cmake -B build -DOSTRADA_VST3_INSTALL_DIR=lib/vst3 -DOSTRADA_LV2_INSTALL_DIR=lib/lv2" >&2
  exit 1
fi

# What Debian's packaging helpers would do: compressed manual pages and changelog, the
# copyright file, and permissions as policy wants them (shared objects not executable).
gzip -9n "$stage"/usr/share/man/man1/*.1
doc="$stage/usr/share/doc/ostrada"
mkdir -p "$doc"
cp "$debian/copyright" "$doc/copyright"
gzip -9n < "$debian/changelog" > "$doc/changelog.Debian.gz"
# The install has stripped the symbols; the compiler's notes go as well.
mapfile -t binaries < <(find "$PWD/$stage/usr" -type f \( -name '*.so' -o -path '*/usr/bin/*' \) | sort)
strip --remove-section=.comment --remove-section=.note "${binaries[@]}"
find "$stage/usr" -type d -exec chmod 0755 {} +
find "$stage/usr" -type f -exec chmod 0644 {} +
chmod 0755 "$stage"/usr/bin/*

# dpkg-shlibdeps reads the source package's description from debian/control.
mkdir -p "$work/source/debian"
printf 'Source: ostrada\n\nPackage: ostrada\nArchitecture: any\n' > "$work/source/debian/control"
depends=$(cd "$work/source" && dpkg-shlibdeps -O "${binaries[@]}" | sed -n 's/^shlibs:Depends=//p')
if [ -z "$depends" ]; then
  echo "dpkg-shlibdeps found no dependencies" >&2
  exit 1
fi

installed_size=$(du -k -s --apparent-size "$stage/usr" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCHITECTURE@/$architecture/" \
    -e "s/@INSTALLED_SIZE@/$installed_size/" -e "s/@DEPENDS@/$depends/" \
    "$debian/control" > "$stage/DEBIAN/control"
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
find "$stage" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +

rm -f "$deb"
dpkg-deb --root-owner-group "${compression[@]}" --build "$stage" "$deb" > /dev/null
rm -rf "$work"
echo "Built $deb"

if $lintian; then
  # Errors fail the build; warnings and notes are shown.
  lintian --fail-on error "$deb"
fi
