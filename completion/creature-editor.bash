# bash completion for creature-editor: its options, and its FILE as a file
# name.                                                    -*- shell-script -*-
_creature_editor()
{
    local cur=${COMP_WORDS[COMP_CWORD]} w
    COMPREPLY=()
    for w in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        [[ $w == -- ]] && return 0
    done
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '--help --version --' -- "$cur")
    fi
    return 0
}
# Nothing offered: bash's own file names.
complete -o default -F _creature_editor creature-editor
