# Sourced: starts a throwaway PostgreSQL cluster on 127.0.0.1 and exports
# TALLYRA_TEST_PG; it is stopped and removed when the shell exits.
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
pgdir=$(mktemp -d /tmp/tallyra-pg.XXXXXX)
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' 2>/dev/null || echo 55432)
as_pg() {
  # The server refuses to run as root.
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
if [ "$(id -u)" -eq 0 ]; then chown postgres "$pgdir"; fi
stop_pg() {
  as_pg "$pgbin/pg_ctl" -D "$pgdir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$pgdir"
}
trap stop_pg EXIT
as_pg "$pgbin/initdb" -D "$pgdir/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >/dev/null
as_pg "$pgbin/pg_ctl" -D "$pgdir/data" -l "$pgdir/server.log" -w \
  -o "-p $port -k $pgdir -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start >/dev/null
# The tests reach it through its Unix socket: many small statements make
# the round trip count. It listens on 127.0.0.1 too, for the tests that type
# a server address as a user would.
export TALLYRA_TEST_PG="host=$pgdir port=$port user=postgres"
# The server's programs, for tests that run a server of their own (one they
# stop and start again).
export TALLYRA_TEST_PG_BIN="$pgbin"
