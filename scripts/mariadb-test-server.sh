#!/usr/bin/env bash
# A throwaway MariaDB server for the tests, on 127.0.0.1 with its own data folder.
#   mariadb-test-server.sh start DIR PORT   starts it (root user, empty password) and waits until it answers
#   mariadb-test-server.sh stop DIR         stops it and removes DIR
set -euo pipefail

cmd=${1:?start|stop}
dir=${2:?data folder}

case "$cmd" in
start)
  port=${3:?port}
  rm -rf "$dir"
  # A tmpdir of its own: a starting server removes every "#sql..." file in its tmpdir, and /tmp would be shared
  # with the other servers the tests start (their temporary tables would vanish under them).
  mkdir -p "$dir/data" "$dir/tmp"
  user_args=()
  [ "$(id -u)" -ne 0 ] || user_args=(--user=root)
  mariadb-install-db --no-defaults --datadir="$dir/data" --auth-root-authentication-method=normal \
    --skip-test-db "${user_args[@]}" >"$dir/install.log" 2>&1 || { cat "$dir/install.log"; exit 1; }
  mariadbd --no-defaults --datadir="$dir/data" --socket="$dir/mysqld.sock" --pid-file="$dir/mysqld.pid" \
    --tmpdir="$dir/tmp" --port="$port" --bind-address=127.0.0.1 --skip-name-resolve --innodb-buffer-pool-size=256M \
    --innodb-flush-log-at-trx-commit=2 --log-error="$dir/error.log" "${user_args[@]}" &
  for _ in $(seq 1 120); do
    if mariadb --no-defaults --protocol=tcp -h 127.0.0.1 -P "$port" -u root -e 'select 1' >/dev/null 2>&1; then
      exit 0
    fi
    sleep 0.5
  done
  echo "MariaDB did not start; its log:" >&2
  cat "$dir/error.log" >&2 || true
  exit 1
  ;;
stop)
  if [ -f "$dir/mysqld.pid" ]; then
    pid=$(cat "$dir/mysqld.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 60); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start DIR PORT | stop DIR" >&2
  exit 2
  ;;
esac
