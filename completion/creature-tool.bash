# bash completion for creature-tool.                      -*- shell-script -*-
# The tool answers every Tab itself (creature-tool __complete) from the file
# the command would read: commands, options, paths one segment at a time and,
# after set PATH=, the values a yes/no or a choice takes. File names are
# left to bash.
_creature_tool()
{
    local tool=${COMP_WORDS[0]}
    [[ $tool == "~/"* ]] && tool=$HOME/${tool#"~/"}
    local -a answer
    mapfile -t answer < <("$tool" __complete bash "$COMP_WORDBREAKS" "${COMP_LINE:0:COMP_POINT}" 2>/dev/null)
    COMPREPLY=()
    if [[ ${answer[0]} == "files "* ]]; then
        compopt -o default 2>/dev/null
        return 0
    fi
    [[ ${answer[0]} == words || ${answer[0]} == values ]] || return 0
    COMPREPLY=("${answer[@]:1}")
    # A value's words in the tool's order: the current one first.
    [[ ${answer[0]} == values ]] && compopt -o nosort 2>/dev/null
    # Quoted as file names are, and listed by their last segments; but
    # readline would quote the '=' of set's PATH=, which needs no quoting.
    local word
    for word in "${COMPREPLY[@]}"; do
        [[ $word == *= ]] && break
    done
    [[ $word == *= ]] || compopt -o filenames 2>/dev/null
    # A path that goes on, or PATH= waiting for its value: no space yet.
    if ((${#COMPREPLY[@]} == 1)) && [[ ${COMPREPLY[0]} == *[/=] ]]; then
        compopt -o nospace 2>/dev/null
    fi
    return 0
}
complete -F _creature_tool creature-tool
