# Sourced by the self-tests of the tree checks, which set `check` (the check script), `tree` (the small
# checkout it runs on) and `work` (a scratch folder) first.

fail() { echo "FAIL: $*"; exit 1; }

# expect_broken <file> <line> <text the report must hold>: the check refuses the tree once the line is added to
# the file (after `break_lead`, when set), and its report holds the text; the line goes again after.
expect_broken() {
  printf '%s%s\n' "${break_lead:-}" "$2" >> "$tree/$1"
  if bash "$check" "$tree" > "$work/out" 2>&1; then
    cat "$work/out"
    fail "$1 with $2 passes"
  fi
  grep -qF -- "$3" "$work/out" || { cat "$work/out"; fail "expected: $3"; }
  sed -i '$d' "$tree/$1"
}
