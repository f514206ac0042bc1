# bash completion for creature-editor: its options, and its FILE, the
# OTHER of --compare, the files of --merge and the OUT of -o as file names.                       -*- shell-script -*-
_creature_editor()
{
    local cur=${COMP_WORDS[COMP_CWORD]} w
    COMPREPLY=()
    for w in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        [[ $w == -- ]] && return 0
    done
    # The OTHER of --compare (or of --compare=, '=' being a word of its
    # own where it breaks words): bash's own file names.
    ((COMP_CWORD > 1)) && [[ ${COMP_WORDS[COMP_CWORD-1]} == @(--compare|-o|--output) ]] && return 0
    ((COMP_CWORD > 2)) && [[ ${COMP_WORDS[COMP_CWORD-1]} == = && ${COMP_WORDS[COMP_CWORD-2]} == @(--compare|--output) ]] &&
        return 0
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '-h --help --version --compare --merge -o --output --' -- "$cur")
    fi
    return 0
}
# Nothing offered: bash's own file names.
complete -o default -F _creature_editor creature-editor
