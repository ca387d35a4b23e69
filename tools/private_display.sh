# A private X server (Xvfb) for a script's window runs, on a display nobody
# else uses. Sourced:
#
#   . tools/private_display.sh
#   trap 'private_display_stop' EXIT
#   private_display_start 800x1000x24 || echo "no X server"
#   DISPLAY="$private_display" program ...
#
# private_display_start waits until the server accepts clients (at most 20 s).

private_display=""
private_display_pid=""

private_display_start() {
  local fd number
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 "${1:-1280x1400x24}" -nolisten tcp >/dev/null 2>&1 &
  private_display_pid=$!
  if ! read -r -t 20 -u "$fd" number; then
    exec {fd}<&-
    return 1
  fi
  exec {fd}<&-
  private_display=":$number"
}

private_display_stop() {
  if [ -n "$private_display_pid" ]; then
    kill "$private_display_pid" 2>/dev/null || true
    wait "$private_display_pid" 2>/dev/null || true
  fi
  private_display_pid=""
  private_display=""
}
