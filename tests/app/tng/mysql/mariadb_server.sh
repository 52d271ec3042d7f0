#!/usr/bin/env bash
# A private MariaDB server for the tests, on 127.0.0.1 at a free port.
#   mariadb_server.sh start <state-folder>   install a data folder, start, wait, create the
#                                            test database and user; writes <state>/port
#                                            and <state>/authority.pem
#   The server speaks TLS under a certificate for 127.0.0.1 and localhost, issued by a test
#   authority of its own (<state>/authority.pem): the tests take that file as the system's
#   authorities (SSL_CERT_FILE), so the program logs in as to a site with a public certificate.
#   mariadb_server.sh stop <state-folder>    stop the server and remove its files
# The server's files live in a temporary folder (short socket path) named in <state>/home.
set -euo pipefail

cmd=${1:?start or stop}
state=${2:?state folder}
mkdir -p "$state"

find_bin() {
  for n in "$@"; do
    if command -v "$n" >/dev/null 2>&1; then command -v "$n"; return 0; fi
    for d in /usr/sbin /usr/local/sbin /usr/bin; do
      if [ -x "$d/$n" ]; then echo "$d/$n"; return 0; fi
    done
  done
  return 1
}

stop_server() {
  [ -f "$state/home" ] || return 0
  local home pid
  home=$(cat "$state/home")
  if [ -f "$home/mariadbd.pid" ]; then
    pid=$(cat "$home/mariadbd.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
  fi
  case "$home" in /tmp/zelvora-mariadb.*) rm -rf "$home" ;; esac
  rm -f "$state/home" "$state/port" "$state/authority.pem"
}

if [ "$cmd" = stop ]; then
  stop_server
  exit 0
fi

stop_server
server=$(find_bin mariadbd mysqld) || { echo "mariadbd not found (package mariadb-server)" >&2; exit 1; }
installer=$(find_bin mariadb-install-db mysql_install_db) || { echo "mariadb-install-db not found" >&2; exit 1; }
client=$(find_bin mariadb mysql) || { echo "mariadb client not found" >&2; exit 1; }

home=$(mktemp -d /tmp/zelvora-mariadb.XXXXXX)
echo "$home" > "$state/home"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')

openssl_quiet() { openssl "$@" >>"$home/openssl.log" 2>&1; }
ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
openssl_quiet req -x509 "${ec[@]}" -days 30 -subj "/CN=Zelvora Test Authority" \
  -keyout "$home/authority.key" -out "$home/authority.pem"
openssl_quiet req "${ec[@]}" -subj "/CN=127.0.0.1" -keyout "$home/server.key" -out "$home/server.csr"
printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\n' >"$home/server.ext"
openssl_quiet x509 -req -in "$home/server.csr" -CA "$home/authority.pem" -CAkey "$home/authority.key" \
  -CAcreateserial -days 30 -extfile "$home/server.ext" -out "$home/server.pem"

user_opt=()
if [ "$(id -u)" = 0 ]; then user_opt=(--user=root); fi

"$installer" --no-defaults --datadir="$home/data" --auth-root-authentication-method=normal \
  --skip-test-db "${user_opt[@]}" >"$home/install.log" 2>&1 || { cat "$home/install.log" >&2; exit 1; }

# The server's output goes to files, so that the test runner does not wait for it.
"$server" --no-defaults --datadir="$home/data" "${user_opt[@]}" --skip-networking=0 \
  --bind-address=127.0.0.1 --port="$port" --socket="$home/mariadbd.sock" \
  --pid-file="$home/mariadbd.pid" --log-error="$home/error.log" --skip-log-bin \
  --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
  --ssl-cert="$home/server.pem" --ssl-key="$home/server.key" \
  </dev/null >"$home/server.out" 2>&1 &

sql() { "$client" --no-defaults -uroot --socket="$home/mariadbd.sock" "$@"; }
for _ in $(seq 1 300); do
  if sql -e "SELECT 1" >/dev/null 2>&1; then break; fi
  sleep 0.2
done
sql -e "SELECT 1" >/dev/null || { echo "the MariaDB server did not start" >&2; cat "$home/error.log" >&2 || true; exit 1; }

sql <<'SQL'
CREATE DATABASE zelvora_test CHARACTER SET utf8mb4;
CREATE USER 'zelvora'@'127.0.0.1' IDENTIFIED BY 'zelvora-pw';
CREATE USER 'zelvora'@'localhost' IDENTIFIED BY 'zelvora-pw';
GRANT ALL ON zelvora_test.* TO 'zelvora'@'127.0.0.1';
GRANT ALL ON zelvora_test.* TO 'zelvora'@'localhost';
FLUSH PRIVILEGES;
SQL
cp "$home/authority.pem" "$state/authority.pem"
echo "$port" > "$state/port"
echo "MariaDB test server on 127.0.0.1:$port"
