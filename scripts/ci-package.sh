#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# CI: builds the Debian package, installs it on this machine as an operator
# would (apt pulls its runtime libraries), starts the installed program,
# checks the package with lintian and removes it again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/package.sh

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
deb=$(ls build/package/tarvik16_*.deb)

DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "./$deb"
QT_QPA_PLATFORM=offscreen /usr/bin/tarvik16 --version
[ -f /usr/share/applications/tarvik16.desktop ]
[ -f /usr/share/icons/hicolor/48x48/apps/tarvik16.png ]
lintian --fail-on error "$deb"

DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y tarvik16
if dpkg-query -W -f='${Status}' tarvik16 2>/dev/null | grep -q "install ok installed"; then
  echo "tarvik16 is still installed" >&2
  exit 1
fi
[ ! -e /usr/bin/tarvik16 ] || { echo "/usr/bin/tarvik16 was left behind" >&2; exit 1; }
echo "The package built, installed, ran, passed lintian and was removed."
