#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo: valid by their own validators, and naming
# each other and the icon by the entry's ID.
#   desktop-files.sh <ID.desktop> <ID.metainfo.xml>
# Checks the files in the sources (CTest) and as installed (scripts/test-install.sh).
set -uo pipefail
entry=$1
metainfo=$2
id=$(basename "$entry" .desktop)
failed=0

desktop-file-validate "$entry" || failed=1
appstreamcli validate --no-net "$metainfo" || failed=1

grep -qx "Icon=$id" "$entry" || { echo "$entry does not name the icon $id" >&2; failed=1; }
grep -qx "Exec=ostrada" "$entry" || { echo "$entry does not start ostrada" >&2; failed=1; }
grep -q "<id>$id</id>" "$metainfo" || { echo "$metainfo is not $id" >&2; failed=1; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  { echo "$metainfo does not launch $id.desktop" >&2; failed=1; }
exit $failed
