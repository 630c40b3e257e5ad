#!/usr/bin/env bash
# A management request (or a live session's message) is one row of its table (collab/management.hpp) and its answer in each place that answers
# requests, each of which the build checks. In a copy of the sources, a planted request row answered everywhere
# compiles; left unanswered in one place (the server's answer, the client's call, the operator's word), answered
# there by a default, without its name for the logs, or given an index already taken, the source of that place
# fails to compile, and the error names the place and the request. Each place's source is compiled alone (syntax
# only) under its flags in the build folder's compile database. Usage: wire_tables_check_test.sh <checkout> <build>.
set -euo pipefail
root=${1:?checkout}
build=${2:?build folder}
work=$(mktemp -d "${TMPDIR:-/tmp}/wire-tables.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAILED: $*"; exit 1; }

[ -f "$build/compile_commands.json" ] || fail "no compile database in $build"
copy=$work/copy
folders=(collab collab-net server apps/zelto-server)

# The places, by the source that holds each.
server_src=server/src/management.cpp
client_src=collab-net/src/manage/manage_requests.cpp
operator_src=apps/zelto-server/src/admin_cli.cpp
names_src=collab-net/src/wire/wire_debug.cpp
index_src=collab-net/src/wire/wire_codec.cpp

# compile <source below the checkout>: syntax only, on the copy, under the flags its batch has in the database.
compile() {
  python3 - "$root" "$copy" "$build/compile_commands.json" "$1" "${folders[@]}" <<'PY'
import importlib.util, json, os, shlex, subprocess, sys
root, copy, db, source, folders = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]
path = os.path.join(root, source)
# A library's sources reach a batch by an include relative to its src folder.
lib_src = os.path.join(root, source.split("/src/")[0], "src")
rel = os.path.relpath(path, lib_src)
entry = None
for e in json.load(open(db)):
    f = os.path.normpath(os.path.join(e.get("directory", "."), e["file"]))
    if f == path:
        entry = e
        break
    args = e.get("arguments") or shlex.split(e["command"])
    if "-I" + lib_src in args and os.path.isfile(f) and f'#include "{rel}"' in open(f).read():
        entry = e
        break
if entry is None:
    sys.exit(f"no compile command reaches {source}")
# The batch's flags for the one source, as the compile-alone check takes them; the copied folders' includes
# point into the copy.
found = importlib.util.spec_from_file_location("compile_alone", os.path.join(root, "scripts", "check-compile-alone.py"))
alone = importlib.util.module_from_spec(found)
found.loader.exec_module(alone)
args = alone.alone_args(entry, entry["file"])
if os.path.basename(args[0]) == "ccache":
    args = args[1:]
out = []
for a in args:
    for folder in folders:
        base = os.path.join(root, folder)
        if a == "-I" + base or a.startswith("-I" + base + "/"):
            a = "-I" + copy + a[2 + len(root):]
    out.append(a)
run = subprocess.run(out + ["-ferror-limit=5" if "clang" in out[0] else "-fmax-errors=5", os.path.join(copy, source)],
                     cwd=entry.get("directory", "."), capture_output=True, text=True)
sys.stdout.write(run.stdout + run.stderr)
sys.exit(run.returncode)
PY
}

# A copy with the planted request: its record, its row (index 15, the next free one) and its answer in each place.
fresh() {
  rm -rf "$copy"
  for f in "${folders[@]}"; do
    mkdir -p "$copy/$(dirname "$f")"
    cp -r "$root/$f" "$copy/$f"
  done
  local m=$copy/collab/include/zelto/collab/management.hpp
  sed -i 's|^struct PublishSaved {|struct Planted {};\n&|' "$m"
  sed -i 's|^\(    X(admin::PublishSaved, 14, "PublishSaved", record, x.name, x.bytes)\)$|\1 \\\n    X(admin::Planted, 15, "Planted", record)|' "$m"
  grep -q 'admin::Planted, 15' "$m" || fail "the request table's last row was not found to plant beside"
  sed -i 's|^\(        \[&\](const admin::CheckFiles& r) { return manage_check(ctx, r); },\)$|\1\n        [\&](const admin::Planted\&) { return manage_failed("planted"); },|' "$copy/$server_src"
  sed -i 's|^\( *\)\(\[\](const admin::CheckFiles&) { return bits<A, answer::Owned>(); },\)$|\1\2\n\1[](const admin::Planted\&) { return bits<A, answer::Done>(); },|' "$copy/collab-net/src/manage/manage_takes.hpp"
  sed -i 's|^\(    \[\](std::type_identity<admin::CheckFiles>) { return kAppsOwn; },\)$|\1\n    [](std::type_identity<admin::Planted>) { return kAppsOwn; },|' "$copy/$operator_src"
  for f in "$copy/$server_src" "$copy/collab-net/src/manage/manage_takes.hpp" "$copy/$operator_src"; do
    grep -q 'Planted' "$f" || fail "no place to answer the planted request in ${f#$copy/}"
  done
}

# expect_broken <what> <source> <texts the errors must hold...>
expect_broken() {
  local what=$1 source=$2
  shift 2
  if compile "$source" >"$work/out" 2>&1; then
    cat "$work/out"
    fail "$what: $source compiles"
  fi
  for text in "$@"; do
    grep -qF -- "$text" "$work/out" || { cat "$work/out"; fail "$what: the errors do not say \"$text\""; }
  done
  echo "$what: $(grep -m1 -E 'error:' "$work/out" | sed "s|$copy/||")"
  grep -m1 -E 'requested here' "$work/out" | sed "s|$copy/||; s|^|    |" || true
}

# Answered everywhere, the planted request compiles in every place.
fresh
for s in "$server_src" "$client_src" "$operator_src" "$names_src" "$index_src"; do
  compile "$s" >"$work/out" 2>&1 || { cat "$work/out"; fail "the planted request answered everywhere does not compile in $s"; }
done

fresh
sed -i '/admin::Planted&) { return manage_failed/d' "$copy/$server_src"
expect_broken "no server answer" "$server_src" "server/src/management.cpp" "admin::Planted" "this visit has no overload"

# A default in its place: an overload that takes anything would answer the next request unseen.
fresh
sed -i 's|\[&\](const admin::Planted&) { return manage_failed|[\&](const auto\&) { return manage_failed|' "$copy/$server_src"
expect_broken "a default" "$server_src" "server/src/management.cpp" "this visit takes any type"

fresh
sed -i '/admin::Planted&) { return bits/d' "$copy/collab-net/src/manage/manage_takes.hpp"
expect_broken "no client call" "$client_src" "collab-net/src/manage/manage_takes.hpp" "admin::Planted" "this visit has no overload"

fresh
sed -i '/type_identity<admin::Planted>/d' "$copy/$operator_src"
expect_broken "no operator word" "$operator_src" "apps/zelto-server/src/admin_cli.cpp" "admin::Planted" \
  "this visit has no overload"

fresh
sed -i 's|X(admin::Planted, 15, "Planted", record)|X(admin::Planted, 15, "", record)|' "$copy/collab/include/zelto/collab/management.hpp"
expect_broken "no name" "$names_src" "collab-net/src/wire/wire_names.hpp" "has no name for the logs"

fresh
sed -i 's|X(admin::Planted, 15, "Planted", record)|X(admin::Planted, 14, "Planted", record)|' "$copy/collab/include/zelto/collab/management.hpp"
expect_broken "an index taken" "$index_src" "wire_indices_complete<manage::AdminRequest>"

# A server message is one row of its table (collab/messages.hpp) and its answer on the guest, which the build checks
# the same way.
guest_src=collab-net/src/guest/guest_reader.cpp
replica_src=collab/src/replica.cpp
# plant_message <the table's last type> <the planted type> <its index> <the table>: its record and its row, last.
plant_message() {
  local m=$copy/collab/include/zelto/collab/messages.hpp
  sed -i "s|^struct $1 {|struct $2 {};\n&|" "$m"
  sed -i "s|^\(    X($1, [^\\\\]*\)\$|\1 \\\\\n    X($2, $3, \"$2\", record)|" "$m"
  grep -q "X($2, $3, \"$2\", record)" "$m" || fail "the $4' last row was not found to plant beside"
}
fresh_live() {
  fresh
  plant_message Resolved PlantedLive 15 "server messages"
  sed -i 's|^\(        \[\](Resolved&) -> Next { return {}; },\)$|\1\n        [](PlantedLive\&) -> Next { return {}; },|' "$copy/$guest_src"
  grep -q 'PlantedLive' "$copy/$guest_src" || fail "no place to answer the planted message in $guest_src"
  sed -i 's|^\( *\)\(Result operator()(Resolved&) const { return {}; }\)$|\1\2\n\1Result operator()(PlantedLive\&) const { return {}; }|' \
    "$copy/$replica_src"
  grep -q 'PlantedLive' "$copy/$replica_src" || fail "no place to answer the planted message in $replica_src"
}

fresh_live
for s in "$guest_src" "$replica_src" "$names_src" "$index_src"; do
  compile "$s" >"$work/out" 2>&1 || { cat "$work/out"; fail "the planted message answered everywhere does not compile in $s"; }
done

fresh_live
sed -i '/(PlantedLive&) -> Next/d' "$copy/$guest_src"
expect_broken "no guest answer" "$guest_src" "collab-net/src/guest/guest_reader.cpp" "PlantedLive" "this visit has no overload"

fresh_live
sed -i '/operator()(PlantedLive&)/d' "$copy/$replica_src"
expect_broken "no replica answer" "$replica_src" "$replica_src" "PlantedLive" "this visit has no overload"

fresh_live
sed -i 's|X(PlantedLive, 15, "PlantedLive", record)|X(PlantedLive, 15, "", record)|' "$copy/collab/include/zelto/collab/messages.hpp"
expect_broken "no message name" "$names_src" "collab-net/src/wire/wire_names.hpp" "has no name for the logs"

fresh_live
sed -i 's|X(PlantedLive, 15, "PlantedLive", record)|X(PlantedLive, 14, "PlantedLive", record)|' "$copy/collab/include/zelto/collab/messages.hpp"
expect_broken "a message index taken" "$index_src" "wire_indices_complete<ServerMessage>"

# A client message is one row of its table and its answer on the hub (the document's and the connections') and on
# the server (its connections' and its file sessions'), each a visit the build checks.
client_places=(collab/src/hub_batch.cpp collab-net/src/hub/hub_core.cpp collab-net/src/hub/hub_server.cpp
  collab-net/src/wire/wire_connection.cpp server/src/net/server_conn.cpp server/src/net/server_conn_hello.cpp
  server/src/file_session.cpp)
fresh_client() {
  fresh
  plant_message Identify PlantedClient 16 "client messages"
  # Each visit's shared answer for the messages it has nothing to say to takes the planted one too.
  sed -i 's|^\( *\)\(std::vector<OutgoingMessage> operator()(Identify&) const { return {}; }\)$|\1\2\n\1std::vector<OutgoingMessage> operator()(PlantedClient\&) const { return {}; }|' \
    "$copy/collab/src/hub_batch.cpp"
  local f
  for f in "${client_places[@]:1}"; do
    sed -i 's/alike<\(Hello, ClientChanges, \|ClientChanges, ClientPresence, Ack, Ping, \|Hello, AdminHello, LibraryHello, \|Hello, Ack, Ping, \)/alike<PlantedClient, \1/' "$copy/$f"
  done
  for f in "${client_places[@]}"; do
    grep -q 'PlantedClient' "$copy/$f" || fail "no place to answer the planted client message in $f"
  done
}

fresh_client
for s in "${client_places[@]}" "$names_src" "$index_src"; do
  compile "$s" >"$work/out" 2>&1 || { cat "$work/out"; fail "the planted client message answered everywhere does not compile in $s"; }
done

# Unanswered in one visit of a place, that place fails.
for s in "${client_places[@]}"; do
  fresh_client
  sed -i '0,/PlantedClient/{/operator()(PlantedClient&)/d; s/PlantedClient, //}' "$copy/$s"
  expect_broken "no answer in ${s##*/}" "$s" "$s" "PlantedClient" "this visit has no overload"
done

echo "wire tables check: every planted break failed in its place"
