#!/usr/bin/env bash
# Runs the commands of the user guide's blocks fenced "```sh tested", in order and in one
# shell, as a reader pasting them into a clean clone would: in a fresh folder that holds the
# clone's docs and build, with a home of its own. A command must exit with 0, or with the N
# of a trailing "# exit N" comment. Usage: guide_commands.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source_dir=$1
build_dir=$2
guide=$source_dir/docs/guide.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$source_dir/docs" "$work/docs"
ln -s "$build_dir" "$work/build"
mkdir "$work/home"

# Each command of the tested blocks (continued lines joined) becomes itself and a check of
# its exit status naming its line of the guide.
script=$work/commands.sh
awk -v guide="$guide" '
    function check(command, line, expected) {
        if (match(command, /# exit [0-9]+/))
            expected = substr(command, RSTART + 7, RLENGTH - 7)
        else
            expected = 0
        print command
        gsub(/\047/, "\047\\\047\047", command)
        printf "status=$?; [ \"$status\" -eq %d ] || { echo \047%s:%d: exit \047\"$status\"\047, not %d: %s\047 >&2; exit 1; }\n",
            expected, guide, line, expected, command
    }
    /^```sh tested$/ { tested = 1; next }
    /^```/ { tested = 0; next }
    !tested || /^[[:space:]]*(#.*)?$/ { next }
    {
        if (pending == "") first = NR
        pending = pending $0
        if (sub(/\\$/, "", pending)) next
        check(pending, first)
        pending = ""
        count++
    }
    END { if (!count) { print "echo \047no tested commands in " guide "\047 >&2; exit 1" } }
' "$guide" >"$script"

cd "$work" &&
    HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache \
        XDG_DATA_HOME=$work/home/.local/share bash "$script"
