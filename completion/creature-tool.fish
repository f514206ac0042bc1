# fish completion for creature-tool. The tool answers every Tab itself
# (creature-tool __complete) from the file the command would read:
# commands, options, paths one segment at a time with their values and,
# after set PATH=, the values a yes/no or a choice takes. File names are
# left to fish.
function __creature_tool_complete
    set -l tokens (commandline -opc)
    set -l tool (string replace -r '^~/' "$HOME/" -- $tokens[1])
    set -l current (commandline -ct)
    set -l answer ($tool __complete fish $tokens[2..-1] "$current" 2>/dev/null)
    switch "$answer[1]"
        case 'files *'
            set -l from (string replace 'files ' '' -- $answer[1])
            set -l head (string sub -l $from -- "$current")
            for name in (__fish_complete_path (string sub -s (math $from + 1) -- "$current"))
                printf '%s\n' "$head$name"
            end
        case words values
            printf '%s\n' $answer[2..-1]
    end
end
# In the tool's order: a value's current one first, paths in page order.
complete -c creature-tool -f -k -a '(__creature_tool_complete)'
