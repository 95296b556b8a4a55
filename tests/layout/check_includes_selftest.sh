#!/usr/bin/env bash
# The include check on a small tree: it names every broken rule and passes a sound tree.
#   check_includes_selftest.sh <check_includes.sh>
set -u
check=${1:?check script}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/qt"
touch "$tree/qt/QWidget" "$tree/qt/QLabel" "$tree/qt/QMessageBox" "$tree/qt/QtWidgets"

put() { local file=$1; shift; mkdir -p "$tree/src/$(dirname "$file")"; printf '%s\n' "$@" > "$tree/src/$file"; }

# Sound: widgets above the widget-free folders, includes downwards or within a level.
put admin/devices/Page.cpp '#include "admin/login/Login.h"' '#include "platform/ui/Prompt.h"' \
    '#include <QLabel>' '#include "Page.h"'
put platform/text/Text.cpp '#include "platform/db/Connection.h"'
put platform/db/Db.cpp '#include "platform/text/Text.h"'
put reader/records/Rec.cpp '#include "reader/link/Exchange.h"' '#include "suite/Devices.h"'
put suite/Devices.cpp '#include <QString>' '#include <QtCore/QFile>'
"$check" "$tree/src" "$tree/qt" >"$tree/out" 2>&1 || { echo "sound tree refused:"; cat "$tree/out"; exit 1; }

# Broken: each line below must be named.
put reader/link/Busy.cpp '#include <QLabel>'
put suite/Msg.cpp ' #  include <QtWidgets/QMessageBox>'
put platform/db/Ui.cpp '#include "platform/ui/Prompt.h"'
put admin/devices/Shell.cpp '#include "cardadmin/frmMain.h"'
put admin/login/Up.h '#include "admin/records/Grid.h"'
put reader/link/Rec.h '#include "reader/records/UserRecord.h"'
if "$check" "$tree/src" "$tree/qt" >"$tree/out" 2>&1; then
  echo "broken tree passed"; exit 1
fi
status=0
for expected in 'reader/link/Busy.cpp: widget header <QLabel>' \
                'suite/Msg.cpp: widget header <QtWidgets/QMessageBox>' \
                'platform/db/Ui.cpp: includes platform/ui/Prompt.h' \
                'admin/devices/Shell.cpp: includes cardadmin/frmMain.h' \
                'admin/login/Up.h: includes admin/records/Grid.h' \
                'reader/link/Rec.h: includes reader/records/UserRecord.h'; do
  grep -qF "$expected" "$tree/out" || { echo "not named: $expected"; status=1; }
done
lines=$(wc -l < "$tree/out")
[[ $lines -eq 6 ]] || { echo "expected 6 findings, got $lines:"; cat "$tree/out"; status=1; }
exit $status
