#!/bin/sh
# Whether building the tessamar target alone, as scripts/setup and scripts/run do, also builds every
# library the program loads from its own folder.
#   program-libraries.sh NINJA BUILD-FOLDER LIBRARY...
ninja="$1"
build="$2"
shift 2
inputs=$("$ninja" -C "$build" -t query tessamar) || exit 1
status=0
for library in "$@"; do
    if ! printf '%s\n' "$inputs" | grep -Eq "^ +(\|\|? )?$library\$"; then
        echo "building tessamar does not build $library"
        status=1
    fi
done
exit $status
