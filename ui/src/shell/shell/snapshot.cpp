/*
 * Builds one JSON object that describes what a window shows and what the application is doing.
 * `ui_state_snapshot` finds the window's block, wraps it with the shared state in a
 * `SnapshotWindow`, and runs each row of `kSnapshotKeys` on it, storing the result under the row's
 * key. The rows take the state as const and turn enums, optionals and pointers into words, numbers
 * or null. The helpers above the table do the longer conversions, and numbers that may not be
 * finite go through `snapshot_number`.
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
#include "zelto/ui/state/render_worker.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/windows/windows.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/state/versions.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "live/session.hpp"
#include "live/share_sections.hpp"
#include "panels/right/share.hpp"
#include "zelto/ui/live/snapshot.hpp"
#include "zelto/ui/state/live.hpp"

namespace zelto::shell {
namespace {

// Compared with the low byte of the cursor code only. Such a code is reported as null, where
// `canvas_cursor_name` would answer "other".
constexpr std::uint64_t kNoCursor = 254;

// Design leaves the switch for the shared return, so a value outside the enum also reads as
// "Design".
const char* right_tab_name(RightTab t) {
    switch (t) {
        case RightTab::Prototype: return "Prototype";
        case RightTab::Inspect: return "Inspect";
        case RightTab::Design: break;
    }
    return "Design";
}

// Region 0 and anything above 3 read as the toolbar, so the answer is never empty.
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
    // Null means there are no figures for a render at all, which differs from "reused", where a
    // render was answered without drawing. The pixel count goes only with a partial one.
    if (!stats) return nullptr;
    switch (stats->work.kind) {
        case RenderWorkKind::reused: return Json{{"kind", "reused"}};
        case RenderWorkKind::partial: return Json{{"kind", "partial"}, {"pixels", stats->work.redrawn}};
        case RenderWorkKind::full: break;
    }
    return Json{{"kind", "full"}};
}

// Each background worker's failures: how many, and how many of each kind.
Json workers_json(const UiState& ui) {
    // Without a failure record the counts are empty, and the loop below still writes a row for
    // each worker.
    const WorkerFailures::Counts counts = ui.worker_failures ? ui.worker_failures->counts() : WorkerFailures::Counts{};
    Json out = Json::object();
    // The names are listed here and not taken from the counts, so a worker without failures still
    // appears, with 0 and an empty object. A worker that counts under a new name has to be added
    // to this list to be seen.
    for (const char* worker : {"render", "recents"}) {
        std::uint64_t total = 0;
        Json kinds = Json::object();
        if (auto it = counts.find(worker); it != counts.end())
            for (const auto& [kind, n] : it->second) {
                // The total is summed from the kinds: counts of 2 and 1 give "failures" 3.
                kinds[kind] = n;
                total += n;
            }
        out[worker] = Json{{"failures", total}, {"kinds", std::move(kinds)}};
    }
    return out;
}

// Two corners, not a corner and a size: left, top, right, bottom. Each number is checked alone, so
// one bad coordinate becomes null and the other three survive.
Json rect_json(const UiRect& r) {
    return Json::array({snapshot_number(r.x0), snapshot_number(r.y0), snapshot_number(r.x1), snapshot_number(r.y1)});
}

}  // namespace

// JSON has no way to write NaN or infinity, so these become null. It stands outside the unnamed
// namespaces because the list builders of the snapshot call it too.
Json snapshot_number(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

namespace {

// Fit takes the shared return at the end, which also covers a value outside the enum.
const char* present_scale_name(PresentScale s) {
    switch (s) {
        case PresentScale::FitWidth: return "fitWidth";
        case PresentScale::Fill: return "fill";
        case PresentScale::Actual: return "actual";
        case PresentScale::Fit: break;
    }
    return "fit";
}

// The words for the three sections are the ones `home_section_from_name` accepts, so a section
// read from a snapshot can be passed back. Keep the two in step.
const char* home_section_name(HomeSection s) {
    switch (s) {
        case HomeSection::Online: return "online";
        case HomeSection::Templates: return "templates";
        case HomeSection::Recents: break;
    }
    return "recents";
}

// "open" needs both the home screen and its online section, since the section is remembered while
// a document is showing. "problems" is only a count, and "confirmRemove" and "rename" hold the
// name of the file being asked about, or null when no question is open.
Json online_snapshot(const UiState& ui, const WindowUi& w) {
    return Json{{"open", w.home_view.home && w.home_view.section == HomeSection::Online},
                {"files", online_file_rows(engine_prefs(ui.engine).online_files, &live_state_of(ui))},
                {"checking", live_command_waiting(ui, "collab.files")},
                {"problems", live_state_of(ui).online_problems.size()},
                {"confirmRemove", ui.live.online_remove ? Json(ui.live.online_remove->name) : Json(nullptr)},
                {"rename", ui.live.online_rename ? Json(ui.live.online_rename->name) : Json(nullptr)}};
}

}  // namespace

Json repaint_causes_json(const std::map<std::pair<std::string, std::uint32_t>, std::uint64_t>& causes) {
    // The most frequent first; equal counts stay in file-then-line order.
    std::vector<std::pair<const std::pair<std::string, std::uint32_t>*, std::uint64_t>> rows;
    // The rows point at the map's keys to avoid copying the file names. That holds because the map
    // is const here and outlives the rows.
    for (const auto& [where, count] : causes) rows.emplace_back(&where, count);
    // The map hands out its keys in order and a stable sort keeps that order among equals. With
    // a.cpp:10 at 3, a.cpp:20 at 5 and b.cpp:5 at 3, the result is a.cpp:20, a.cpp:10, b.cpp:5.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    Json out = Json::array();
    // The cut comes after the sort, so what is dropped are the rarest causes. With fewer causes
    // than the limit the list is simply shorter.
    for (std::size_t i = 0; i < rows.size() && i < kRepaintCausesShown; ++i)
        out.push_back(Json{{"at", fmt::format("{}:{}", rows[i].first->first, rows[i].first->second)}, {"count", rows[i].second}});
    return out;
}

namespace {

// The window a snapshot is of: its block and which window it is (0: the main one).
struct SnapshotWindow {
    // Both are references, so this object must not outlive the state it was made from. It lives
    // for one `ui_state_snapshot` call.
    const UiState& ui;
    const WindowUi& win;
    std::uint64_t window = 0;

    // Null when the window has no document tab, so each builder that uses it has to check or pass
    // it to something that takes null.
    [[nodiscard]] const DocTab* tab() const { return window_tab(ui, window); }
    [[nodiscard]] TabId tab_id() const {
        const DocTab* t = tab();
        // 0 stands for no tab in the calls that take an id.
        return t ? t->id : 0;
    }
};

using KeyBuilder = Json (*)(const SnapshotWindow&);
// The builder is a plain function pointer, so the lambdas in the table can't capture anything:
// whatever a key needs has to be reachable through `SnapshotWindow`. To add a key, add a row with
// a name not used yet, as a second row with the same name would overwrite the first.
struct SnapshotKey {
    const char* key;
    KeyBuilder build;
};

// One row per key, in the order they are built.
const SnapshotKey kSnapshotKeys[] = {
    {"rightTab", [](const SnapshotWindow& s) { return Json(right_tab_name(s.win.panels.right_tab)); }},
    {"leftTab", [](const SnapshotWindow& s) { return Json(s.win.layers->tab == LeftTab::Assets ? "Assets" : "File"); }},
    {"home", [](const SnapshotWindow& s) { return Json(s.win.home_view.home); }},
    {"online", [](const SnapshotWindow& s) { return online_snapshot(s.ui, s.win); }},
    {"tabs", [](const SnapshotWindow& s) { return snapshot_tabs(s.ui); }},
    {"homeSection", [](const SnapshotWindow& s) { return Json(home_section_name(s.win.home_view.section)); }},
    {"homeRecents", [](const SnapshotWindow& s) { return home_recents_snapshot(s.ui, s.win); }},
    {"dark", [](const SnapshotWindow& s) { return Json(s.ui.dark); }},
    {"focus",
     [](const SnapshotWindow& s) {
         // The region is given even when the keyboard focus is off, so a reader has to look at
         // both values.
         return Json{{"region", region_name(s.win.focus.focused_region)}, {"keyboard", s.win.focus.keyboard_focus}};
     }},
    // The preference wins; the system is asked only when it is off.
    {"reduceMotion",
     [](const SnapshotWindow& s) { return Json(engine_prefs(s.ui.engine).reduce_motion || (s.ui.host && s.ui.host->system_reduce_motion())); }},
    {"presenting", [](const SnapshotWindow& s) { return Json(s.win.present.presentation != nullptr); }},
    {"presenter",
     [](const SnapshotWindow& s) { return s.win.present.presentation ? present_state_json(*s.win.present.presentation) : Json(nullptr); }},
    {"presentOptions",
     [](const SnapshotWindow& s) {
         const PresentOptions& o = s.win.present.present_options;
         return Json{{"scale", present_scale_name(o.scale)}, {"deviceFrame", o.device_frame}, {"comments", o.comments},
                     {"hotspotHints", o.hotspot_hints}, {"inspect", o.inspect}};
     }},
    {"preview", [](const SnapshotWindow& s) { return s.win.present.preview ? present_state_json(s.win.present.preview->player) : Json(nullptr); }},
    {"mainMenu", [](const SnapshotWindow& s) { return Json(s.win.menus.main_menu_open); }},
    {"pluginsWindow", [](const SnapshotWindow& s) { return Json(s.win.plugins_window.plugins_open); }},
    {"pluginsTab", [](const SnapshotWindow& s) { return Json(s.win.plugins_window.plugins_browse ? "browse" : "installed"); }},
    {"pluginForm",
     [](const SnapshotWindow& s) {
         // The form belongs to the whole application and not to one window, so a snapshot of any
         // window reports the same one.
         const ParamForm* f = s.ui.plugin_form.get();
         return f ? Json{{"plugin", f->plugin}, {"command", f->command}, {"values", f->values}} : Json(nullptr);
     }},
    {"palette", [](const SnapshotWindow& s) { return Json(s.win.menus.palette_query.has_value()); }},
    {"paletteQuery", [](const SnapshotWindow& s) { return s.win.menus.palette_query ? Json(*s.win.menus.palette_query) : Json(nullptr); }},
    {"variables", [](const SnapshotWindow& s) { return Json(s.win.pickers.variables.has_value()); }},
    {"versionHistory", [](const SnapshotWindow& s) { return Json(s.win.versions->version_history_open); }},
    // What the last file left out, kind by kind with its count, and whether the list is showing.
    {"leftOut",
     [](const SnapshotWindow& s) {
         // Null means no such record is held, while a record with no kinds gives an empty list.
         if (!s.ui.left_out) return Json(nullptr);
         Json kinds = Json::array();
         for (const std::string& warning : s.ui.left_out->kinds) {
             const LeftOutKind k = left_out_kind(warning);
             kinds.push_back(Json{{"text", k.text}, {"count", k.count}});
         }
         // The file and its kinds are shared by all windows, but "open" is this window's own
         // dialog.
         return Json{{"file", s.ui.left_out->file}, {"kinds", std::move(kinds)}, {"open", s.win.dialogs.left_out_open}};
     }},
    {"branchReview", [](const SnapshotWindow& s) { return branch_review_snapshot(s.win); }},
    {"devCompare",
     [](const SnapshotWindow& s) {
         const auto& d = s.win.dev->dev_compare;
         if (!d) return Json(nullptr);
         return Json{{"id", d->id}, {"mode", d->overlay ? "overlay" : "sideBySide"}, {"split", snapshot_number(d->split)}};
     }},
    {"devFocus",
     [](const SnapshotWindow& s) {
         const DocTab* tab = s.tab();
         // Without a tab there is nothing to ask, so the answer is null, just as when the tab has
         // no focused node.
         const std::optional<NodeId> id = tab ? dev_focus_shown(*tab) : std::nullopt;
         return id ? Json(*id) : Json(nullptr);
     }},
    {"annotationFilter", [](const SnapshotWindow& s) { return Json(s.win.dev->annotation_filter); }},
    {"colorProfileDialog",
     [](const SnapshotWindow& s) {
         // The dialog's state is a number: 0 and 1 are the two profiles, and any other value is
         // reported as null.
         switch (s.win.dialogs.color_profile_dialog) {
             case 0: return Json("srgb");
             case 1: return Json("displayP3");
             default: return Json(nullptr);
         }
     }},
    {"stylePicker",
     [](const SnapshotWindow& s) {
         const auto& p = s.win.pickers.style_picker;
         return p ? Json(style_kind_which(p->slot)) : Json(nullptr);
     }},
    {"stylePickerEdit",
     [](const SnapshotWindow& s) {
         const auto& p = s.win.pickers.style_picker;
         // Null in two cases: the picker is closed, or it is open with no style being edited.
         // "stylePicker" tells them apart.
         return p && p->edited ? Json(p->edited->id) : Json(nullptr);
     }},
    {"stylePickerView", [](const SnapshotWindow& s) { return Json(s.win.pickers.picker_grid ? "grid" : "list"); }},
    {"textPreview", [](const SnapshotWindow& s) { return Json(s.win.typography.text_preview.has_value()); }},
    {"comments", [](const SnapshotWindow& s) { return comments_snapshot(s.ui, s.win, s.tab()); }},
    {"frameMs", [](const SnapshotWindow& s) { return snapshot_number(s.win.layout.frame_ms); }},
    {"renderMs", [](const SnapshotWindow& s) { return snapshot_number(s.win.layout.render_ms); }},
    {"framesDrawn", [](const SnapshotWindow& s) { return Json(s.ui.frames_drawn); }},
    // The names of the files read beside the loop for an open or import, the first one being read (a
    // rasterize drawn beside the loop names none).
    {"fileReads",
     [](const SnapshotWindow& s) {
         // Starts as an array so that no reads give an empty list and not null.
         Json names = Json::array();
         for (const PendingFileRead& r : s.ui.file_reads) names.push_back(r.name);
         return names;
     }},
    {"workers", [](const SnapshotWindow& s) { return workers_json(s.ui); }},
    {"repaint",
     [](const SnapshotWindow& s) {
         return Json{{"now", s.ui.repaint.now}, {"after", s.ui.repaint.after ? Json(*s.ui.repaint.after) : Json(nullptr)}};
     }},
    {"repaintCauses", [](const SnapshotWindow& s) { return repaint_causes_json(s.ui.repaint_causes); }},
    {"canvas",
     [](const SnapshotWindow& s) {
         // "rendering": the canvas doesn't yet show the last image it asked the worker for. A presentation hides
         // the canvas, which then collects nothing until it is back: nothing is on its way to the screen.
         const bool shown = !s.win.present.presentation;
         return Json{{"rect", rect_json(s.win.canvas.canvas_rect)}, {"renderWork", render_work_json(s.win.canvas.stats)},
                     {"rendering",
                      shown && s.win.canvas.render_worker && render_worker_busy(*s.win.canvas.render_worker)}};
     }},
    {"live",
     [](const SnapshotWindow& s) {
         Json live = live_ui_snapshot(s.ui, s.window);
         // What the Share popup's status line says, and the people it counts.
         const zelto::LiveSession& session = live_open_session(s.ui, s.window);
         // The order matters. The record is made from the session, the links this window lists are
         // added to it, and only then is the view worked out, because the status line is derived
         // from the whole record. Set after `share_popup_view`, the links would not count in the
         // line.
         ShareRecord record = share_record_of(session);
         record.links_out = share_links_listed(s.win, session);
         const ShareView view = share_popup_view(record);
         // These two keys are added to the object that `live_ui_snapshot` returned, so a key of
         // the same name there would be replaced.
         live["shareLine"] = view.line ? Json(*view.line) : Json(nullptr);
         live["people"] = record.others;
         return live;
     }},
    {"tool", [](const SnapshotWindow& s) { return tool_snapshot(s.ui.engine, s.tab_id()); }},
    {"cursor",
     [](const SnapshotWindow& s) {
         const std::uint64_t cursor = s.win.canvas.cursor_code;
         // Only the low byte decides, because the higher bytes of a code can carry details such as
         // an angle.
         return (cursor & 0xFF) == kNoCursor ? Json(nullptr) : Json(canvas_cursor_name(cursor));
     }},
    {"panels",
     [](const SnapshotWindow& s) {
         const WindowUi& w = s.win;
         // Index 0 is the left panel and 1 the right. The left width is reported even while that
         // panel is collapsed, which is why the flag goes with it.
         return Json{{"left", snapshot_number(w.panels.panel_widths[0])},
                     {"right", snapshot_number(w.panels.panel_widths[1])},
                     {"leftCollapsed", w.layers->collapsed}};
     }},
    {"status", [](const SnapshotWindow& s) { return engine_status_json(s.ui.engine, s.tab_id()); }},
    {"lastError", [](const SnapshotWindow& s) { return s.ui.last_error ? Json(*s.ui.last_error) : Json(nullptr); }},
    {"toast", [](const SnapshotWindow& s) { return s.ui.status ? Json(s.ui.status->text) : Json(nullptr); }},
    {"toasts",
     [](const SnapshotWindow& s) {
         return Json{{"count", s.ui.toasts.count}, {"recent", s.ui.toasts.recent}, {"held", s.ui.toasts.held}};
     }},
    {"window", [](const SnapshotWindow& s) { return Json(s.window); }},
    {"windows", [](const SnapshotWindow& s) { return shell_window_list(s.ui); }},
};

}  // namespace

Json ui_state_snapshot(const UiState& ui, std::uint64_t window) {
    // The main window is the starting choice, so an id that matches no secondary window gets the
    // main window's snapshot and not an error.
    const WindowUi* block = &ui.main_window;
    for (const SecondaryWindow& w : ui.secondary_windows)
        if (w.id == window) block = &*w.ui;
    // The number is taken from the block that was found, not from the request. Asked for window 7
    // when there is none, the snapshot describes the main window and says 0, so the caller can
    // notice.
    const SnapshotWindow seen{ui, *block, block == &ui.main_window ? 0 : window};
    Json out = Json::object();
    // The builders run one after another within this call, so the keys all describe the state as
    // it is during it.
    for (const SnapshotKey& k : kSnapshotKeys) out[k.key] = k.build(seen);
    return out;
}

}  // namespace zelto::shell
