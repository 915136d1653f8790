# bash completion for c100pic-cli: its commands, each command's options, the
# values --format takes, and files or folders for the rest.
_c100pic_cli() {
    local cur prev command word
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    local commands="unpack decode encode build info list replace export import diff pack apply patch watch help"

    command=""
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        case " $commands " in *" $word "*) command=$word; break ;; esac
    done

    case $prev in
        --format) COMPREPLY=($(compgen -W "png bmp jpg c10" -- "$cur")); return ;;
        --table-offset|--load-address|--transparent|--display-color) return ;;
    esac

    local options="-h --help -q --quiet"
    case $command in
        "") COMPREPLY=($(compgen -W "$commands -h --help --version -q --quiet" -- "$cur")); return ;;
        help) COMPREPLY=($(compgen -W "$commands" -- "$cur")); return ;;
        unpack) options+=" --table-offset --load-address --overwrite" ;;
        decode) options+=" --display-color" ;;
        encode) options+=" --transparent" ;;
        build) options+=" --no-backup --overwrite" ;;
        info|list) options+=" --json" ;;
        replace|import) options+=" --transparent --fit --scale" ;;
        export) options+=" --format --display-color" ;;
        diff) options+=" --json --sheet --overwrite" ;;
        pack) options+=" --name --author --overwrite" ;;
        apply) options+=" --dry-run --by-index --undo" ;;
        watch) options+=" --once" ;;
        patch)
            if [[ ${COMP_WORDS[COMP_CWORD-1]} == patch && $cur != -* ]]; then
                COMPREPLY=($(compgen -W "create apply" -- "$cur"))
                return
            fi
            [[ " ${COMP_WORDS[*]} " == *" apply "* || " ${COMP_WORDS[*]} " == *" create "* ]] && options+=" --overwrite" ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    # Work directories and folders of pictures are folders; the rest files.
    case $command in
        info|list|import|export|diff|watch) compopt -o dirnames 2>/dev/null; COMPREPLY=($(compgen -d -- "$cur")) ;;
        *) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- "$cur")) ;;
    esac
}
complete -F _c100pic_cli c100pic-cli
