#!/usr/bin/env bash
# Checks the include rules of the folder layout over every #include line of the sources:
# a folder includes only from folders listed below it, and the widget-free folders include
# no Qt Widgets header.
#   check_includes.sh <source root> <Qt Widgets include folder>
# Prints one line per broken rule and exits 1 when there is one.
set -u
root=${1:?source root}
widgets=${2:?Qt Widgets include folder}

# The layout, top to bottom; folders on one line are at the same level.
layers='
cardadmin
admin/devices
admin/personnel
admin/transfer
admin/records
admin/login
collector
passback
platform/ui platform/grid
reader/records
reader/link
suite
platform/clock platform/text platform/db
'
# Folders that never include a widget header.
widget_free='reader suite platform/clock platform/text platform/db'

if [[ ! -f $widgets/QWidget ]]; then
  echo "no Qt Widgets headers at $widgets" >&2
  exit 2
fi
cd "$root" || exit 2
find cardadmin admin collector passback platform reader suite \
     -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort |
awk -v layers="$layers" -v free="$widget_free" -v headers="$(ls "$widgets")" '
function folder(path,   f, best) {
    best = ""
    for (f in level)
        if (index(path, f "/") == 1 && length(f) > length(best))
            best = f
    return best
}
BEGIN {
    n = split(layers, rows, "\n")
    row = 0
    for (i = 1; i <= n; ++i) {
        if (rows[i] == "") continue
        m = split(rows[i], names, " ")
        for (j = 1; j <= m; ++j) level[names[j]] = row
        ++row
    }
    split(free, freeList, " ")
    # Class headers only: the lower-case ones partly repeat Qt Gui names.
    m = split(headers, list, "\n")
    for (j = 1; j <= m; ++j)
        if (list[j] ~ /^Q[A-Za-z]+$/) widget[list[j]] = 1
    broken = 0
}
{
    file = $0
    own = folder(file)
    if (own == "") next
    isFree = 0
    for (j in freeList)
        if (index(file, freeList[j] "/") == 1) isFree = 1
    while ((getline line < file) > 0) {
        if (line !~ /^[ \t]*#[ \t]*include[ \t]*[<"]/) continue
        target = line
        sub(/^[ \t]*#[ \t]*include[ \t]*[<"]/, "", target)
        sub(/[>"].*$/, "", target)
        if (isFree) {
            base = target
            sub(/^QtWidgets\//, "", base)
            if (target ~ /^QtWidgets\// || (target !~ /\// && (base in widget))) {
                print file ": widget header <" target ">"
                broken = 1
            }
        }
        other = folder(target)
        if (other == "" || other == own) continue
        if (level[other] < level[own]) {
            print file ": includes " target " from " other ", which is not below " own
            broken = 1
        }
    }
    close(file)
}
END { exit broken }
'
