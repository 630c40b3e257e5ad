#!/usr/bin/env bash
# Fails when a source or header of the engine includes a folder its own may not use. The engine has four levels:
# core/ (0), shared/ (1), areas/<area>/ and live/ (2) and wiring/ (3); a level may include only lower levels, and an area
# only itself and the areas its row below names. The table must have no cycles (checked here too). A public header
# (zelto/engine/...) belongs to the folder the table of owners gives it. Tests (any tests/ folder) sit above
# every level and are not checked. Outside core/ the engine's `active` member is refused too. Prints file:line for
# each break. Beside the engine (in the folder above it) only benchmarks and tests may include its doors, the
# writable views. Run by scripts/test.sh.
# Usage: check-engine-layers.sh [--counts] [engine folder] (default: the checkout's engine/). With --counts it also
# prints how many includes run between each pair of areas the table allows.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
counts=0
if [ "${1:-}" = --counts ]; then counts=1; shift; fi
cd "${1:-$root/engine}"

declare -A level=([core]=0 [shared]=1 [wiring]=3)

# Which areas an area may include, besides itself and the lower levels; the rows run from the lowest area up.
declare -A areas=(
  [components]=""
  [text]=""
  [tools]="components text"
  [variables]="components"
  [vector]="tools"
  [styles]="text variables"
  [edit]="components text tools variables vector"
  [files]="components variables edit"
  [layout]="edit"
  [paint]="styles edit"
  [app]="files tools"
  [proto]="components text"
  [dev]="components variables edit files live"
  [versions]="text files"
  [view]=""
  [comments]="edit proto"
  [templates]="files edit"
  [live]="tools"
  [library]="components variables styles edit files live"
)
for a in "${!areas[@]}"; do level[$a]=2; done

# The owner of each public header: a folder below zelto/engine/ by its name, a loose header by its file name.
declare -A owner=(
  [code]=dev [components]=components [library]=library [templates]=templates [props]=shared [proto]=proto [styles]=styles [tools]=tools
  [variables]=variables [vector]=vector
  [routines/component_routines.hpp]=components [routines/text_routines.hpp]=text [routines]=shared
  [annotations.hpp]=dev [app_actions.hpp]=app [args.hpp]=core [args_ids.hpp]=core [batch_rename.hpp]=shared
  [branches.hpp]=versions [catalogue.hpp]=core [command_registry.hpp]=core [cmd_ctx.hpp]=core [cmd_error.hpp]=core [comment_actor.hpp]=comments [comment_link.hpp]=comments [reply_text.hpp]=core
  [control_line.hpp]=wiring [control_pointer.hpp]=wiring [current_tab.hpp]=core [control_requests.hpp]=wiring [dev_compare.hpp]=dev [dev_resources.hpp]=dev [dev_playground.hpp]=dev
  [command_log.hpp]=core [doc_compare.hpp]=core [engine.hpp]=core [engine_build.hpp]=core [engine_context.hpp]=core [engine_context_wiring.hpp]=core [engine_execute.hpp]=core [engine_make.hpp]=core [engine_fwd.hpp]=core [engine_ops.hpp]=core [engine_parts.hpp]=core [doc_tab.hpp]=core [execute.hpp]=core [export_jobs.hpp]=files
  [export_beside.hpp]=files [file_read_ahead.hpp]=files [file_selection_raster.hpp]=files [gesture_token.hpp]=core [image_store.hpp]=files [inspect.hpp]=dev
  [layer_clipboard.hpp]=edit [link_registrar.hpp]=versions [live.hpp]=live [live_deferred.hpp]=live [live_resume.hpp]=live [live_library.hpp]=live [host_keep.hpp]=wiring [token_protect.hpp]=live [identity_key.hpp]=live [deferred_run.hpp]=live [live_state.hpp]=core [live_wiring.hpp]=live [net_link.hpp]=core [new_document.hpp]=core [node_create.hpp]=edit
  [on_tab.hpp]=core [online_files.hpp]=files [plugin_directory_reads.hpp]=dev [plugin_panel_reads.hpp]=dev [plugin_run_slices.hpp]=dev [prefs.hpp]=core [recovery_copy.hpp]=files [services.hpp]=core [tab_id.hpp]=core [tab_name.hpp]=core [tab_reads.hpp]=core [tab_selection.hpp]=core [tabs.hpp]=core
  [team_libraries.hpp]=library [text_edit.hpp]=text [text_layer_name.hpp]=shared [tool_rotation_origin.hpp]=tools [tree_diff.hpp]=shared [tree_order.hpp]=shared
  [undo.hpp]=core [unicode_space.hpp]=shared [vector_edit_session.hpp]=vector [view_toggle_state.hpp]=view [widget_click.hpp]=dev
)

# Known includes that still run up a level or across to an area the table does not name: "file header" pairs.
# Each must still exist (so the list only shrinks); mend one by moving the code to its level or by a hook.
exceptions=(
  # An entry here names one include that still breaks the table, until it is mended.
)

bad=0

# The table has no cycles: a depth-first walk from each area, failing on an area met again on its own path.
declare -A state=()
visit() {
  local a=$1 b
  state[$a]=walking
  for b in ${areas[$a]}; do
    if [ -z "${areas[$b]+x}" ]; then
      echo "scripts/check-engine-layers.sh: area $a names $b, which is no area"
      bad=1
    elif [ "${state[$b]:-}" = walking ]; then
      echo "scripts/check-engine-layers.sh: the table has a cycle through $a and $b"
      bad=1
    elif [ -z "${state[$b]:-}" ]; then
      visit "$b"
    fi
  done
  state[$a]=done
}
for a in "${!areas[@]}"; do
  [ -n "${state[$a]:-}" ] || visit "$a"
done

# The folder a path is in, left in $dir: core, shared, wiring, an area, or empty for a file outside them.
folder() {
  dir=""
  case "$1" in
    src/core/*) dir=core ;;
    src/shared/*) dir=shared ;;
    src/wiring/*) dir=wiring ;;
    src/areas/*/*) local rest=${1#src/areas/}; dir=${rest%%/*} ;;
    src/live/*) dir=live ;;
    include/zelto/engine/*)
      local rel=${1#include/zelto/engine/}
      if [ -n "${owner[$rel]+x}" ]; then dir=${owner[$rel]}
      elif [ -n "${owner[${rel%%/*}]+x}" ] && [ "$rel" != "${rel%%/*}" ]; then dir=${owner[${rel%%/*}]}
      else dir=unowned
      fi ;;
  esac
}

declare -A excused=()
for pair in "${exceptions[@]}"; do
  excused[$pair]=1
done
declare -A seen_exception=()
declare -A sideways=()

while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  target=${rest#*\"}
  target=${target%%\"*}
  case "$file" in */tests/*) continue ;; esac
  folder "$file"
  from=$dir
  [ "$from" != unowned ] || { echo "$file: public header without an owner in scripts/check-engine-layers.sh"; bad=1; continue; }
  [ -n "$from" ] || continue
  # Resolve as the compiler does: beside the file first, then the public and the source folders.
  here=${file%/*}/$target
  if [ -f "$here" ] && [[ "$target" != */* ]]; then path=$here
  elif [ -f "include/$target" ]; then path=include/$target
  elif [ -f "src/$target" ]; then path=src/$target
  else continue
  fi
  folder "$path"
  to=$dir
  [ -n "$to" ] && [ "$to" != unowned ] && [ "$to" != "$from" ] || continue
  ok=1
  if [ "${level[$to]}" -gt "${level[$from]}" ]; then ok=0
  elif [ "${level[$to]}" = 2 ] && [ "${level[$from]}" = 2 ]; then
    may=" ${areas[$from]} "
    [[ "$may" == *" $to "* ]] || ok=0
  fi
  if [ "$ok" = 1 ]; then
    if [ "${level[$to]}" = 2 ] && [ "${level[$from]}" = 2 ]; then
      sideways[$from $to]=$(( ${sideways[$from $to]:-0} + 1 ))
    fi
    continue
  fi
  if [ -n "${excused[$file $target]+x}" ]; then
    seen_exception[$file $target]=1
    continue
  fi
  if [ "${level[$to]}" -gt "${level[$from]}" ]; then
    echo "$file:$line: $from (level ${level[$from]}) may not include $to (level ${level[$to]}): $target"
  else
    echo "$file:$line: area $from may not include area $to: $target"
  fi
  bad=1
done < <(grep -rnE '^\s*#\s*include\s*"' src include)

# The current tab is core's: elsewhere it is read and set through on_tab.hpp (engine_current_index,
# engine_show_tab), never as the engine's `active` member.
while IFS= read -r hit; do
  case "${hit%%:*}" in */tests/*|src/core/*) continue ;; esac
  echo "${hit%:*}: the engine's current tab outside core (use engine_show_tab or engine_current_index)"
  bad=1
done < <(grep -rnoE '(^|[^A-Za-z0-9_>])(e|e_|en|eng|engine|scratch)\.active\b|engine\([^)]*\)\.active\b' src include)

# The engine's doors, its writable views, are for its own folders: outside the engine only tests and
# benchmarks open them, so the interface and the programs change an engine by its named writes.
doors='zelto/engine/(live_wiring|engine_context_wiring|tools/tool_wiring)\.hpp'
while IFS= read -r hit; do
  hit=${hit#./}
  case "${hit%%:*}" in engine/*|bench/*|tests/*|*/tests/*) continue ;; esac
  echo "${hit%:*}: an engine door outside the engine (change it by the engine's named writes)"
  bad=1
done < <(cd .. && grep -rnE --include='*.cpp' --include='*.hpp' --include='*.h' --exclude-dir=.git --exclude-dir='build*' \
           "^\s*#\s*include\s*\"$doors\"" . || true)

for pair in "${exceptions[@]}"; do
  if [ -z "${seen_exception[$pair]+x}" ]; then
    echo "scripts/check-engine-layers.sh: the exception \"$pair\" is mended or gone: take it off the list"
    bad=1
  fi
done

if [ "$counts" = 1 ]; then
  for pair in "${!sideways[@]}"; do echo "${pair% *} -> ${pair#* }: ${sideways[$pair]}"; done | sort
fi

if [ "$bad" != 0 ]; then
  echo "engine layers: broken (see scripts/check-engine-layers.sh)"
  exit 1
fi
echo "engine layers: kept"
