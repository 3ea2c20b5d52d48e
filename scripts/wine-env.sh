# Sourced: prepares a private Wine environment for one build tree and starts what it needs.
#   source scripts/wine-env.sh BUILD_DIR     then run Wine programs / ctest;   wine-env-stop   when done.
# The prefix lives in BUILD_DIR/wineprefix (created once, 64-bit, so 32- and 64-bit programs run). A virtual X
# display is started only when none is reachable; wine-env-stop stops only what this script started.

_we_build=$(cd "${1:?usage: source wine-env.sh BUILD_DIR}" && pwd)
export WINEPREFIX="$_we_build/wineprefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
# wineboot links the prefix's Desktop and Documents into $HOME, and the shell's recycle bin is the XDG trash.
export HOME="$_we_build/winehome"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_RUNTIME_DIR="$_we_build/wineruntime"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
_we_xvfb_pid=

_we_display_ok() { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; }

if ! _we_display_ok; then
  for _we_n in $(seq 91 190); do
    # A lock left by a display server that no longer runs (killed) frees its number.
    if [ -e "/tmp/.X${_we_n}-lock" ]; then
      _we_owner=$(tr -dc '0-9' <"/tmp/.X${_we_n}-lock" 2>/dev/null || true)
      if [ -n "$_we_owner" ] && ! kill -0 "$_we_owner" 2>/dev/null; then
        rm -f "/tmp/.X${_we_n}-lock" "/tmp/.X11-unix/X${_we_n}"
      fi
    fi
    if [ -e "/tmp/.X${_we_n}-lock" ] || [ -e "/tmp/.X11-unix/X${_we_n}" ]; then continue; fi
    Xvfb ":$_we_n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    _we_xvfb_pid=$!
    export DISPLAY=":$_we_n"
    for _we_i in $(seq 1 600); do _we_display_ok && break; kill -0 "$_we_xvfb_pid" 2>/dev/null || break; sleep 0.1; done
    _we_display_ok && break
    kill "$_we_xvfb_pid" 2>/dev/null || true
    _we_xvfb_pid=
  done
  _we_display_ok || echo "wine-env: no X display could be started" >&2
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "wine-env: creating Wine prefix $WINEPREFIX" >&2
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w || true
fi
# Wine's own fonts (Tahoma, MS Sans Serif, Marlett for caption buttons) are not loaded from its data folder by
# Debian's Wine: they go into the prefix's font folder, where every program finds them.
if [ -d /usr/share/wine/fonts ] && [ ! -f "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf" ]; then
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  cp -n /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
fi
# A CJK font linked to the dialog fonts, so that wide text shows as characters (32- and 64-bit views of the key).
if ! grep -q "wqy-microhei.ttc,WenQuanYi" "$WINEPREFIX/system.reg" 2>/dev/null; then
  _we_link=$(printf 'wqy-microhei.ttc,WenQuanYi Micro Hei' | od -An -tx1 -v | tr -s ' \n' ',' | sed 's/^,//')00,00
  for _we_key in 'Software' 'Software\Wow6432Node'; do
    printf '[HKEY_LOCAL_MACHINE\\%s\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]\n' "$_we_key"
    for _we_face in Tahoma "MS Shell Dlg" "Microsoft Sans Serif"; do printf '"%s"=hex(7):%s\n' "$_we_face" "$_we_link"; done
  done | { printf 'REGEDIT4\n\n'; cat; } >"$_we_build/fontlink.reg"
  wine regedit /S "$(winepath -w "$_we_build/fontlink.reg" 2>/dev/null)" </dev/null >/dev/null 2>&1 || true
fi
# Start the server and services before any test runner: Wine's background processes must not inherit its pipes.
wineserver -p </dev/null >/dev/null 2>&1 || true
wine wineboot </dev/null >/dev/null 2>&1 || true

wine-env-stop() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$_we_xvfb_pid" ]; then
    kill "$_we_xvfb_pid" 2>/dev/null || true
    wait "$_we_xvfb_pid" 2>/dev/null || true
    _we_xvfb_pid=
  fi
}
