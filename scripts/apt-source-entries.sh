#!/usr/bin/env bash
# Prints deb-src entries (deb822 form) mirroring the machine's own binary package sources: same URIs, suites,
# components and signing key, whatever mirror the machine uses. Reads sources.list, sources.list.d/*.list and
# sources.list.d/*.sources under the apt folder given as $1 (default: the system's). Skips disabled entries,
# entries that already carry source packages, and the file setup.sh writes.
set -euo pipefail
apt_dir=${1:-/etc/apt}
own=${2:-zelto-src.sources}
files=()
[ -f "$apt_dir/sources.list" ] && files+=("$apt_dir/sources.list")
for f in "$apt_dir"/sources.list.d/*.list "$apt_dir"/sources.list.d/*.sources; do
  [ -f "$f" ] && [ "$(basename "$f")" != "$own" ] && files+=("$f")
done
[ ${#files[@]} -gt 0 ] || exit 0
awk '
function emit(uris, suites, comps, key) {
  if (uris == "" || suites == "") return
  if (n++) print ""
  print "Types: deb-src"
  print "URIs: " uris
  print "Suites: " suites
  if (comps != "") print "Components: " comps
  if (key != "") print "Signed-By: " key
}
function flush() {
  if (inst && types ~ /(^| )deb( |$)/ && types !~ /deb-src/ && enabled != "no") emit(uris, suites, comps, key)
  inst = 0; types = uris = suites = comps = key = enabled = ""; last = ""
}
FNR == 1 { flush(); deb822 = (FILENAME ~ /\.sources$/) }
# One-line form: deb [options] uri suite [component...]
!deb822 {
  sub(/#.*/, "")
  if ($1 != "deb") next
  opts = ""; i = 2
  if ($2 ~ /^\[/) {
    while (i <= NF) { opts = opts " " $i; if ($i ~ /\]$/) { i++; break } i++ }
    gsub(/[][]/, "", opts)
  }
  k = ""
  m = split(opts, o, " ")
  for (j = 1; j <= m; j++) if (tolower(o[j]) ~ /^signed-by=/) k = substr(o[j], 11)
  c = ""
  for (j = i + 2; j <= NF; j++) c = c (c == "" ? "" : " ") $j
  emit($i, $(i + 1), c, k)
  next
}
# deb822 form: stanzas of "Field: value", continuation lines start with white space.
/^[ \t]*#/ { next }
/^[ \t]*$/ { flush(); next }
/^[ \t]/ { if (last == "signed-by") key = key "\n" $0; next }
{
  inst = 1
  f = tolower(substr($0, 1, index($0, ":") - 1))
  v = substr($0, index($0, ":") + 1); sub(/^[ \t]+/, "", v); sub(/[ \t]+$/, "", v)
  last = f
  if (f == "types") types = v
  else if (f == "uris") uris = v
  else if (f == "suites") suites = v
  else if (f == "components") comps = v
  else if (f == "signed-by") key = v
  else if (f == "enabled") enabled = tolower(v)
}
END { flush() }
' "${files[@]}"
