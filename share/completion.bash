# bash completion for mervo, kavi and mervo-setup: their options, and a
# folder after -C and --folder.
_mervo_options()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        -C | --folder)
            _filedir -d
            return
            ;;
        --seed)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        local options="-C --folder= --plain -h --help -V --version"
        [[ $1 == *mervo-setup ]] || options+=" --seed="
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    fi
} &&
    complete -F _mervo_options mervo kavi mervo-setup

# ex: filetype=sh
