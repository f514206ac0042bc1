# fish completion for creature-editor: its options; its FILE, the OTHER of
# --compare, the files of --merge and the OUT of -o complete to file names.
complete -c creature-editor -s h -l help -d 'print the usage, the keys and the files'
complete -c creature-editor -l version -d 'print the name and the version'
complete -c creature-editor -l compare -r -F -d 'hold the creature file OTHER beside FILE, read-only'
complete -c creature-editor -l merge -r -F -d 'merge by value, each conflict decided on the pages'
complete -c creature-editor -s o -l output -r -F -d 'where the saves of a merge go'
