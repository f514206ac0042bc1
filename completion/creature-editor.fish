# fish completion for creature-editor: its options; its FILE completes to
# file names as any argument does.
complete -c creature-editor -s h -l help -d 'print the usage, the keys and the files'
complete -c creature-editor -l version -d 'print the name and the version'
