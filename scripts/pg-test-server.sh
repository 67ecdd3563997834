#!/usr/bin/env bash
# A throw-away PostgreSQL server for the tests of the shared-server engine.
#
#   eval "$(scripts/pg-test-server.sh start)"      # starts one, prints its export lines
#   scripts/pg-test-server.sh stop "$KASA_TEST_PGDIR"
#   scripts/pg-test-server.sh restart "$KASA_TEST_PGDIR" [SECONDS]   # down for SECONDS, same port
#
# The server lives in a temporary folder, listens on 127.0.0.1 only (on a free port) and on a
# socket inside that folder that only its owner can reach; it keeps nothing across a crash
# (fsync off). The tests log in as a role with CREATEDB and a random password, checked with
# scram-sha-256. The export lines carry that password: eval them, never print them.
# initdb refuses to run as root, so root runs the server as the "postgres" system user (made
# when missing).
set -euo pipefail

die() { echo "pg-test-server: $*" >&2; exit 1; }

bindir() {
    if [ -n "${KASA_PG_BINDIR:-}" ]; then echo "$KASA_PG_BINDIR"; return; fi
    local found
    found="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)"
    [ -n "$found" ] && [ -x "$found/initdb" ] || die "initdb not found (install the postgresql package)"
    echo "$found"
}

# The system user the server runs as: ourselves, or a non-root user when we are root.
server_user() {
    if [ "$(id -u)" -ne 0 ]; then id -un; return; fi
    if ! id postgres >/dev/null 2>&1; then
        useradd --system --home-dir /nonexistent --shell /usr/sbin/nologin postgres >/dev/null 2>&1 \
            || die "cannot create the postgres system user"
    fi
    echo postgres
}

# Runs a command as the server's user.
as_server() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u "$SERVER_USER" -- "$@"; else "$@"; fi
}

random_hex() { od -An -tx1 -N"$1" /dev/urandom | tr -d ' \n'; }

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# The folder and state of the server being started, for the clean-up on a failed start.
dir=""; bin=""; started=""
cleanup_failed_start() {
    [ -n "$dir" ] && [ -z "$started" ] || return 0
    as_server "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$dir"
}

start() {
    local data sock password role port
    bin="$(bindir)"
    SERVER_USER="$(server_user)"
    dir="$(mktemp -d "${TMPDIR:-/tmp}/kasa-pg.XXXXXX")"
    # Whatever happens before the server is up, nothing is left behind.
    trap cleanup_failed_start EXIT
    chmod 700 "$dir"
    [ "$(id -u)" -eq 0 ] && chown "$SERVER_USER" "$dir"
    data="$dir/data"
    sock="$dir/sock"
    as_server mkdir -m 700 "$sock"

    as_server "$bin/initdb" -D "$data" -E UTF8 --locale=C.UTF-8 --auth-local=peer \
        --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; die "initdb failed"; }
    as_server tee -a "$data/postgresql.conf" >/dev/null <<EOF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$sock'
unix_socket_permissions = 0700
password_encryption = 'scram-sha-256'
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 100
EOF
    # Loopback TCP with a password, the owner's socket by peer; nothing else.
    as_server tee "$data/pg_hba.conf" >/dev/null <<EOF
local all all peer
host  all all 127.0.0.1/32 scram-sha-256
EOF

    # A free port: another program may take it between the look and the start, so try again.
    for _ in 1 2 3 4 5 6 7 8; do
        port=$(( 20000 + $(od -An -tu2 -N2 /dev/urandom | tr -d ' ') % 40000 ))
        port_in_use "$port" && continue
        if as_server "$bin/pg_ctl" -D "$data" -l "$dir/server.log" -w -t 60 -o "-p $port" start >/dev/null 2>&1; then
            started=1
            break
        fi
    done
    [ -n "$started" ] || { tail -n 20 "$dir/server.log" >&2 || true; started=""; die "the server did not start"; }

    role="kasa_test"
    password="$(random_hex 18)"
    # The password goes through standard input, never a command line (hex: nothing to quote).
    printf "CREATE ROLE %s LOGIN CREATEDB PASSWORD '%s';\n" "$role" "$password" \
        | as_server "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$sock" -p "$port" -d postgres >/dev/null \
        || { started=""; die "cannot create the test role"; }

    echo "export KASA_TEST_PGDIR='$dir'"
    echo "export KASA_TEST_PGHOST='127.0.0.1'"
    echo "export KASA_TEST_PGPORT='$port'"
    echo "export KASA_TEST_PGUSER='$role'"
    echo "export KASA_TEST_PGPASSWORD='$password'"
    echo "pg-test-server: started on 127.0.0.1:$port in $dir" >&2
}

stop() {
    local dir="${1:-${KASA_TEST_PGDIR:-}}" bin
    [ -n "$dir" ] || die "stop: which server? (its folder, or KASA_TEST_PGDIR)"
    # Only a folder this script made is removed.
    case "$(basename "$dir")" in kasa-pg.*) ;; *) die "stop: $dir is not a test server folder" ;; esac
    [ -d "$dir" ] || return 0
    bin="$(bindir)"
    SERVER_USER="$(server_user)"
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_server "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null 2>&1 \
            || as_server "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    echo "pg-test-server: stopped, $dir removed" >&2
}

# Stops the server as an administrator would (fast: every session is ended), waits, and starts
# it again on its port: the tills' links break and must be made again.
restart() {
    local dir="${1:-${KASA_TEST_PGDIR:-}}" down="${2:-0}" bin port
    case "$(basename "$dir")" in kasa-pg.*) ;; *) die "restart: $dir is not a test server folder" ;; esac
    [ -f "$dir/data/postmaster.pid" ] || die "restart: the server in $dir is not running"
    bin="$(bindir)"
    SERVER_USER="$(server_user)"
    port="$(sed -n 4p "$dir/data/postmaster.pid")"
    as_server "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null
    sleep "$down"
    as_server "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -o "-p $port" start >/dev/null
}

case "${1:-}" in
    start) start ;;
    stop) stop "${2:-}" ;;
    restart) restart "${2:-}" "${3:-0}" ;;
    *) echo "usage: $0 start | stop [folder] | restart [folder] [seconds]" >&2; exit 2 ;;
esac
