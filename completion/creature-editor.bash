# bash completion for creature-editor: its options, and its FILE and the
# OTHER of --compare as file names.                       -*- shell-script -*-
_creature_editor()
{
    local cur=${COMP_WORDS[COMP_CWORD]} w
    COMPREPLY=()
    for w in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        [[ $w == -- ]] && return 0
    done
    # The OTHER of --compare (or of --compare=, '=' being a word of its
    # own where it breaks words): bash's own file names.
    ((COMP_CWORD > 1)) && [[ ${COMP_WORDS[COMP_CWORD-1]} == --compare ]] && return 0
    ((COMP_CWORD > 2)) && [[ ${COMP_WORDS[COMP_CWORD-1]} == = && ${COMP_WORDS[COMP_CWORD-2]} == --compare ]] &&
        return 0
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '-h --help --version --compare --' -- "$cur")
    fi
    return 0
}
# Nothing offered: bash's own file names.
complete -o default -F _creature_editor creature-editor
