#!/bin/sh
# The plug-ins end to end on the example board, under BUILD/demo (BUILD defaults to "build"):
# vendra exports the board in test mode (no options dialog), then imports the files into a copy
# of the board that lacks its components, answering every dialog with its defaults: the import
# options as they stand, every change applied, and Yes to opening the report.
set -eu

BUILD=${1:-build}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
case $BUILD in /*) ;; *) BUILD=$ROOT/$BUILD ;; esac
DEMO=$BUILD/demo
VENDRA=$BUILD/host/vendra
TEST_MODE=$DEMO/registry/HKEY_LOCAL_MACHINE/Software/Harlune/TestMode

rm -rf "$DEMO"
mkdir -p "$DEMO" "$TEST_MODE"
cp "$ROOT/examples/board/footprints.vpcb" "$DEMO/"
# The board names its footprint library beside it.
sed 's|"libraries": \[[^]]*\]|"libraries": ["footprints.vpcb"]|' \
  "$ROOT/examples/board/board.vpcb" >"$DEMO/board.vpcb"
# The copy without the "components" array.
awk '/^  "components": \[/ { skip = 1; next } skip && /^  \],?$/ { skip = 0; next } !skip' \
  "$DEMO/board.vpcb" >"$DEMO/nocomponents.vpcb"

export VENDRA_PLUGIN_PATH="$BUILD/host/plugins"
export QBT_REGISTRY_ROOT="$DEMO/registry"
export QBT_UI=defaults

echo "== vendra export (test mode)"
"$VENDRA" export "$DEMO/board.vpcb" "$DEMO/board.emn"

echo "== vendra import into a copy without components"
rm -rf "$TEST_MODE"
"$VENDRA" import "$DEMO/nocomponents.vpcb" "$DEMO/board.emn" -o "$DEMO/imported.vpcb"

echo
echo "IDF files:        $DEMO/board.emn, $DEMO/board.emp"
echo "Export report:    $DEMO/IDFReport_board.xml (XML in test mode)"
echo "Changed board:    $DEMO/imported.vpcb ($(grep -c '"designator"' "$DEMO/imported.vpcb") components, none before)"
echo "HTML report:      $DEMO/IDFReport_board.html"
