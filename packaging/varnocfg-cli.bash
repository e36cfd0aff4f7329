# Bash completion for varnocfg-cli: commands, options and the workshop fields of write.
# bash-completion loads it and provides the helpers. tests/packaging/completion_test.sh
# holds these lists against the program's own --help.

_varnocfg_cli()
{
    local cur prev words cword split
    _init_completion -s || return

    local commands='ports read write info update pack'
    local options='--port --trace --json --record --station --operator --order --help --version'
    local fields='name= address1= address2= address3= address4= address5= internet1= internet2='

    # A value that follows its option: files where a file goes, nothing where a free text or
    # a number goes (file names there would only mislead).
    case $prev in
        --trace|--record)
            _filedir
            return ;;
        --from)
            _filedir json
            [[ - == "$cur"* ]] && COMPREPLY+=(-)
            return ;;
        --format)
            mapfile -t COMPREPLY < <(compgen -W 'bin hex' -- "$cur")
            return ;;
        --port|--station|--operator|--order|--expect|--sha256|--signature|--page-size|--description|--header-version)
            return ;;
    esac
    $split && return

    # The command is the first word that is neither an option nor an option's value; the
    # global options may also come after it.
    local i command=
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --port|--trace|--record|--station|--operator|--order) ((i++)) ;;
            -*) ;;
            *) command=${words[i]}; break ;;
        esac
    done

    local own=
    case $command in
        '')
            if [[ $cur == -* ]]; then
                mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
            else
                mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
            fi
            return ;;
        ports) own='--all' ;;
        write) own='--verify --from' ;;
        update) own='--all --count --expect --identify --require-verified --sha256 --watch' ;;
        pack) own='--signature --page-size --description --header-version --format' ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$own $options" -- "$cur")
    elif [[ $command == write ]]; then
        # A field's value is free text.
        [[ $cur == *=* ]] && return
        mapfile -t COMPREPLY < <(compgen -W "$fields" -- "$cur")
        compopt -o nospace
    elif [[ $command == info || $command == update ]]; then
        _filedir frw
    elif [[ $command == pack ]]; then
        _filedir
    fi
}
complete -F _varnocfg_cli varnocfg-cli
