#!/usr/bin/env bash
# Starts a local cluster on loopback for trying it out: a PostgreSQL of its own, N zelto-server
# processes on that one database and haproxy in front, TLS ended at the proxy (wss://) with a
# certificate made for the occasion. It runs until it is stopped (Ctrl-C, or SIGTERM to this script),
# whatever becomes of the processes it started: a process killed and started again by hand on its
# port, or the proxy reloaded, goes on on the same database.
# Usage: server-cluster.sh [options] [N=3] [path to zelto-server (default: build/release, else build/asan)]
#   -n N                 the number of processes
#   --data DIR           the cluster's folder (database, key, logs, proxy configuration), kept after
#                        the stop; without it a new temporary folder, removed after the stop
#   --port PORT          the proxy's port (default: any free one)
#   --server-ports LIST  the processes' ports, apart by commas (default: any free ones)
#   --pg-port PORT       the database's port (default: any free one)
#   --bin PATH           the zelto-server to run
# The proxy's admin socket is DIR/haproxy.sock ("show table servers", "clear table servers", "disable
# server servers/s1"); a soft reload is `haproxy -f DIR/haproxy.cfg -D -p DIR/haproxy.pid -sf $(cat DIR/haproxy.pid)`.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
n=3
bin=
dir=
front=
server_ports=
pgport=
positional=()
while [ $# -gt 0 ]; do
  case $1 in
    -n) n=$2; shift 2 ;;
    --data) dir=$2; shift 2 ;;
    --port) front=$2; shift 2 ;;
    --server-ports) server_ports=$2; shift 2 ;;
    --pg-port) pgport=$2; shift 2 ;;
    --bin) bin=$2; shift 2 ;;
    -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
    -*) echo "server-cluster: unknown option $1" >&2; exit 2 ;;
    *) positional+=("$1"); shift ;;
  esac
done
[ ${#positional[@]} -lt 1 ] || n=${positional[0]}
[ ${#positional[@]} -lt 2 ] || bin=${positional[1]}
case $n in ''|*[!0-9]*) echo "server-cluster: N must be a number" >&2; exit 2 ;; esac
[ -n "$bin" ] || for t in release asan; do [ -x "$root/build/$t/apps/zelto-server/zelto-server" ] && bin="$root/build/$t/apps/zelto-server/zelto-server" && break; done
[ -x "${bin:-}" ] || { echo "server-cluster: build zelto-server first" >&2; exit 1; }
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
command -v haproxy >/dev/null || [ -x /usr/sbin/haproxy ] || { echo "server-cluster: install haproxy (scripts/setup.sh)" >&2; exit 1; }
haproxy=$(command -v haproxy || echo /usr/sbin/haproxy)
IFS=, read -r -a ports <<<"$server_ports"
[ -z "$server_ports" ] || [ ${#ports[@]} -eq "$n" ] || { echo "server-cluster: --server-ports names $n ports" >&2; exit 2; }

keep=1
if [ -z "$dir" ]; then
  dir=$(mktemp -d "${TMPDIR:-/tmp}/zelto-cluster-XXXXXX")
  keep=0
fi
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
as=()
if [ "$(id -u)" = 0 ]; then chown postgres "$dir"; as=(runuser -u postgres --); fi
pids=()
sleeper=
# Other clients of the database than this script's own processes: processes started by hand.
others() {
  "${as[@]}" "$pgbin/psql" -h "$dir" -p "$pgport" -U zelto -d postgres -Atc \
    "SELECT count(*) FROM pg_stat_activity WHERE backend_type = 'client backend' AND pid <> pg_backend_pid()" 2>/dev/null || echo 0
}
cleanup() {
  trap - EXIT INT TERM
  [ -z "$sleeper" ] || kill "$sleeper" 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  [ -f "$dir/haproxy.pid" ] && kill "$(cat "$dir/haproxy.pid")" 2>/dev/null || true
  # A database this run found running stays so; a process still on the database keeps it, and the
  # folder, as they are.
  if [ "${pg_ours:-1}" = 0 ]; then
    echo "server-cluster: stopped; the database it found running in $dir keeps running" >&2
    exit 0
  fi
  if [ -n "$pgport" ] && [ "$(others)" != 0 ]; then
    echo "server-cluster: other processes still use the database on port $pgport: it keeps running, and $dir stays" >&2
    exit 0
  fi
  "${as[@]}" "$pgbin/pg_ctl" -D "$dir/pg" -m fast -w stop >/dev/null 2>&1 || true
  if [ "$keep" = 0 ]; then rm -rf "$dir"; else echo "server-cluster: stopped; the cluster stays in $dir" >&2; fi
  exit 0
}
trap cleanup EXIT INT TERM
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'; }

pg_ours=1
if [ -d "$dir/pg" ] && "${as[@]}" "$pgbin/pg_ctl" -D "$dir/pg" status >/dev/null 2>&1; then
  # The folder's database still runs (an earlier run left it to its other clients): used as it is, on
  # its own port, and left running at the end.
  running=$(sed -n 4p "$dir/pg/postmaster.pid")
  [ -z "$pgport" ] || [ "$pgport" = "$running" ] || echo "server-cluster: the database in $dir runs on port $running: using that" >&2
  pgport=$running
  pg_ours=0
  echo "server-cluster: the database in $dir is running already (port $pgport): using it" >&2
else
  [ -n "$pgport" ] || pgport=$(free_port)
  [ -d "$dir/pg" ] || "${as[@]}" "$pgbin/initdb" -D "$dir/pg" -A trust -U zelto --no-sync >/dev/null
  "${as[@]}" "$pgbin/pg_ctl" -D "$dir/pg" -l "$dir/pg.log" -w \
    -o "-p $pgport -k $dir -c listen_addresses=127.0.0.1" start >/dev/null
fi
db="postgresql://zelto@127.0.0.1:$pgport/postgres"

# One key for every process, from one data folder.
[ -d "$dir/data" ] || mkdir -m 700 "$dir/data"
"$bin" key --data "$dir/data" >/dev/null
# The proxy on loopback is the one peer whose X-Forwarded-For names the client.
printf 'trusted_proxies = 127.0.0.1\n' >"$dir/server.conf"
servers=""
metrics=""
for i in $(seq 1 "$n"); do
  want=${ports[$((i - 1))]:-0}
  "$bin" --config "$dir/server.conf" --data "$dir/data" --port "$want" --db "$db" >"$dir/server-$i.out" 2>>"$dir/server-$i.log" &
  pids+=($!)
  for _ in $(seq 1 600); do grep -q listening "$dir/server-$i.out" 2>/dev/null && break; sleep 0.05; done
  line=$(head -1 "$dir/server-$i.out")
  port=${line##*:}; port=${port%/}
  servers+="  server s$i 127.0.0.1:$port check inter 500ms fall 2 rise 2"$'\n'
  metrics+="backend metrics_s$i"$'\n'"  http-request set-path /metrics"$'\n'"  server s$i 127.0.0.1:$port"$'\n'
  echo "server-cluster: process $i on port $port (start it again by hand: $bin --config $dir/server.conf --data $dir/data --port $port --db $db)"
done

[ -f "$dir/proxy.pem" ] || {
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
    -keyout "$dir/proxy.key" -out "$dir/proxy.crt" >/dev/null 2>&1
  cat "$dir/proxy.crt" "$dir/proxy.key" >"$dir/proxy.pem"
}
[ -n "$front" ] || front=$(free_port)
# Each connection takes two descriptors at the proxy: stay under the hard limit the proxy may raise to.
fds=$(ulimit -Hn)
[ "$fds" = unlimited ] && fds=40200
maxconn=$(( (fds - 200) / 2 ))
[ "$maxconn" -gt 20000 ] && maxconn=20000
cat >"$dir/haproxy.cfg" <<CFG
global
  maxconn $maxconn
  # The operator's socket: see and clear the table, take a process out of rotation.
  stats socket $dir/haproxy.sock mode 600 level admin
defaults
  mode http
  timeout connect 2s
  timeout client 120s
  timeout server 120s
  timeout tunnel 1h
  retries 3
  option redispatch
  # What the proxy answers itself, in the server's words: with no process to send a request to (every
  # one failing its health check while the database is away) a 503 the app takes as "not now", and
  # keeps trying however long, its changes kept.
  errorfile 502 $root/scripts/cluster-proxy/502.http
  errorfile 503 $root/scripts/cluster-proxy/503.http
  errorfile 504 $root/scripts/cluster-proxy/504.http
frontend zelto
  bind 127.0.0.1:$front ssl crt $dir/proxy.pem
  # The client's address, as the proxy saw it: any header of that name from outside is dropped first.
  http-request del-header X-Forwarded-For
  option forwardfor
  # Each process's own page by its name: /metrics/s1 is process 1's /metrics (/metrics alone answers
  # for whichever process the proxy picks).
  acl process_metrics path_reg ^/metrics/s[0-9]+$
  use_backend metrics_%[path,field(3,/)] if process_metrics
  default_backend servers
backend servers
  # A live session's request names its file (?file=): a new file goes where its id hashes, and a file
  # stays (the table) with the process whose answer first said it holds the file's lease. A process
  # that turned a guest away (the lease is elsewhere) never moves the file to itself, so a request
  # retried onto a returning process, or one sent on while a process was not yet seen down, can't
  # split a file's guests. A process that took a file over from one that stopped or died says so
  # (zelto-lease-place: here), and the file stays with it once the other is back: a rolling restart
  # moves each file once. Only in the while after a database outage, when the first process back has
  # taken every returning file, does it not say so: the table keeps each file where it was, and that
  # process gives the files back there by itself.
  # After a reload the table starts empty: the file's guests go where its id hashes, and the process
  # there has the holder hand the file over. A file no request has named for ten minutes leaves the
  # table.
  # Requests without a file (management, join codes) go round robin.
  balance url_param file
  hash-type consistent
  stick-table type string len 64 size 100k expire 10m
  http-request set-var(txn.file) url_param(file)
  http-request set-var(txn.placed) url_param(file),in_table(servers)
  stick match url_param(file)
  stick store-response var(txn.file) if { res.hdr(zelto-lease) -m str held } !{ var(txn.placed) -m bool }
  stick store-response var(txn.file) if { res.hdr(zelto-lease-place) -m str here }
  # Healthy while the process can take a file (its database reachable).
  option httpchk GET /healthz
  http-check expect status 200
$servers
$metrics
CFG
"$haproxy" -f "$dir/haproxy.cfg" -D -p "$dir/haproxy.pid"
echo "server-cluster: wss://127.0.0.1:$front/ (certificate $dir/proxy.crt; the key is in $dir/data/server.key)"
echo "server-cluster: the proxy's admin socket is $dir/haproxy.sock; process i's /metrics is /metrics/si (e.g. /metrics/s1)"
echo "server-cluster: Ctrl-C stops it"
# Until stopped: neither a process nor the proxy ending stops the cluster.
while :; do
  sleep 3600 &
  sleeper=$!
  wait "$sleeper" || true
done
