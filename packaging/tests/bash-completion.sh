#!/usr/bin/env bash
# The bash completion of ostrada-render, driven as bash drives it when Tab is pressed: the
# command line split into COMP_WORDS as readline splits it, the completion function called,
# and COMPREPLY checked for what must (or must not) be offered.
#   bash-completion.sh <ostrada-render> <completion file>
#   bash-completion.sh <ostrada-render> --installed
# With --installed the completion is found the way bash-completion finds it for an installed
# command, and the renderer is the one on PATH of that name.
renderer=$1
completion=$2

# bash-completion is not written for `set -u`.
source /usr/share/bash-completion/bash_completion || exit 1
if [ "$completion" = --installed ]; then
  _completion_loader ostrada-render
else
  PATH="$(dirname "$renderer"):$PATH"
  source "$completion"
fi
function=$(complete -p ostrada-render 2> /dev/null | grep -oE -- '-F [^ ]+' | cut -c4-)
if [ -z "$function" ]; then
  echo "no completion is registered for ostrada-render" >&2
  exit 1
fi

# Outside a real completion there are no readline options to set.
compopt() { :; }

# Readline's words: spaces end a word unless escaped or quoted, and "=" is a word of its own.
split_line()
{
  local line=$1 word="" quote="" i c
  words=()
  for ((i = 0; i < ${#line}; i++)); do
    c=${line:i:1}
    if [ -n "$quote" ]; then
      word+=$c
      [ "$c" = "$quote" ] && quote=""
    elif [ "$c" = \\ ]; then
      word+=$c${line:i+1:1}
      ((i++))
    elif [ "$c" = \" ] || [ "$c" = \' ]; then
      word+=$c
      quote=$c
    elif [ "$c" = " " ]; then
      [ -n "$word" ] && words+=("$word")
      word=""
    elif [ "$c" = = ]; then
      [ -n "$word" ] && words+=("$word")
      words+=("=")
      word=""
    else
      word+=$c
    fi
  done
  words+=("$word")
}

# Offers for the end of `line`, one a line.
offers()
{
  local words
  split_line "$1"
  COMP_LINE=$1
  COMP_POINT=${#1}
  COMP_WORDS=("${words[@]}")
  COMP_CWORD=$((${#words[@]} - 1))
  COMPREPLY=()
  "$function" ostrada-render "${words[-1]}" "${words[-2]}"
  printf '%s\n' "${COMPREPLY[@]}"
}

failed=0
# line | "+" offered or "-" not offered | word
check()
{
  local line=$1 want=$2 word=$3 got
  got=$(offers "$line")
  if { [ "$want" = + ] && ! grep -qxF -- "$word" <<< "$got"; } ||
     { [ "$want" = - ] && grep -qxF -- "$word" <<< "$got"; }; then
    echo "'$line<Tab>' should $([ "$want" = + ] || echo "not ")offer '$word'; it offers:" >&2
    sed 's/^/    /' <<< "$got" >&2
    failed=1
  fi
}

files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
touch "$files/kick.wav" "$files/loop.flac" "$files/clap.mp3" "$files/notes.txt" "$files/kick.png"
mkdir "$files/pack"
cd "$files" || exit 1

# Options: every one the renderer lists, and none that it does not know.
for option in $("$renderer" --help | grep -E '^ +-' | grep -oE -- '(^|[ ,])--?[a-z][a-z-]*' | grep -oE -- '--?[a-z][a-z-]*'); do
  check "ostrada-render -" + "$option"
done
check "ostrada-render --pre" + --preset
check "ostrada-render --pre" - --plot

# Presets by name, however the name's space is typed.
check "ostrada-render --preset Acid" + "Acid Cellar"
check "ostrada-render --preset Acid\\ C" + "Acid Cellar"
check "ostrada-render --preset \"Acid C" + "Acid Cellar"
check "ostrada-render --preset=Acid" + "Acid Cellar"
check "ostrada-render -p Heavy" + "Heavy Riot"
check "ostrada-render --show-preset Heavy" + "Heavy Riot"
check "ostrada-render --preset Acid" - "Heavy Riot"

# Parameter IDs, then a choice's values.
check "ostrada-render --set dist" + distmode=
check "ostrada-render --set f" + fstart=
check "ostrada-render --set distmode=T" + Tube
check "ostrada-render --set distmode=Soft" + "Soft Clip"
check "ostrada-render --set distmode=" - Foo

# Values of the output options.
check "ostrada-render -o kick.wav --format f" + flac
check "ostrada-render --bits 3" + 32f
check "ostrada-render --rate 48" + 48000

# File names by extension; folders, to go into.
check "ostrada-render -o " + kick.wav
check "ostrada-render -o " + loop.flac
check "ostrada-render -o " - notes.txt
check "ostrada-render -o " + pack
check "ostrada-render --kick " + clap.mp3
check "ostrada-render --top " - kick.png
check "ostrada-render --match " + kick.wav
check "ostrada-render -o kick.wav --plot " + kick.png
check "ostrada-render -o kick.wav --plot " - kick.wav
check "ostrada-render -o kick.wav --plot --ra" + --rate
check "ostrada-render --all " + pack
check "ostrada-render --all " - kick.wav

exit $failed
