#!/usr/bin/env bash
# Starts a local cluster on loopback for trying it out: a PostgreSQL of its own, N zelto-server
# processes on that one database and haproxy in front, TLS ended at the proxy (wss://) with a
# certificate made for the occasion. Every port is picked free; Ctrl-C stops everything.
# Usage: server-cluster.sh [N=3] [path to zelto-server (default: build/release, else build/asan)]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
n=${1:-3}
bin=${2:-}
[ -n "$bin" ] || for t in release asan; do [ -x "$root/build/$t/apps/zelto-server/zelto-server" ] && bin="$root/build/$t/apps/zelto-server/zelto-server" && break; done
[ -x "${bin:-}" ] || { echo "server-cluster: build zelto-server first" >&2; exit 1; }
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
command -v haproxy >/dev/null || [ -x /usr/sbin/haproxy ] || { echo "server-cluster: install haproxy (scripts/setup.sh)" >&2; exit 1; }
haproxy=$(command -v haproxy || echo /usr/sbin/haproxy)

dir=$(mktemp -d "${TMPDIR:-/tmp}/zelto-cluster-XXXXXX")
as=()
if [ "$(id -u)" = 0 ]; then chown postgres "$dir"; as=(runuser -u postgres --); fi
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  "${as[@]}" "$pgbin/pg_ctl" -D "$dir/pg" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap cleanup EXIT INT TERM
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'; }

pgport=$(free_port)
"${as[@]}" "$pgbin/initdb" -D "$dir/pg" -A trust -U zelto --no-sync >/dev/null
"${as[@]}" "$pgbin/pg_ctl" -D "$dir/pg" -l "$dir/pg.log" -w \
  -o "-p $pgport -k $dir -c listen_addresses=127.0.0.1" start >/dev/null
db="postgresql://zelto@127.0.0.1:$pgport/postgres"

# One key for every process, from one data folder.
mkdir -m 700 "$dir/data"
"$bin" key --data "$dir/data" >/dev/null
# The proxy on loopback is the one peer whose X-Forwarded-For names the client.
printf 'trusted_proxies = 127.0.0.1\n' >"$dir/server.conf"
servers=""
for i in $(seq 1 "$n"); do
  "$bin" --config "$dir/server.conf" --data "$dir/data" --port 0 --db "$db" >"$dir/server-$i.out" 2>>"$dir/server-$i.log" &
  pids+=($!)
  for _ in $(seq 1 600); do grep -q listening "$dir/server-$i.out" 2>/dev/null && break; sleep 0.05; done
  line=$(head -1 "$dir/server-$i.out")
  port=${line##*:}; port=${port%/}
  servers+="  server s$i 127.0.0.1:$port check inter 500ms fall 2 rise 2"$'\n'
  echo "server-cluster: process $i on port $port"
done

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
  -keyout "$dir/proxy.key" -out "$dir/proxy.crt" >/dev/null 2>&1
cat "$dir/proxy.crt" "$dir/proxy.key" >"$dir/proxy.pem"
front=$(free_port)
# Each connection takes two descriptors at the proxy: stay under the hard limit the proxy may raise to.
fds=$(ulimit -Hn)
[ "$fds" = unlimited ] && fds=40200
maxconn=$(( (fds - 200) / 2 ))
[ "$maxconn" -gt 20000 ] && maxconn=20000
cat >"$dir/haproxy.cfg" <<CFG
global
  maxconn $maxconn
defaults
  mode http
  timeout connect 2s
  timeout client 120s
  timeout server 120s
  timeout tunnel 1h
  retries 3
  option redispatch
frontend zelto
  bind 127.0.0.1:$front ssl crt $dir/proxy.pem
  # The client's address, as the proxy saw it: any header of that name from outside is dropped first.
  http-request del-header X-Forwarded-For
  option forwardfor
  default_backend servers
backend servers
  # A live session's request names its file (?file=): a new file goes where its id hashes, and a file
  # stays (the table) with the process whose answer said it holds the file's lease, until that
  # process is down. A process that turned a guest away (the lease is elsewhere) never moves the
  # file to itself, so a request retried onto a returning process, or one sent on while a process
  # was not yet seen down, can't split a file's guests. Requests without a file (management, join
  # codes) go round robin.
  balance url_param file
  hash-type consistent
  stick-table type string len 64 size 100k expire 24h
  http-request set-var(txn.file) url_param(file)
  stick match url_param(file)
  stick store-response var(txn.file) if { res.hdr(zelto-lease) -m str held }
  option httpchk GET /healthz
  http-check expect status 200
$servers
CFG
"$haproxy" -f "$dir/haproxy.cfg" -db >"$dir/haproxy.log" 2>&1 &
pids+=($!)
echo "server-cluster: wss://127.0.0.1:$front/ (certificate $dir/proxy.crt; the key is in $dir/data/server.key)"
echo "server-cluster: Ctrl-C stops it"
wait
