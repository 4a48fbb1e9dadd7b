#!/bin/sh
# What runs in each terminal scripts/test-terminals starts: the editor, once per check, each
# time in the folder the runner names in `next` (the word "quit" ends it).
#   session.sh EDITOR FOLDER SCREEN_KEPT
# Each run writes the terminal's size, the terminal settings before and after, the editor's
# process id and its exit status; after the editor it prints a line, and once the runner has
# looked at the screen (`shown`) it draws the same lines on a cleared screen, the reference a
# clean exit must equal: the user's screen back where the terminal has an alternate screen
# (SCREEN_KEPT is yes), else a cleared screen with the shell's line at the bottom. When the
# runner is done (`done`) it puts the terminal back as it found it, whatever the editor
# left, so one run cannot spoil the next, and says so (`finished`).
editor=$1
cd "$2" || exit 1
screen_kept=$3
home=$PWD
saved=$(stty -g)
while :; do
    until [ -e next ]; do sleep 0.05; done
    run=$(cat next)
    rm next
    [ "$run" = quit ] && exit 0
    cd "$run" || exit 1
    stty size > size
    stty -g > tty.before
    printf '\033[H\033[2J$ tavro\n'
    sh -c 'echo $$ > pid.new && mv pid.new pid && exec "$@"' sh "$editor" file.txt
    echo $? > status.new
    stty -g > tty.after
    mv status.new status
    printf 'exit status %s\n' "$(cat status)"
    until [ -e shown ]; do sleep 0.05; done
    if [ "$screen_kept" = yes ]; then
        printf '\033[H\033[2J$ tavro\nexit status %s\n' "$(cat status)"
    else
        printf '\033[H\033[2J\033[999Hexit status %s\n' "$(cat status)"
    fi
    : > reference
    until [ -e done ]; do sleep 0.05; done
    stty "$saved"
    printf '\033[?2026l\033[4l\033[?1004l\033[?2004l\033[?1006l\033[?1002l\033[?1000l\033[0m\033[?25h\033[?7h\033[?1049l\033[H\033[2J'
    : > finished
    cd "$home" || exit 1
done
