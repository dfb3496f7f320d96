#!/usr/bin/env bash
# Loads the Sql output of ranvelt-convert into a private MariaDB server and
# checks that every statement adds exactly one row and that the values come
# back as written; then sql_readers.py reads the files of every encoding as
# intended, as they must not be read, and on a strict server. The server
# lives in a temporary folder, listens on a socket there only, and is
# stopped whatever happens.
#
#   mariadb_sql_test.sh RANVELT_CONVERT RANVELT_SQL_FIXTURE
set -euo pipefail

convert=$1
fixture=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

find_tool() {
  command -v "$1" 2>/dev/null || { [[ -x /usr/sbin/$1 ]] && echo "/usr/sbin/$1"; } ||
    fail "$1 is missing (scripts/setup.sh installs mariadb-server and mariadb-client)"
}
install_db=$(find_tool mariadb-install-db)
server=$(find_tool mariadbd)
client=$(find_tool mariadb)
admin=$(find_tool mariadb-admin)
command -v python3 >/dev/null || fail "python3 is missing"

work=$(mktemp -d "${TMPDIR:-/tmp}/ranvelt-sql.XXXXXX")
socket=$work/server.sock
if ((${#socket} > 100)); then  # a socket path has about 108 bytes at most
  rm -rf "$work"
  work=$(mktemp -d /tmp/ranvelt-sql.XXXXXX)
  socket=$work/server.sock
fi

server_pid=
server_ready=false
cleanup() {
  local status=$?
  if [[ -n $server_pid ]] && kill -0 "$server_pid" 2>/dev/null; then
    kill "$server_pid" 2>/dev/null || true  # TERM: a clean shutdown
    for _ in $(seq 150); do
      kill -0 "$server_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  if ((status != 0)) && ! $server_ready && [[ -f $work/server.log ]]; then
    echo "--- end of the server log:" >&2
    tail -n 30 "$work/server.log" >&2
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The server refuses to run as root unless told to.
as_root=()
[[ $(id -u) -eq 0 ]] && as_root=(--user=root)

"$install_db" --no-defaults --datadir="$work/data" --skip-test-db "${as_root[@]}" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "mariadb-install-db failed"; }

# No TCP at all; no grant tables, so the same steps work for any user.
"$server" --no-defaults "${as_root[@]}" --datadir="$work/data" --socket="$socket" --skip-networking \
  --skip-grant-tables --pid-file="$work/server.pid" --log-error="$work/server.log" --skip-log-bin \
  --innodb-buffer-pool-size=16M --innodb-use-native-aio=0 >/dev/null 2>&1 &
server_pid=$!

for _ in $(seq 600); do
  "$admin" --no-defaults --socket="$socket" -u root ping >/dev/null 2>&1 && break
  kill -0 "$server_pid" 2>/dev/null || fail "the MariaDB server stopped while starting"
  sleep 0.1
done
"$admin" --no-defaults --socket="$socket" -u root ping >/dev/null 2>&1 || fail "the MariaDB server did not start"
server_ready=true

sql() { "$client" --no-defaults --socket="$socket" -u root "$@"; }

"$fixture" database "$work/fixture.dbf"

# name, direction, encoding, part of speech asked for
run_case() {
  local name=$1 direction=$2 encoding=$3 pos=$4
  local out=$work/$name.sql load=$work/$name.load db=test_${name//-/_}
  local charset connection
  case $encoding in
    utf8) charset=utf8mb4 connection=utf8mb4 ;;
    # The TIS-620 bytes are no code page 932 text: binary columns keep them
    # as they come, while the cp932 connection still decides where each
    # string ends, which is what could go wrong.
    tis-sjis) charset=binary connection=cp932 ;;
    *) fail "unknown encoding $encoding" ;;
  esac
  local pos_flag=()
  [[ $pos == english ]] && pos_flag=(--pos-english)

  "$convert" -q -d "$direction" -f sql -e "$encoding" --no-bom "${pos_flag[@]}" "$work/fixture.dbf" "$out" ||
    fail "$name: ranvelt-convert failed"
  "$fixture" expected "$direction" "$encoding" "$pos" | LC_ALL=C sort >"$work/$name.expected"

  sql -e "CREATE DATABASE $db CHARACTER SET $charset"
  # -vvv echoes every statement the client sends with the server's answer.
  if ! sql -vvv --default-character-set="$connection" "$db" <"$out" >"$load" 2>&1; then
    grep -a '^ERROR' "$load" >&2 || tail -n 20 "$load" >&2
    fail "$name: the server rejected the file"
  fi

  local statements header rows one_row answers
  statements=$(grep -ac '^INSERT INTO' "$out" || true)
  header=$(grep -ac '^/\*!40101 SET' "$out" || true)
  rows=$(wc -l <"$work/$name.expected")
  one_row=$(grep -c '^Query OK, 1 row affected' "$load" || true)
  answers=$(grep -c '^Query OK' "$load" || true)
  ((statements == rows)) || fail "$name: $statements INSERT statements for $rows expected rows"
  # The header's SET statements, the CREATE TABLE and one statement per
  # INSERT line, each adding one row.
  ((answers == header + 1 + statements && one_row == statements)) ||
    fail "$name: the server ran $answers statements ($one_row adding one row) for $statements INSERT lines"

  [[ $(sql -N -B "$db" -e "SHOW TABLES LIKE 'thaidic'") == thaidic ]] || fail "$name: the table is gone"
  sql -N -B "$db" -e 'SELECT HEX(Thai), HEX(Japanese), HEX(English), HEX(Hinshi) FROM thaidic' |
    LC_ALL=C sort >"$work/$name.actual"
  diff -u "$work/$name.expected" "$work/$name.actual" >&2 ||
    fail "$name: the rows differ (HEX of Thai, Japanese, English, Hinshi; expected first)"
  echo "ok: $name ($rows rows)"
}

run_case thai-japanese-utf8 thai-japanese utf8 japanese
run_case japanese-thai-utf8 japanese-thai utf8 english
run_case thai-japanese-tis-sjis thai-japanese tis-sjis japanese
run_case japanese-thai-tis-sjis japanese-thai tis-sjis japanese

python3 "$here/sql_readers.py" "$convert" "$client" "$socket" "$work" || fail "the SQL readers disagree"
