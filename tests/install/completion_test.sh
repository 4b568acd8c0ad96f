#!/usr/bin/env bash
# Bash completion of korv: completion_test.sh COMPLETION KORV
# Each case is a command line typed so far and the words it completes to.
set -euo pipefail
completion=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The tools' options are read from the program that is completed.
mkdir "$scratch/bin" "$scratch/here"
ln -s "$(realpath "$2")" "$scratch/bin/korv"
PATH="$scratch/bin:$PATH"
cd "$scratch/here"
mkdir tower cellar
touch moves.txt tower/SAVEGB.DAT tower/korv-resume.dat tower/notes.txt

# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1090
source "$completion"

completes() {
  local line=$1
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _korv
  local words
  words=$(printf '%s\n' "${COMPREPLY[@]}" | sed 's:/$::' | sort | tr '\n' ' ')
  echo "${words% }"
}

# {front-ends} in an expected list stands for the front-ends of the build.
front_ends=$(korv --completion-words | sed -n 's/^front-end //p' | sort | tr '\n' ' ')
front_ends=${front_ends% }

status=0
while IFS='|' read -r line expected; do
  expected=${expected//\{front-ends\}/$front_ends}
  got=$(completes "$line")
  if [ "$got" != "$expected" ]; then
    echo "FAIL: '$line' completes to '$got', expected '$expected'"
    status=1
  fi
done <<'CASES'
korv --ui |{front-ends}
korv --ui w|window
korv --s|--scale --scaling --scan-lines --screen-log --seed --snapshots --speak --speak-option --strict
korv --scale |exact nearest sharp smooth square
korv --snapshots |cellar tower
korv --f|--fullscreen
korv --v|--verbose --version
korv --d|--demo --developer
korv |add cellar check compile decompile forget language-server list list-games map picture test tower
korv --seed 5 t|test tower
korv --seed |
korv --printer m|moves.txt
korv --tr|--trace --trace-file --transcript
korv --trace-file m|moves.txt
korv tower |
korv tower/S|tower/SAVEGB.DAT
korv tower/k|tower/korv-resume.dat
korv tower/n|
korv compile m|moves.txt
korv compile --|--help -o
korv test --|--bless --coverage --game --help --show --trace
korv map --s|--svg
korv test --show m|moves.txt
korv compile -o |cellar moves.txt tower
korv add |cellar tower
korv forget t|tower
korv list-games |
korv l|language-server list list-games
CASES
exit "$status"
