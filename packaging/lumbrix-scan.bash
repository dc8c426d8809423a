# Bash completion for lumbrix-scan: its options, a number after --limit, --workers, --folders and
# --types, a file after --save, --compare, --ncdu-export and --exclude-from, a pattern after
# --exclude, and folders.

_lumbrix_scan() {
    local cur prev words cword
    _init_completion -s || return

    case $prev in
        --limit | --workers | --folders | --types | --exclude)
            return
            ;;
        --save | --compare | --ncdu-export | --exclude-from)
            _filedir
            return
            ;;
    esac
    [[ $was_split ]] && return

    local word
    for word in "${words[@]:1:cword-1}"; do
        if [[ $word == -- ]]; then
            _filedir -d
            return
        fi
    done

    if [[ $cur == -* ]]; then
        local options="--limit --all --compressed --removable --network --cdrom --workers
            --save --compare --ncdu-export --csv --folders --types --duplicates --cleanup --exclude
            --exclude-from --exclude-caches --computer --help"
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi
    _filedir -d
} &&
    complete -F _lumbrix_scan lumbrix-scan
