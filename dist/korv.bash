# bash completion for korv                                   -*- shell-script -*-
#
# The lists below are the whole of what is completed: a new option, option
# with a value, subcommand or front-end is one more word in its list.

_korv() {
  local cur prev words cword
  _init_completion || return

  # Options that take no value, and those that take one.
  local flags="--demo --developer --no-pause --strict --fullscreen --help --version --autosave --no-autosave --resume --speak --scan-lines --config-path --no-config"
  local valued="--ui --screen-log --seed --printer --snapshots --scale --transcript --record --map --palette --monochrome --scaling --pictures --speak-option"
  # Subcommands: a first word that is one of these is not a directory.
  local subcommands="compile decompile list check map picture test"
  # Front-ends for --ui.
  local front_ends="plain window terminal"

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
  --screen-log | --printer | --transcript | --record | --map)
    _filedir
    return
    ;;
  --pictures)
    mapfile -t COMPREPLY < <(compgen -W "kitty sixel blocks none" -- "$cur")
    return
    ;;
  --snapshots)
    _filedir -d
    return
    ;;
  --scale | --scaling)
    # --scaling is the older spelling of --scale.
    mapfile -t COMPREPLY < <(compgen -W "sharp smooth exact nearest square" -- "$cur")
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

  if [[ -z $first ]]; then
    # A subcommand or the adventure's directory.
    mapfile -t COMPREPLY < <(compgen -W "$subcommands" -- "$cur")
    _filedir -d
  elif [[ " $subcommands " == *" $first "* ]]; then
    # The subcommands take files and directories.
    _filedir
  fi
} && complete -F _korv korv

# ex: filetype=sh
