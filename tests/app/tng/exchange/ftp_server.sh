#!/usr/bin/env bash
# Starts or stops the tests' FTP server (ftp_server.py) in the background.
#   ftp_server.sh start <state-folder> [tls]   writes <state>/port and <state>/pid
#   ftp_server.sh stop <state-folder>    stops the server and removes its files
set -euo pipefail
cmd=${1:?start or stop}
state=${2:?state folder}
mkdir -p "$state"

stop_server() {
  if [ -f "$state/pid" ]; then
    pid=$(cat "$state/pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
  fi
  rm -rf "$state/pid" "$state"/port "$state"/port-* "$state/home" "$state"/*.pem "$state"/*.key "$state/authorities"
}

stop_server
[ "$cmd" = stop ] && exit 0

# Debian's interpreter, which has the packaged pyftpdlib, comes before any other on the path.
py=""
for c in /usr/bin/python3 "$(command -v python3 || true)"; do
  if [ -n "$c" ] && [ -x "$c" ] && "$c" -c 'import pyftpdlib' 2>/dev/null; then py=$c; break; fi
done
[ -n "$py" ] || { echo "pyftpdlib missing (package python3-pyftpdlib)" >&2; exit 1; }
"$py" "$(dirname "$0")/ftp_server.py" "$state" ${3:-} </dev/null >"$state/server.out" 2>&1 &
echo $! > "$state/pid"
for _ in $(seq 1 100); do
  [ -f "$state/port" ] && break
  kill -0 "$(cat "$state/pid")" 2>/dev/null || break
  sleep 0.1
done
[ -f "$state/port" ] || { echo "the FTP server did not start" >&2; cat "$state/server.out" >&2; exit 1; }
echo "FTP test server on 127.0.0.1:$(cat "$state/port")"
