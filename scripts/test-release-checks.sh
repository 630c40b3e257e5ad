#!/usr/bin/env bash
# Shows that scripts/release-checks.sh passes for a runner that fails the opening of a file too large for its
# memory and goes on, and fails, saying why, for one that ends (as an allocator that aborts does), one that
# reports the opening as done, and one that loses the document it had. The runners are small stand-ins that
# answer the script's requests; the Release program itself is checked by scripts/test.sh after its build.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/release-checks-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

# A stand-in runner: `mode` says how it answers the opening and the layer's read.
stand_in() {
  local mode=$1
  cat > "$work/runner" <<EOF
#!/usr/bin/env bash
while IFS= read -r line; do
  n=\$(printf '%s' "\$line" | sed -n 's/^{"id":\([0-9]*\),.*/\1/p')
  case \$line in
    *'"node.create"'*) echo "{\"id\":\$n,\"ok\":true,\"result\":{\"id\":2}}" ;;
    *'"file.open"'*)
      case $mode in
        aborts) echo "mimalloc: error: out of memory in 'new'" >&2; kill -ABRT \$\$ ;;
        opens) echo "{\"id\":\$n,\"ok\":true,\"result\":{\"index\":1}}" ;;
        *) echo "{\"error\":\"internal error in \\\`file.open\\\`: out of memory\",\"id\":\$n,\"ok\":false}" ;;
      esac ;;
    *'"node.get"'*)
      case $mode in
        loses) echo "{\"error\":\"no such node 2\",\"id\":\$n,\"ok\":false}" ;;
        *) echo "{\"id\":\$n,\"ok\":true,\"result\":{\"id\":2,\"name\":\"Kept\"}}" ;;
      esac ;;
  esac
done
EOF
  chmod +x "$work/runner"
}
check() { bash "$root/scripts/release-checks.sh" "$work/runner" > "$work/said" 2>&1; }

stand_in sound
check || { cat "$work/said"; fail "a runner that fails the opening and goes on was refused"; }

while IFS='|' read -r mode want; do
  stand_in "$mode"
  if check; then cat "$work/said"; fail "passed a runner that $mode"; fi
  grep -qF -- "$want" "$work/said" || { cat "$work/said"; fail "expected \"$want\" for a runner that $mode"; }
done <<'CASES'
aborts|running out of memory ended the program (exit status 134)
opens|the opening did not fail with "out of memory"
loses|the document it had lost its layer
CASES

echo "release checks test: passed"
