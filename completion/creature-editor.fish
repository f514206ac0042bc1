# fish completion for creature-editor: its options; its FILE and the OTHER
# of --compare complete to file names.
complete -c creature-editor -s h -l help -d 'print the usage, the keys and the files'
complete -c creature-editor -l version -d 'print the name and the version'
complete -c creature-editor -l compare -r -F -d 'hold the creature file OTHER beside FILE, read-only'
