# Shared by the tests that plant breaks in a copy of the sources and run a check on it. The sourcing test
# sets $check (the check's script) and $work (its own temporary folder, the copy below it in $work/copy).

fail() { echo "FAILED: $*"; exit 1; }

# expect_broken <what> <text the report must hold>
expect_broken() {
  if python3 "$check" "$work/copy" >"$work/out" 2>&1; then
    cat "$work/out"
    fail "$1 passes the check"
  fi
  grep -qF -- "$2" "$work/out" || { cat "$work/out"; fail "$1: the report does not say \"$2\""; }
}

plant() {  # plant <file below the copy> <line>: appends the line, sets $line to its number
  echo "$2" >>"$work/copy/$1"
  line=$(wc -l <"$work/copy/$1")
}
