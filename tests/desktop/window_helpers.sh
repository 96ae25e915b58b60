# Shell functions the window tests share, sourced inside their virtual X display.

window_of() {  # the game's window id once it is mapped (the sanitizer build starts slowly)
    for _ in $(seq 300); do
        id=$(xdotool search --onlyvisible --name "Balloon Lab" 2>/dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# Waits up to $2 seconds for process $1 to end; sets `result` to its status, or "running".
ended() {
    result=running
    for _ in $(seq $(($2 * 10))); do
        if ! kill -0 "$1" 2>/dev/null; then wait "$1"; result=$?; return; fi
        sleep 0.1
    done
}
