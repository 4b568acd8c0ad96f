#!/usr/bin/env bash
# The manual page, the completion and the player's guide against the
# program:
#   docs_test.sh KORV MANUAL_PAGE COMPLETION VERSION PLAYERS_GUIDE
# The manual page formats without a warning; every tool and each of its
# options is in its TOOLS; every option that korv --help
# lists is described in it, completed, and named in the player's guide
# (docs/playing.md); every front-end it lists is an item of the manual
# page's FRONT-ENDS and completed after --ui; --version prints the version.
set -euo pipefail
korv=$1 manual=$2 completion=$3 version=$4 guide=$5
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

warnings=$(groff -ww -z -mandoc "$manual" 2>&1)
[ -z "$warnings" ] || fail "groff warns on the manual page: $warnings"

[ "$("$korv" --version)" = "korv $version" ] || fail "--version prints '$("$korv" --version)'"

# What the completion offers: its own lists, and the words it takes from
# the program (the front-ends and their options).
completion_words=$(cat "$completion"; "$korv" --completion-words)
options=$("$korv" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
[ -n "$options" ] || fail "korv --help lists no options"
for option in $options; do
  # An item of the manual page's source names it: "Fl" writes one hyphen, \-
  # is another.
  rest=${option#-}
  grep -E '^\.It( |.* )Fl ' "$manual" | grep -qE -- "Fl ${rest//-/\\\\-}( |$)" ||
    fail "the manual page does not describe $option"
  grep -qE -- "[\" ]$option([\" ]|$)" <<<"$completion_words" ||
    fail "the completion does not offer $option"
  grep -qE -- "\`$option[\` ]" "$guide" || fail "the player's guide does not name $option"
done
# The front-ends: the lines of two-space indented names under the heading.
front_ends=$("$korv" --help | sed -n '/^front-ends of this build/,/^$/p' |
  sed -nE 's/^  ([a-z][a-z0-9_-]*) .*/\1/p')
[ -n "$front_ends" ] || fail "korv --help lists no front-ends"
items=$(sed -n '/^\.Sh FRONT-ENDS/,/^\.Sh /p' "$manual" | sed -nE 's/^\.It Cm ([^ ]+).*/\1/p')
completed=$(sed -n 's/^front-end //p' <<<"$completion_words" | tr '\n' ' ')
for front_end in $front_ends; do
  grep -qx -- "$front_end" <<<"$items" || fail "the manual page's FRONT-ENDS lacks $front_end"
  [[ " $completed " == *" $front_end "* ]] || fail "the completion does not offer --ui $front_end"
done
# The tools: each one korv --help lists is an item of the manual page's
# TOOLS, and each option its own --help lists is named in that item.
tools=$("$korv" --help | sed -n '/^author.s tools/,/^[^ ]/p' | sed -nE 's/^  ([a-z][a-z-]*) .*/\1/p')
[ -n "$tools" ] || fail "korv --help lists no tools"
for tool in $tools; do
  item=$(sed -n '/^\.Sh TOOLS/,/^\.Sh /p' "$manual" |
    sed -n "/^\\.It Cm $tool\\( \\|\$\\)/,/^\\.\\(It\\|El\\)/p" | sed '$d')
  [ -n "$item" ] || fail "the manual page's TOOLS lacks $tool"
  for option in $("$korv" "$tool" --help | sed -nE 's/^  (-[-a-z]+).*/\1/p' | grep -vx -- --help); do
    rest=${option#-}
    grep -qE -- "Fl ${rest//-/\\\\-}( |$)" <<<"$item" ||
      fail "the manual page's item of $tool does not name $option"
  done
done
exit "$status"
