# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that run the program on a real X server
# (tests/e2e/e2e.sh, scripts/orca-speech.sh): a work folder with a home of
# its own, Xvfb on a display number it picks itself, openbox, and the ending
# of everything started. Call under a session bus of its own
# (dbus-run-session). After `xsessionStart NAME`: $work, and `pids+=($!)`
# for each process to end on exit.
xsessionStart() {
  for tool in Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "$1: $tool is needed (scripts/install-deps.sh)" >&2; exit 1; }
  done
  work=$(mktemp -d "${TMPDIR:-/tmp}/t16-$1-XXXXXX")
  pids=()
  trap xsessionEnd EXIT
  export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
  export XDG_RUNTIME_DIR=$work/run LANG=C.UTF-8 LC_ALL=C.UTF-8
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
  unset QT_SCALE_FACTOR QT_FONT_DPI QT_SCREEN_SCALE_FACTORS QT_STYLE_OVERRIDE QT_QPA_PLATFORMTHEME

  # A display of its own: Xvfb picks a free number and tells it.
  local displayfd number
  exec {displayfd}<> <(:)
  Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  read -r -t 10 -u "$displayfd" number || { echo "$1: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
  export DISPLAY=:$number QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)
}

xsessionEnd() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
