#!/usr/bin/env bash
# Installs what is missing, builds Morvale, starts a throwaway MariaDB server on 127.0.0.1 and runs every
# test. The server is stopped and its data removed at the end, whatever the outcome.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${MORVALE_BUILD_DIR:-$root/build}

server_dir=$(mktemp -d /tmp/morvale-mariadb.XXXXXX)
port=${MORVALE_TEST_MYSQL_PORT:-$((33000 + RANDOM % 2000))}
cleanup() { "$root/scripts/mariadb-test-server.sh" stop "$server_dir"; }
trap cleanup EXIT
"$root/scripts/mariadb-test-server.sh" start "$server_dir" "$port"

export MORVALE_TEST_MYSQL_HOST=127.0.0.1
export MORVALE_TEST_MYSQL_PORT=$port
export MORVALE_TEST_MYSQL_USER=root
export MORVALE_TEST_MYSQL_PASSWORD=
cd "$build"
ctest --output-on-failure -j2 "$@"
