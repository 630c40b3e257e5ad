#!/usr/bin/env bash
# Fails when a file of the interface includes a folder its own folder may not use (the table below, kept in
# ui/README.md too), or when a folder sits outside the folder of its level (ui/src/foundation, ui/src/areas,
# ui/src/shell: the libraries of ui/CMakeLists.txt). A folder is the first one, two or three path parts below
# ui/src/<level> or ui/include/zelto/ui; the engine counts as the folder "engine"; the toolkit's private header is
# kept to the sources of host/ and widgets/.
# Prints file:line for each break. Run by scripts/test.sh.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root/ui"

# Who may include whom. The foundation folders may use one another; widgets and thumbnails may use the
# foundation; none of them uses the engine or a folder above them. Every other folder may use the foundation,
# widgets, thumbnails, the engine and the folders listed after it, each of which lies below it: above
# widgets the table has no cycle (checked below). A folder may always use itself.
base="host a11y i18n theme"
upper="$base widgets engine thumbnails"
declare -A allowed=(
  [host]="$base" [a11y]="$base" [i18n]="$base" [theme]="$base"
  [widgets]="$base"
  [thumbnails]="$base"
  [player]="$upper"
  [compare]="$upper"
  [state]="$upper compare player"
  [canvas/draw]="$upper state"
  [actions]="$upper player state"
  [menus]="$upper actions state"
  [comments]="$upper actions canvas/draw state"
  [canvas/overlays]="$upper actions canvas/draw state"
  [keyboard]="$upper actions canvas/overlays menus state"
  [branch_ui]="$upper actions compare keyboard state"
  [versions]="$upper actions branch_ui compare keyboard menus state"
  [panels/assets]="$upper actions keyboard menus state"
  [panels/layers]="$upper actions keyboard menus panels/assets state versions"
  [variables]="$upper actions keyboard menus state"
  [windows]="$upper actions state"
  [dialogs]="$upper actions keyboard windows state variables"
  [live]="$upper actions canvas/draw dialogs keyboard menus windows state"
  [canvas]="$upper actions branch_ui canvas/draw canvas/overlays comments keyboard live menus state versions"
  [panels/right/prototype]="$upper actions canvas/draw keyboard menus player state variables"
  [panels/right/inspect]="$upper actions canvas/overlays compare keyboard menus state"
  [panels/right/design]="$upper actions keyboard menus panels/right/inspect state variables"
  [panels/right]="$upper actions comments keyboard live menus panels/right/design panels/right/inspect
                  panels/right/prototype state variables"
  [panels/plugins]="$upper actions dialogs keyboard state"
  [colorpicker]="$upper actions keyboard menus panels/plugins panels/right/design state variables"
  [home]="$upper actions live menus panels/layers state"
  [present]="$upper actions comments panels/right/inspect player state"
  [shell]="$upper actions branch_ui canvas canvas/draw canvas/overlays colorpicker comments compare dialogs home
           keyboard live menus panels/assets panels/layers panels/plugins panels/right panels/right/design
           panels/right/inspect panels/right/prototype player present windows state variables versions"
)

bad=0

# The level a folder of the table belongs to, left in $want: the foundation's folders with widgets and
# thumbnails, the shell, and the areas between.
level_of() {
  case " $base widgets thumbnails " in
    *" $1 "*) want=foundation ;;
    *) if [ "$1" = shell ]; then want=shell; else want=areas; fi ;;
  esac
}

# The table itself: above the foundation no folder may reach itself again through the lists. Prints the
# first cycle found as "a -> b -> … -> a".
declare -A mark=()
cycle=""
visit() {
  local from=$1 to
  mark[$from]=open
  stack+=("$from")
  for to in ${allowed[$from]}; do
    [[ " $base " == *" $from "* && " $base " == *" $to "* ]] && continue
    [ -n "${allowed[$to]+x}" ] || continue
    if [ "${mark[$to]:-}" = open ]; then
      local i start=0
      for i in "${!stack[@]}"; do [ "${stack[$i]}" = "$to" ] && start=$i; done
      cycle="${stack[*]:$start} $to"
      return 1
    fi
    [ -z "${mark[$to]:-}" ] || continue
    visit "$to" || return 1
  done
  mark[$from]=done
  unset 'stack[${#stack[@]}-1]'
}
for node in $(printf '%s\n' "${!allowed[@]}" | sort); do
  stack=()
  [ -z "${mark[$node]:-}" ] || continue
  if ! visit "$node"; then
    echo "scripts/check-ui-layers.sh: the table has a cycle: ${cycle// / -> }"
    bad=1
    break
  fi
done

# The folder a path below src/ or zelto/ui/ is in ("canvas/draw", "panels/layers": a
# folder below canvas/ or panels/; "panels/right/design": a folder below a panel's, with the folders
# inside it; else its first part), left in $dir; empty for a file at the top.
folder() {
  dir=""
  case "$1" in
    panels/*/*/*) local rest=${1#*/*/}; dir=${1%/"$rest"}/${rest%%/*} ;;
    canvas/*/*|panels/*/*) local rest=${1#*/}; dir=${1%%/*}/${rest%%/*} ;;
    */*) dir=${1%%/*} ;;
  esac
}

# Every source lies in its level's folder.
while IFS= read -r file; do
  rel=${file#src/}
  level=${rel%%/*}
  case "$level" in
    foundation|areas|shell) ;;
    *) echo "$file: src/$level is not the folder of a level (foundation, areas, shell)"; bad=1; continue ;;
  esac
  folder "${rel#*/}"
  [ -n "$dir" ] && [ -n "${allowed[$dir]+x}" ] || continue
  level_of "$dir"
  if [ "$level" != "$want" ]; then
    echo "$file: folder $dir belongs in src/$want/"
    bad=1
  fi
done < <(find src -mindepth 2 -type f \( -name '*.cpp' -o -name '*.hpp' \) | sort)

while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  target=${rest#*\"}
  target=${target%%\"*}
  rel=${file#src/*/}
  folder "${rel#include/zelto/ui/}"
  from=$dir
  case "$target" in
    zelto/engine/*) dir=engine ;;
    zelto/ui/*) folder "${target#zelto/ui/}" ;;
    zelto/*) continue ;;
    *) folder "$target" ;;
  esac
  to=$dir
  [ -n "$to" ] && [ -n "$from" ] && [ "$to" != "$from" ] || continue
  [ -n "${allowed[$to]+x}" ] || [ "$to" = engine ] || continue  # not a folder of the interface
  if [ -z "${allowed[$from]+x}" ]; then
    echo "$file:$line: folder $from is not in the table of scripts/check-ui-layers.sh"
    bad=1
  else
    may=" ${allowed[$from]//$'\n'/ } "
    if [[ "$may" != *" $to "* ]]; then
      echo "$file:$line: $from may not include $to ($target)"
      bad=1
    fi
  fi
done < <(grep -rnE '^\s*#\s*include\s*"' src include)

# The toolkit's private header: only the sources of host/ and widgets/ include it, and no header does (it
# would reach every file that includes that header). Other folders use host/toolkit_state.hpp.
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  case "$file" in
    src/foundation/host/*.cpp|src/foundation/widgets/*.cpp) continue ;;
  esac
  echo "$file:$line: only the sources of host/ and widgets/ may include imgui_internal.h"
  bad=1
done < <(grep -rnE '^\s*#\s*include\s*[<"]imgui_internal\.h[>"]' src include)
if [ "$bad" != 0 ]; then
  echo "interface layers: broken (see ui/README.md)"
  exit 1
fi
echo "interface layers: kept"
