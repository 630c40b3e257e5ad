/*
 * Turns the interface's state into one JSON object, reading from a const UiState. A table pairs
 * each key with a builder function, and ui_state_snapshot walks that table and stores what each
 * builder returns. Builders read the current window through ui.win(), read state shared by the
 * windows straight from ui, or hand over to another module's snapshot function. State that is not
 * there is mostly written as null, so its key stays in the object. Measurements such as frame
 * times and rectangles pass through snapshot_number, which keeps non-finite values out.
 */
#include "zelto/engine/engine_parts.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/player/snapshot.hpp"
#include "zelto/ui/shell/snapshot.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "canvas/overlays/focus_bar.hpp"
#include "zelto/ui/home/home.hpp"
#include "host/worker_failures.hpp"
#include "zelto/ui/panels/right/design/style_picker.hpp"
#include "zelto/ui/branch_ui/branch_ui.hpp"
#include "zelto/ui/state/dev.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/plugin_form.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/shell/windows/windows.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "live/session.hpp"
#include "zelto/ui/live/snapshot.hpp"
#include "zelto/ui/state/live.hpp"

namespace zelto::shell {
namespace {

// Compared with the low byte of a cursor code only, so it has to stay within 0 to 255 or the test
// could not match.
constexpr std::uint64_t kNoCursor = 254;

// Design leaves the switch and shares the final return, so a value outside the enumerators also
// reads "Design". With no default case, a compiler that checks enum switches can point out a new
// enumerator here.
const char* right_tab_name(RightTab t) {
    switch (t) {
        case RightTab::Prototype: return "Prototype";
        case RightTab::Inspect: return "Inspect";
        case RightTab::Design: break;
    }
    return "Design";
}

// 0 and anything above 3 read "toolbar", so the result is a valid name for every byte.
const char* region_name(std::uint8_t region) {
    switch (region) {
        case 1: return "layers";
        case 2: return "canvas";
        case 3: return "properties";
        default: return "toolbar";
    }
}

// The last render the worker answered with: full, partial (with the pixels drawn again) or reused.
Json render_work_json(const std::optional<RenderStats>& stats) {
    // Null means there are no stats yet, which keeps that case apart from a full render.
    if (!stats) return nullptr;
    switch (stats->work.kind) {
        case RenderWorkKind::reused: return Json{{"kind", "reused"}};
        case RenderWorkKind::partial: return Json{{"kind", "partial"}, {"pixels", stats->work.redrawn}};
        // Full shares the return after the switch, so an unknown kind is reported as full and
        // carries no pixel count.
        case RenderWorkKind::full: break;
    }
    return Json{{"kind", "full"}};
}

// Each background worker's failures: how many, and how many of each kind.
Json workers_json(const UiState& ui) {
    // Without a failure counter an empty set of counts stands in, so both workers are still
    // listed, with 0 failures and no kinds.
    const WorkerFailures::Counts counts = ui.worker_failures ? ui.worker_failures->counts() : WorkerFailures::Counts{};
    Json out = Json::object();
    // Only these two names are looked up; failures counted under another name do not show. A
    // worker with two kinds counted 2 and 1 gets "failures" 3, with both kinds listed beside it.
    for (const char* worker : {"render", "recents"}) {
        std::uint64_t total = 0;
        Json kinds = Json::object();
        if (auto it = counts.find(worker); it != counts.end())
            for (const auto& [kind, n] : it->second) {
                kinds[kind] = n;
                total += n;
            }
        out[worker] = Json{{"failures", total}, {"kinds", std::move(kinds)}};
    }
    return out;
}

Json rect_json(const UiRect& r) {
    // Two corners, not a position and a size: a rectangle at 10, 20 that is 100 wide and 50 high
    // gives [10, 20, 110, 70].
    return Json::array({snapshot_number(r.x0), snapshot_number(r.y0), snapshot_number(r.x1), snapshot_number(r.y1)});
}

}  // namespace

// JSON has no form for NaN or infinity, so those become null. This sits between the two unnamed
// namespaces because it needs external linkage, while the helpers around it stay local.
Json snapshot_number(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

namespace {

// Fit takes the return after the switch, and so does a value outside the enumerators.
const char* present_scale_name(PresentScale s) {
    switch (s) {
        case PresentScale::FitWidth: return "fitWidth";
        case PresentScale::Fill: return "fill";
        case PresentScale::Actual: return "actual";
        case PresentScale::Fit: break;
    }
    return "fit";
}

// Recents is the fallback here, as Fit is for the scale.
const char* home_section_name(HomeSection s) {
    switch (s) {
        case HomeSection::Online: return "online";
        case HomeSection::Templates: return "templates";
        case HomeSection::Recents: break;
    }
    return "recents";
}

// The section can still be Online while home is not showing, so "open" needs both. The file rows
// come from the engine's preferences and the pending removal and rename from ui.live, so those do
// not depend on which window is current. Both pending entries give the file's name, or null when
// there is none.
Json online_snapshot(const UiState& ui) {
    const WindowUi& w = ui.win();
    return Json{{"open", w.home && w.home_view.section == HomeSection::Online},
                {"files", online_file_rows(engine_prefs(ui.engine).online_files)},
                {"checking", live_command_waiting(ui, "collab.files")},
                {"problems", live_state_of(ui).online_problems.size()},
                {"confirmRemove", ui.live.online_remove ? Json(ui.live.online_remove->name) : Json(nullptr)},
                {"rename", ui.live.online_rename ? Json(ui.live.online_rename->name) : Json(nullptr)}};
}

}  // namespace

// Gives the most frequent repaint causes as "file:line" with a count, at most kRepaintCausesShown
// of them. With a.cpp:10 counted 3, b.cpp:5 counted 7 and b.cpp:9 counted 3, the order is b.cpp:5,
// a.cpp:10, b.cpp:9.
Json repaint_causes_json(const std::map<std::pair<std::string, std::uint32_t>, std::uint64_t>& causes) {
    // The most frequent first; equal counts stay in file-then-line order.
    std::vector<std::pair<const std::pair<std::string, std::uint32_t>*, std::uint64_t>> rows;
    // Rows point at the map's own keys instead of copying the strings; the map is const here and
    // outlives the rows. Its key order is what the stable sort keeps for equal counts.
    for (const auto& [where, count] : causes) rows.emplace_back(&where, count);
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    Json out = Json::array();
    // The limit is applied after sorting, so the causes dropped are the least frequent ones.
    for (std::size_t i = 0; i < rows.size() && i < kRepaintCausesShown; ++i)
        out.push_back(Json{{"at", fmt::format("{}:{}", rows[i].first->first, rows[i].first->second)}, {"count", rows[i].second}});
    return out;
}

namespace {

using KeyBuilder = Json (*)(const UiState&);
// The builder is a plain function pointer, so a lambda in the table converts to it only if it
// captures nothing. Whatever a builder needs must be reachable from the UiState.
struct SnapshotKey {
    const char* key;
    KeyBuilder build;
};

// One row per key, in the order they are built.
const SnapshotKey kSnapshotKeys[] = {
    {"rightTab", [](const UiState& ui) { return Json(right_tab_name(ui.win().right_tab)); }},
    {"leftTab", [](const UiState& ui) { return Json(ui.win().layers->tab == LeftTab::Assets ? "Assets" : "File"); }},
    {"home", [](const UiState& ui) { return Json(ui.win().home); }},
    {"online", online_snapshot},
    {"tabs", snapshot_tabs},
    {"homeSection", [](const UiState& ui) { return Json(home_section_name(ui.win().home_view.section)); }},
    {"homeRecents", [](const UiState& ui) { return home_recents_snapshot(ui, ui.win()); }},
    {"dark", [](const UiState& ui) { return Json(ui.dark); }},
    {"focus",
     [](const UiState& ui) {
         return Json{{"region", region_name(ui.win().focused_region)}, {"keyboard", ui.win().keyboard_focus}};
     }},
    // The preference wins; the system is asked only when it is off.
    {"reduceMotion",
     [](const UiState& ui) { return Json(engine_prefs(ui.engine).reduce_motion || (ui.host && ui.host->system_reduce_motion())); }},
    {"presenting", [](const UiState& ui) { return Json(ui.win().presentation != nullptr); }},
    {"presenter",
     [](const UiState& ui) { return ui.win().presentation ? present_state_json(*ui.win().presentation) : Json(nullptr); }},
    {"presentOptions",
     [](const UiState& ui) {
         const PresentOptions& o = ui.win().present_options;
         return Json{{"scale", present_scale_name(o.scale)}, {"deviceFrame", o.device_frame}, {"comments", o.comments},
                     {"hotspotHints", o.hotspot_hints}, {"inspect", o.inspect}};
     }},
    {"preview", [](const UiState& ui) { return ui.win().preview ? present_state_json(ui.win().preview->player) : Json(nullptr); }},
    {"mainMenu", [](const UiState& ui) { return Json(ui.win().main_menu_open); }},
    {"pluginsWindow", [](const UiState& ui) { return Json(ui.win().plugins_open); }},
    {"pluginsTab", [](const UiState& ui) { return Json(ui.win().plugins_browse ? "browse" : "installed"); }},
    {"pluginForm",
     [](const UiState& ui) {
         // The form is held once for the whole interface, not per window, so the answer is the
         // same whichever window is current.
         const ParamForm* f = ui.plugin_form.get();
         return f ? Json{{"plugin", f->plugin}, {"command", f->command}, {"values", f->values}} : Json(nullptr);
     }},
    {"palette", [](const UiState& ui) { return Json(ui.win().palette_query.has_value()); }},
    {"variables", [](const UiState& ui) { return Json(ui.win().variables.has_value()); }},
    {"versionHistory", [](const UiState& ui) { return Json(ui.win().version_history_open); }},
    // What the last file left out, kind by kind with its count, and whether the list is showing.
    {"leftOut",
     [](const UiState& ui) {
         // What was left out is shared by the windows, but whether the list is open belongs to the
         // current one, so two windows can differ in "open" alone.
         if (!ui.left_out) return Json(nullptr);
         Json kinds = Json::array();
         for (const std::string& warning : ui.left_out->kinds) {
             // Each entry is one string that left_out_kind splits into its text and its count.
             const LeftOutKind k = left_out_kind(warning);
             kinds.push_back(Json{{"text", k.text}, {"count", k.count}});
         }
         return Json{{"file", ui.left_out->file}, {"kinds", std::move(kinds)}, {"open", ui.win().left_out_open}};
     }},
    {"branchReview", [](const UiState& ui) { return branch_review_snapshot(ui.win()); }},
    {"devCompare",
     [](const UiState& ui) {
         const auto& d = ui.win().dev_compare;
         // Null when the window holds no comparison. Otherwise the overlay flag picks between the
         // two mode names.
         if (!d) return Json(nullptr);
         return Json{{"id", d->id}, {"mode", d->overlay ? "overlay" : "sideBySide"}, {"split", snapshot_number(d->split)}};
     }},
    {"devFocus",
     [](const UiState& ui) {
         const DocTab* tab = window_tab(ui);
         // The tab pointer can be null, and dev_focus_shown is handed a dereferenced tab, so the
         // test has to come first. No tab and no focused node both give null.
         const std::optional<NodeId> id = tab ? dev_focus_shown(*tab) : std::nullopt;
         return id ? Json(*id) : Json(nullptr);
     }},
    {"annotationFilter", [](const UiState& ui) { return Json(ui.win().dev->annotation_filter); }},
    {"colorProfileDialog",
     [](const UiState& ui) {
         // 0 and 1 each name a profile; any other value is written as null.
         switch (ui.win().color_profile_dialog) {
             case 0: return Json("srgb");
             case 1: return Json("displayP3");
             default: return Json(nullptr);
         }
     }},
    {"stylePicker",
     [](const UiState& ui) {
         const auto& p = ui.win().style_picker;
         return p ? Json(style_kind_which(p->slot)) : Json(nullptr);
     }},
    {"stylePickerEdit",
     [](const UiState& ui) {
         const auto& p = ui.win().style_picker;
         // Null both when there is no picker and when the picker has no style being edited. In the
         // second case "stylePicker" is still set, so the two keys together tell the cases apart.
         return p && p->edited ? Json(p->edited->id) : Json(nullptr);
     }},
    {"stylePickerView", [](const UiState& ui) { return Json(ui.win().picker_grid ? "grid" : "list"); }},
    {"textPreview", [](const UiState& ui) { return Json(ui.win().text_preview.has_value()); }},
    {"comments", comments_snapshot},
    {"frameMs", [](const UiState& ui) { return snapshot_number(ui.win().frame_ms); }},
    {"renderMs", [](const UiState& ui) { return snapshot_number(ui.win().render_ms); }},
    {"framesDrawn", [](const UiState& ui) { return Json(ui.frames_drawn); }},
    // The names of the files read beside the loop for an open or import, the first one being read.
    {"fileReads",
     [](const UiState& ui) {
         // Starts as an array, so no pending reads gives an empty list and not null.
         Json names = Json::array();
         for (const PendingFileRead& r : ui.file_reads) names.push_back(r.name);
         return names;
     }},
    {"workers", workers_json},
    {"repaint",
     [](const UiState& ui) {
         // "after" is optional, so a stored 0 stays distinct from null, which means no value is
         // set.
         return Json{{"now", ui.repaint.now}, {"after", ui.repaint.after ? Json(*ui.repaint.after) : Json(nullptr)}};
     }},
    {"repaintCauses", [](const UiState& ui) { return repaint_causes_json(ui.repaint_causes); }},
    {"canvas",
     [](const UiState& ui) {
         return Json{{"rect", rect_json(ui.win().canvas_rect)}, {"renderWork", render_work_json(ui.win().canvas.stats)}};
     }},
    {"live", live_ui_snapshot},
    {"tool", [](const UiState& ui) { return tool_snapshot(ui.engine, window_tab_id(ui)); }},
    {"cursor",
     [](const UiState& ui) {
         const std::uint64_t cursor = ui.win().canvas.cursor_code;
         // The test looks at the low byte alone, while canvas_cursor_name gets the whole code. A
         // code of 0x1FE has the low byte 0xFE, which is 254, and so gives null whatever its
         // higher bits hold.
         return (cursor & 0xFF) == kNoCursor ? Json(nullptr) : Json(canvas_cursor_name(cursor));
     }},
    {"panels",
     [](const UiState& ui) {
         const WindowUi& w = ui.win();
         // Index 0 is the left panel and 1 the right. The collapsed flag is kept with the layers
         // state, not with the widths.
         return Json{{"left", snapshot_number(w.panel_widths[0])},
                     {"right", snapshot_number(w.panel_widths[1])},
                     {"leftCollapsed", w.layers->collapsed}};
     }},
    {"status", [](const UiState& ui) { return engine_status_json(ui.engine, window_tab_id(ui)); }},
    {"lastError", [](const UiState& ui) { return ui.last_error ? Json(*ui.last_error) : Json(nullptr); }},
    {"toast", [](const UiState& ui) { return ui.status ? Json(ui.status->text) : Json(nullptr); }},
    {"toasts",
     [](const UiState& ui) {
         return Json{{"count", ui.toasts.count}, {"recent", ui.toasts.recent}, {"held", ui.toasts.held}};
     }},
    {"window", [](const UiState& ui) { return Json(current_window_id(ui)); }},
    {"windows", shell_window_list},
};

}  // namespace

// Nothing is cached: each call runs the whole table against the state as it is now. If two rows
// had the same key, the later one would replace the earlier. An exception from a builder is not
// caught here, so it ends the whole snapshot.
Json ui_state_snapshot(const UiState& ui) {
    Json out = Json::object();
    for (const SnapshotKey& k : kSnapshotKeys) out[k.key] = k.build(ui);
    return out;
}

}  // namespace zelto::shell
