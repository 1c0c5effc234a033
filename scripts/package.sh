#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of Tarvik 16 from this tree with dpkg-buildpackage
# and checks it with lintian. The package and its build logs end up in
# build/package/:
#
#   bash scripts/package.sh
#   sudo apt install ./build/package/tarvik16_*.deb
#
# The build runs in a copy of the tree's files (build/package/tarvik16-VERSION),
# since dpkg-buildpackage writes its results beside the folder it builds in.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

out=build/package
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
src="$out/tarvik16-$version"
rm -rf "$out"
mkdir -p "$src"

# The files of the tree as the checkout has them, the build folder left out.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - | tar -xf - -C "$src"
else
  tar --exclude=./build --exclude=./.git -cf - . | tar -xf - -C "$src"
fi

(cd "$src" && DEB_BUILD_OPTIONS="parallel=${T16_JOBS:-$(nproc)} ${DEB_BUILD_OPTIONS:-}" \
  dpkg-buildpackage -b -us -uc) > "$out/build.log" 2>&1 || {
  tail -n 40 "$out/build.log" >&2
  echo "The package did not build; see $out/build.log" >&2
  exit 1
}

deb=$(ls "$out"/tarvik16_"$version"_*.deb)
lintian --fail-on error --info "$deb" | tee "$out/lintian.log"
echo "Built $deb"
