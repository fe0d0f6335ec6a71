#!/usr/bin/env bash
# Installs what is missing, builds Morvale and starts it on the demo data (file back end).
# The demo data and the program's user data folder live inside the checkout (demo/), so nothing of the
# user's own configuration is touched.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${MORVALE_BUILD_DIR:-$root/build}

export XDG_DATA_HOME="$root/demo/xdg-data"
data_dir="$XDG_DATA_HOME/Velmora/Morvale"
if [ -x "$build/tools/morvalectl/morvalectl" ] && [ ! -f "$data_dir/Corveth.mdb" ]; then
  echo "Making the demo data in $data_dir ..."
  "$build/tools/morvalectl/morvalectl" make-demo "$data_dir" --scale shop --replace
fi
exec "$build/src/app/morvale"
