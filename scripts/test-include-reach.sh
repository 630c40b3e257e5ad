#!/usr/bin/env bash
# Shows that scripts/include-reach.py refuses a header limit whose last change raised it without a line
# "LIMIT-RAISED: <header> <why>" in the raising commit (or in a commit a merge brought in), and passes a raise that
# says why, a lowered limit, a change made before the script held the rule, a raise not yet committed, a shallow
# clone that lacks the change and a checkout without git.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/include-reach.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; cat "$work/out" 2>/dev/null || true; exit 1; }

repo=$work/repo
mkdir -p "$repo/scripts"
python3 - "$root/scripts/include-reach.py" "$repo/scripts/include-reach.py" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
# Two limits, lines apart so that a branch's change of one merges with the trunk's of the other.
limits = 'LIMITS = {\n    "a.hpp": 5,\n    "c.hpp": 1,\n    "d.hpp": 1,\n    "e.hpp": 1,\n    "b.hpp": 7,\n}'
text = re.sub(r"LIMITS = \{.*?\n\}", lambda m: limits, text, count=1, flags=re.S)
open(sys.argv[2], "w").write(text)
PY
git -C "$repo" init -q
git -C "$repo" checkout -q -b trunk
commit() { git -C "$repo" -c user.name=t -c user.email=t@t commit -q -a "$@"; }
limit() { sed -i "s|^    \"$1\": [0-9]*,|    \"$1\": $2,|" "$repo/scripts/include-reach.py"; }
history() { python3 "$repo/scripts/include-reach.py" --history > "$work/out" 2>&1; }
refused() { history && fail "$1: passed"; grep -qF "limit of $2 rose" "$work/out" || fail "$1: $2 not named"; }
passes() { history || fail "$1: refused"; }

# Before the script held the rule a limit rose without a word: not judged.
sed 's/LIMIT-RAISED/RAISE-NOTE/g' "$repo/scripts/include-reach.py" > "$work/old.py"
cp "$repo/scripts/include-reach.py" "$work/new.py"
cp "$work/old.py" "$repo/scripts/include-reach.py"
git -C "$repo" add scripts
commit -m "limits"
sed -i 's|"a.hpp": 5,|"a.hpp": 9,|' "$repo/scripts/include-reach.py"
commit -m "a raise before the rule"
cp "$work/new.py" "$repo/scripts/include-reach.py"
limit a.hpp 9
commit -m "the rule"
passes "a raise made before the rule"

# A raise without its line, and with one that gives no reason or names another header.
limit a.hpp 10
commit -m "more units for a"
refused "a raise without a reason" a.hpp
commit --amend -m "more units for a" -m "LIMIT-RAISED: a.hpp"
refused "a raise whose line gives no reason" a.hpp
commit --amend -m "more units for a" -m "LIMIT-RAISED: b.hpp the new tests need it"
refused "a raise whose line names another header" a.hpp
commit --amend -m "more units for a" -m "LIMIT-RAISED: a.hpp the new tests run the whole engine"
passes "a raise that says why"

# Lowered since: the raise is no longer the last change.
limit b.hpp 8
commit -m "b up, unexplained"
refused "an unexplained raise of the second header" b.hpp
limit b.hpp 6
commit -m "b down"
passes "a lowered limit"

# Raised on a branch while the trunk lowered the other limit, so the merge itself changes the script: its own
# message says nothing, the branch's commit does or does not.
for why in "" "LIMIT-RAISED: a.hpp the parts of a split test"; do
  git -C "$repo" checkout -q -b side
  limit a.hpp 12
  commit -m "a up on a branch" ${why:+-m "$why"}
  git -C "$repo" checkout -q trunk
  if [ -z "$why" ]; then limit b.hpp 5; else limit b.hpp 4; fi
  commit -m "meanwhile b down"
  git -C "$repo" -c user.name=t -c user.email=t@t merge -q --no-ff -m "Merge branch 'side'" side >/dev/null
  if [ -z "$why" ]; then
    refused "a merged raise without a reason" a.hpp
    git -C "$repo" reset -q --hard HEAD~1
    git -C "$repo" branch -q -D side
  else
    passes "a merged raise that says why"
  fi
done

# A raise not yet committed is named, not refused.
limit b.hpp 20
passes "a raise not yet committed"
grep -qF "b.hpp rises from 4 to 20, not yet committed" "$work/out" || fail "the uncommitted raise is not named"
git -C "$repo" checkout -q scripts/include-reach.py

# A shallow clone whose history stops after the unexplained raise passes; a full clone of it does not.
limit b.hpp 9
commit -m "b up again, unexplained"
echo more > "$repo/note.txt"
git -C "$repo" add note.txt
commit -m "later"
refused "an unexplained raise in the full history" b.hpp
git clone -q --depth 1 "file://$repo" "$work/shallow"
python3 "$work/shallow/scripts/include-reach.py" --history > "$work/out" 2>&1 || fail "a shallow clone: refused"
# Without git: nothing to read, nothing refused.
mkdir -p "$work/plain/scripts"
cp "$repo/scripts/include-reach.py" "$work/plain/scripts/"
GIT_CEILING_DIRECTORIES=$work python3 "$work/plain/scripts/include-reach.py" --history > "$work/out" 2>&1 ||
  fail "a checkout without git: refused"
echo "include-reach limit history: ok"
