#!/usr/bin/env bash
# Loads the postgresql dialect of ranvelt-convert's SQL output into a private
# PostgreSQL server (sql_dialects_test.py does the loading and the checks).
# The cluster lives in a temporary folder, listens on a socket there only,
# and is stopped whatever happens. As root, the server runs as the postgres
# user, since PostgreSQL refuses to run as root.
#
#   postgresql_sql_test.sh RANVELT_CONVERT
set -euo pipefail

convert=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Debian keeps the server programs out of PATH, under their major version.
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
find_tool() {
  command -v "$1" 2>/dev/null || { [[ -n $bin && -x $bin/$1 ]] && echo "$bin/$1"; } ||
    fail "$1 is missing (scripts/setup.sh installs postgresql)"
}
initdb=$(find_tool initdb)
pg_ctl=$(find_tool pg_ctl)
find_tool psql >/dev/null
command -v python3 >/dev/null || fail "python3 is missing"
command -v iconv >/dev/null || fail "iconv is missing"

as_server=()
if [[ $(id -u) -eq 0 ]]; then
  id postgres >/dev/null 2>&1 || fail "no postgres user to run the server as (the postgresql package makes it)"
  as_server=(runuser -u postgres --)
fi

# A socket path has about 108 bytes at most.
work=$(mktemp -d /tmp/ranvelt-pg.XXXXXX)
data=$work/data
started=false
cleanup() {
  local status=$?
  if $started; then
    "${as_server[@]}" "$pg_ctl" -D "$data" -m fast -w stop >/dev/null 2>&1 ||
      "${as_server[@]}" "$pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  if ((status != 0)) && [[ -f $work/server.log ]]; then
    echo "--- end of the server log:" >&2
    tail -n 30 "$work/server.log" >&2
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

user=ranvelt
((${#as_server[@]} == 0)) || chown postgres "$work"
"${as_server[@]}" "$initdb" -D "$data" -U "$user" -E UTF8 --no-locale --auth=trust >"$work/initdb.log" 2>&1 ||
  { cat "$work/initdb.log" >&2; fail "initdb failed"; }
# No TCP at all: the socket in the folder, and small buffers.
started=true
"${as_server[@]}" "$pg_ctl" -D "$data" -l "$work/server.log" -w -t 60 \
  -o "-c listen_addresses='' -k $work -c shared_buffers=16MB -c fsync=off" start >/dev/null ||
  fail "the PostgreSQL server did not start"

python3 "$here/sql_dialects_test.py" "$convert" postgresql "$work" "$user"
