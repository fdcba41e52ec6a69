# Bash completion for wastool. Commands and options are read from the program's own help, so
# they always match the installed program.

# Commands, from the list in "wastool --help".
_wastool_commands() {
  "$1" --help 2>/dev/null | sed -n '/^commands:$/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p'
}

# Option lines of "wastool help COMMAND" as "NAME VALUE" pairs, VALUE "-" for a flag. An option's
# value is the word one blank after its name ("--out DIR"); a description follows after more.
_wastool_option_table() {
  "$1" help "$2" 2>/dev/null | awk '
    /^  +-/ {
      line = $0
      sub(/^ +/, "", line)
      value = "-"
      names = line
      if (match(line, /^(-[a-zA-Z], )?--[a-z][a-z0-9-]* [^ ]/)) {
        value = substr(line, RLENGTH)
        sub(/ .*/, "", value)
        names = substr(line, 1, RLENGTH - 2)
      } else {
        sub(/  .*/, "", names)
      }
      n = split(names, parts, /, /)
      for (i = 1; i <= n; i++) print parts[i], value
    }'
}

_wastool() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local program=${1:-wastool}
  COMPREPLY=()
  if [[ $COMP_CWORD -eq 1 ]]; then
    COMPREPLY=($(compgen -W "$(_wastool_commands "$program") help --help --version" -- "$cur"))
    return
  fi
  local command=${COMP_WORDS[1]}
  if [[ $command == help ]]; then
    [[ $COMP_CWORD -eq 2 ]] &&
      COMPREPLY=($(compgen -W "$(_wastool_commands "$program")" -- "$cur"))
    return
  fi

  local table values
  table=$(_wastool_option_table "$program" "$command")
  # The value of an option: its literal words ("--format gpl", "--format hex"), folders for a
  # DIR, file names for a FILE, OUT or PATH, nothing for a number or other value.
  values=$(awk -v option="$prev" '$1 == option && $2 != "-" { print $2 }' <<<"$table")
  if [[ -n $values ]]; then
    case $values in
      DIR) COMPREPLY=($(compgen -d -- "$cur")) ;;
      FILE* | OUT | PATH) COMPREPLY=($(compgen -f -- "$cur")) ;;
      [a-z]*) COMPREPLY=($(compgen -W "$values" -- "$cur")) ;;
    esac
    return
  fi
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$(awk '{ print $1 }' <<<"$table") --help" -- "$cur"))
    return
  fi
  COMPREPLY=($(compgen -f -- "$cur"))
}

complete -o filenames -o bashdefault -F _wastool wastool
