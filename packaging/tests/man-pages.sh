#!/usr/bin/env bash
# The manual pages: clean under groff's and mandoc's checks, and ostrada-render(1) documents
# every option that the renderer's --help lists.
#   man-pages.sh <ostrada-render> <packaging folder>
set -uo pipefail
renderer=$1
folder=$2
failed=0

for page in "$folder/ostrada.1" "$folder/ostrada-render.1"; do
  warnings=$(groff -man -ww -z "$page" 2>&1; mandoc -T lint "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "$page is not clean:" >&2
    echo "$warnings" >&2
    failed=1
  fi
done

# The options in the headings of the page's paragraphs, in plain text.
documented=$(grep -A1 '^\.TP' "$folder/ostrada-render.1" | sed 's/\\f[BIRP]//g; s/\\-/-/g' |
  grep -oE '(^|[^a-z-])--?[a-z][a-z-]*' | grep -oE -- '--?[a-z][a-z-]*' | sort -u)
listed=$("$renderer" --help | grep -E '^ +-' | grep -oE -- '(^|[ ,])--?[a-z][a-z-]*' | grep -oE -- '--?[a-z][a-z-]*' | sort -u)
if [ -z "$listed" ]; then
  echo "$renderer --help lists no options" >&2
  exit 1
fi
missing=$(comm -23 <(echo "$listed") <(echo "$documented"))
if [ -n "$missing" ]; then
  echo "ostrada-render.1 does not document:" $missing >&2
  failed=1
fi
exit $failed
