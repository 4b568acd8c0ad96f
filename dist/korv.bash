# bash completion for korv                                   -*- shell-script -*-
#
# The program's own options and its subcommands are listed below: a new one
# is one more word in its list. The front-ends of the build and their
# options (with the values each takes) come from the program itself
# (korv --completion-words, from its registry), and a tool's options from
# its --help, when they are completed, so that neither is named here.

_korv() {
  local cur prev words cword
  _init_completion || return

  # Options that take no value, and those that take one.
  local flags="--demo --developer --no-pause --strict --verbose --help --version --autosave --no-autosave --resume --speak --scan-lines --config-path --no-config --trace"
  local valued="--ui --screen-log --seed --printer --snapshots --transcript --record --map --palette --monochrome --speak-option --trace-file"
  # Subcommands: a first word that is one of these is not a directory. The
  # library's come after the author's tools.
  local subcommands="compile decompile list check map picture test language-server add list-games forget"
  # The front-ends of the build and their options.
  local listing front_ends
  listing=$("${words[0]}" --completion-words 2>/dev/null)
  front_ends=$(sed -n 's/^front-end //p' <<<"$listing" | tr '\n' ' ')
  flags+=" "$(sed -n 's/^flag //p' <<<"$listing" | tr '\n' ' ')
  valued+=" "$(sed -n 's/^valued //p' <<<"$listing" | tr '\n' ' ')

  # The first word that is neither an option nor an option's value.
  local i first=""
  for ((i = 1; i < cword; i++)); do
    if [[ " $valued " == *" ${words[i]} "* ]]; then
      ((i++))
    elif [[ ${words[i]} != -* ]]; then
      first=${words[i]}
      break
    fi
  done

  # The library's commands take game directories, or nothing.
  case $first in
  add | forget)
    _filedir -d
    return
    ;;
  list-games)
    return
    ;;
  esac
  if [[ -n $first && " $subcommands " == *" $first "* ]]; then
    # After a tool's name: its options, as its --help lists them ("  -o DIR
    # ..."), else the files and directories the tools take.
    if [[ $cur == -* ]]; then
      local tool_options
      tool_options=$("${words[0]}" "$first" --help 2>/dev/null | sed -nE 's/^  (-[-a-z0-9]+).*/\1/p')
      # "-" and "--" alone ask for all of them, the short ones included.
      local prefix=$cur
      [[ $cur == - || $cur == -- ]] && prefix=""
      mapfile -t COMPREPLY < <(compgen -W "$tool_options" -- "$prefix")
    else
      _filedir
    fi
    return
  fi

  # A front-end's option with its set of values.
  local values
  values=$(sed -n "s/^values ${prev//\//\\/} //p" <<<"$listing")
  if [[ -n $values && $prev == --* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$values" -- "$cur")
    return
  fi

  case $prev in
  --ui)
    mapfile -t COMPREPLY < <(compgen -W "$front_ends" -- "$cur")
    return
    ;;
  --palette)
    mapfile -t COMPREPLY < <(compgen -W "low high" -- "$cur")
    return
    ;;
  --monochrome)
    mapfile -t COMPREPLY < <(compgen -W "green amber off" -- "$cur")
    return
    ;;
  --screen-log | --printer | --transcript | --record | --map | --trace-file)
    _filedir
    return
    ;;
  --snapshots)
    _filedir -d
    return
    ;;
  --seed | --speak-option)
    return
    ;;
  esac

  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$flags $valued" -- "$cur")
    return
  fi

  if [[ -z $first ]]; then
    # A subcommand, the adventure's directory, or a save file or the resume
    # file in it (which start its game).
    mapfile -t COMPREPLY < <(compgen -W "$subcommands" -- "$cur")
    _filedir -d
    local file
    while IFS= read -r file; do
      case ${file##*/} in
        SAVEG[A-Da-d].DAT | saveg[a-d].dat | korv-resume.dat) COMPREPLY+=("$file") ;;
      esac
    done < <(compgen -f -- "$cur")
  fi
} && complete -F _korv korv

# ex: filetype=sh
