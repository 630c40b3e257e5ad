/*
 * Turns the effects queued in the engine into changes of one window's state. `shell_apply_effects`
 * takes the queue and passes each effect, in order, to `apply_one`, which picks a branch by name;
 * a name without a branch does nothing. Arguments are loose JSON, so the small readers at the top
 * yield nothing for a missing key or a wrong type, and the branches then skip the work, keep the
 * old value or use a default. Many branches just set fields of the window, while the window
 * effects move on to a deferred queue shared by the app.
 */
#include "zelto/ui/actions/effects.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/tree_order.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "actions/layer_rename.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/actions/plugin_start.hpp"
#include "zelto/ui/player/layout.hpp"
#include "zelto/ui/player/present.hpp"
#include "zelto/ui/state/comments.hpp"
#include "zelto/ui/state/dev.hpp"
#include "zelto/ui/state/layers.hpp"
#include "state/panel_widths.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/live.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/state/versions.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_platform.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

namespace {

// The product's help page, opened by the help effect.
constexpr const char* kHelpUrl = "https://zelto.app/help";

// Null when `args` is no object or lacks the key. The pointer leads into `args`, so it must not
// outlive it; a key holding JSON null gives a non-null pointer, which the callers' type checks
// then turn down.
const Json* arg(const Json& args, const char* key) {
    if (!args.is_object()) return nullptr;
    auto it = args.find(key);
    return it == args.end() ? nullptr : &*it;
}

// Integers count as numbers too; a number written as a string does not.
std::optional<double> number_arg(const Json& args, const char* key) {
    const Json* v = arg(args, key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

// Keeps "not given" apart from false, so that a caller can leave an option as it was. 0 and 1 are
// not taken as booleans.
std::optional<bool> bool_arg(const Json& args, const char* key) {
    const Json* v = arg(args, key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

// Accepts an id as text or as a non-negative integer. -3, 2.5 and text that `doc_parse_node_id`
// refuses all give nothing.
std::optional<NodeId> node_id_value(const Json& v) {
    if (v.is_string()) {
        auto id = doc_parse_node_id(v.get_ref<const std::string&>());
        return id ? std::optional<NodeId>(*id) : std::nullopt;
    }
    if (v.is_number_unsigned()) return v.get<std::uint64_t>();
    if (v.is_number_integer()) {
        auto i = v.get<std::int64_t>();
        return i >= 0 ? std::optional<NodeId>(static_cast<NodeId>(i)) : std::nullopt;
    }
    return std::nullopt;
}

// A JSON integer clamped to −4…4; anything else counts as 1.
std::int32_t region_step(const Json& args) {
    const Json* v = arg(args, "step");
    if (!v) return 1;
    // Tested before the signed case: a value beyond the signed 64-bit range, read as signed, could
    // turn negative and step the wrong way. 9 becomes 4 here, and -9 becomes -4 below.
    if (v->is_number_unsigned())
        return static_cast<std::int32_t>(std::min<std::uint64_t>(v->get<std::uint64_t>(), 4));
    if (v->is_number_integer())
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v->get<std::int64_t>(), -4, 4));
    return 1;
}

// The sum is made in 64 bits, where two 32-bit values cannot overflow, then clamped: 2147483647 +
// 4 stays 2147483647.
std::int32_t add_saturating(std::int32_t a, std::int32_t b) {
    std::int64_t s = std::int64_t{a} + std::int64_t{b};
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(s, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

void focus_region(WindowFrame wf, const Json& args) {
    std::int32_t step = region_step(args);
    auto& pending = wf.win.focus.focus_step;
    // Steps not yet consumed add up, so 1 followed by 2 moves by 3 and 1 followed by -1 by
    // nothing. A pending request of another kind is replaced.
    if (pending && pending->kind == FocusStep::Kind::Steps) pending->steps = add_saturating(pending->steps, step);
    else pending = FocusStep{FocusStep::Kind::Steps, step, A11yRegion::None};
}

// With neither side given, both go back to the default width; with one given, the other keeps its
// current width. Works on a copy that is stored once both sides have been clamped.
void panel_widths(WindowFrame wf, const Json& args) {
    UiState& ui = wf.app;
    auto left = number_arg(args, "left");
    auto right = number_arg(args, "right");
    auto widths = wf.win.panels.panel_widths;
    if (!left && !right) {
        widths = {kDefaultPanelWidth, kDefaultPanelWidth};
    } else {
        // Clamped while still a double: a finite width beyond the float range is a wide panel, not
        // an infinite one (and converting it unclamped is undefined).
        auto fit = [](double w, double lo) {
            // The finite test comes first because clamping would let NaN through. A left width of
            // 100 becomes 200, 900 becomes 480, and NaN or infinity gives the default.
            return std::isfinite(w) ? static_cast<float>(std::clamp(w, lo, 480.0)) : kDefaultPanelWidth;
        };
        if (left) widths[0] = fit(*left, 200.0);
        if (right) widths[1] = fit(*right, 240.0);
    }
    // Applied to both sides whatever was asked, so defaults and untouched widths pass the same
    // limits as new ones.
    widths[0] = clamp_left_width(widths[0]);
    widths[1] = clamp_right_width(widths[1]);
    wf.win.panels.panel_widths = widths;
    // The other windows keep their widths to themselves; window 0 alone writes them to the
    // preferences.
    if (wf.window == 0) {
        ui.engine.change_prefs([&](Prefs& p) { p.panel_widths = widths; });
        ui.host->save_prefs(ui.engine.prefs());
    }
}

// Changes just the options that are present with the right type; a scale name that cannot be
// parsed leaves the scale alone. The stored options serve the next presentation as well.
void present_options(WindowFrame wf, const Json& args) {
    auto& o = wf.win.present.present_options;
    if (const Json* s = arg(args, "scale"); s && s->is_string())
        if (auto v = present_scale_parse(s->get_ref<const std::string&>())) o.scale = static_cast<PresentScale>(*v);
    if (auto b = bool_arg(args, "deviceFrame")) o.device_frame = *b;
    if (auto b = bool_arg(args, "hotspotHints")) o.hotspot_hints = *b;
    if (auto b = bool_arg(args, "inspect")) o.inspect = *b;
    // A presentation already running takes the new options at once instead of having to be started
    // again.
    if (auto& p = wf.win.present.presentation) {
        p->device_frame = o.device_frame;
        p->hotspot_hints = o.hotspot_hints;
        p->inspect = o.inspect;
        present_set_scale(*p, static_cast<std::uint8_t>(o.scale));
    }
}

// A new player at the effect's start, the stored options copied in.
std::unique_ptr<PresentState> presentation_from(const PresentOptions& o, NodeId start, const EngineServices& services) {
    auto p = std::make_unique<PresentState>(present_new(start, services));
    p->device_frame = o.device_frame;
    p->comments_shown = o.comments;
    p->hotspot_hints = o.hotspot_hints;
    p->inspect = o.inspect;
    p->scale_mode = static_cast<std::uint8_t>(o.scale);
    return p;
}

// Without a readable start node, a preview already open stays as it is. Otherwise a new pane is
// filled in completely before it replaces the old one.
void preview(WindowFrame wf, const Json& args) {
    auto start = effect_node_id(args, "start");
    if (!start) return;
    auto p = std::make_unique<PreviewPane>();
    p->player = present_new(*start, *wf.app.engine.context().services());
    if (const DocTab* tab = wf.tab()) {
        // Ties the pane to the document it was opened from and to the top frame holding the first
        // selected node. With no open document both keep their initial values.
        p->doc_key = tab->id;
        if (!tab->selection.empty()) p->followed = doc_top_frame_of(*tab->document, tab->selection.front());
    }
    wf.win.present.preview = std::move(p);
}

// Places the keyboard's selection box around the selected nodes, or in the middle of the canvas
// when none of them has usable bounds, and tells the user the keys in the status message.
void select_area(WindowFrame wf) {
    UiState& ui = wf.app;
    const DocTab* tab = wf.tab();
    if (!tab) return;
    // The floor keeps the divisions below finite at a zoom of 0.
    double z = std::max(tab->viewport.zoom, 1e-6);
    std::optional<Rect> box;
    for (NodeId id : tab->selection) {
        auto b = doc_node_world_bounds(*tab->document, id);
        // A node without bounds, or with NaN in them, is passed over so that it cannot spoil the
        // box of the others.
        if (!b || std::isnan(b->x0) || std::isnan(b->y0) || std::isnan(b->x1) || std::isnan(b->y1)) continue;
        doc_rect_add(box, b);
    }
    PageBox area;
    if (box) {
        // The margin is 8 on screen at any zoom, so it shrinks in page units as the zoom grows: at
        // zoom 2 it is 4 on each side.
        double g = 8 / z;
        area = {box->x0 - g, box->y0 - g, box->x1 + g, box->y1 + g};
    } else {
        const UiRect& r = wf.win.canvas.canvas_rect;
        auto [cx, cy] = screen_to_page(wf, (double{r.x0} + double{r.x1}) / 2, (double{r.y0} + double{r.y1}) / 2);
        // Half sizes of a box that measures 200 by 150 on screen: at zoom 2 it reaches 50 and 37.5
        // page units out from the centre.
        double hw = 100 / z, hh = 75 / z;
        area = {cx - hw, cy - hh, cx + hw, cy + hh};
    }
    wf.win.canvas.select_area = area;
    std::string cmd = format_shortcut(std::string_view("Cmd"), ui_shortcut_style() == ShortcutStyle::word);
    set_status(ui, ui_tr_fmt("Selection box: arrows move it, Shift+arrows or {cmd}+arrows size it, Enter selects, "
                             "Escape cancels",
                             {{"cmd", cmd}}));
}

// Ancestors of `id` below its page (the page itself and what lies above it stay out).
void expand_ancestors(WindowFrame wf, const Document& doc, NodeId id) {
    auto page = doc_page_of(doc, id);
    for (NodeId a : doc_ancestor_ids(doc, id)) {
        // Stopping here relies on the ancestors coming nearest first. For a node without a page,
        // no ancestor is left out.
        if (page && a == *page) break;
        wf.win.layers->expanded.insert(a);
    }
}

// Two or more ids open the batch dialog, one id starts renaming in the layer's own row. Unreadable
// ids are dropped before counting, so [-3, 7] renames layer 7 in place.
void layers_rename(WindowFrame wf, const Json& args) {
    std::vector<NodeId> ids;
    if (const Json* v = arg(args, "ids"); v && v->is_array()) {
        for (const Json& e : *v)
            if (auto id = node_id_value(e)) ids.push_back(*id);
    }
    const DocTab* tab = wf.tab();
    if (!tab || ids.empty()) return;
    const Document& doc = *tab->document;
    if (ids.size() >= 2) {
        BatchRename dialog;
        // The dialog gets the ids in tree order, whatever order the caller listed them in.
        dialog.ids = cmd_ids_in_tree_order(doc, ids);
        wf.win.dialogs.batch_rename = std::move(dialog);
        return;
    }
    NodeId id = ids.front();
    // Done before the page check below, so a layer on another page has its ancestors expanded even
    // though no rename starts.
    expand_ancestors(wf, doc, id);
    // Only a layer of the page shown has a row to rename in.
    if (id == tab->page || doc_page_of(doc, id) != std::optional<NodeId>(tab->page)) return;
    // The row has to be on show to be edited, so the panel is opened on the layers tab before the
    // rename begins.
    wf.win.layers->tab = LeftTab::File;
    wf.win.layers->collapsed = false;
    layer_start_rename(wf, id);
}

// Clears everything, then opens the way to the selected layers again, so their rows do not vanish
// under closed parents.
void layers_collapse_all(WindowFrame wf) {
    wf.win.layers->expanded.clear();
    if (const DocTab* tab = wf.tab()) layers_expand_to_selection(*tab, wf.win.layers->expanded);
}

// `name` and `args` refer into `effect`, which the last branch moves from; a new branch or later
// code must not read them after that.
void apply_one(WindowFrame wf, UiEffect& effect) {
    UiState& ui = wf.app;
    std::string_view name = effect.name;
    const Json& args = effect.args;
    WindowUi& w = wf.win;
    if (name == "home") {
        w.home_view.home = true;
    } else if (name == "home.templates") {
        w.home_view.home = true;
        w.home_view.section = HomeSection::Templates;
    } else if (name == "home.gettingStarted") {
        w.home_view.home = true;
        w.home_view.section = HomeSection::Recents;
        ui.host->save_prefs(ui.engine.prefs());
    } else if (name == "present") {
        // Without a readable start node nothing changes, and a presentation already running goes
        // on. With one, a new player replaces it.
        auto start = effect_node_id(args, "start");
        if (!start) return;
        w.present.presentation = presentation_from(w.present.present_options, *start, *ui.engine.context().services());
    } else if (name == "preview") {
        preview(wf, args);
    } else if (name == "preview.close") {
        w.present.preview.reset();
    } else if (name == "present.options") {
        present_options(wf, args);
    } else if (name == "open.help") {
        ui.host->open_url(kHelpUrl);
    } else if (name == "selectArea") {
        select_area(wf);
    } else if (name == "contextMenu") {
        w.menus.context_menu_requested = true;
    } else if (name == "comment.new") {
        // A missing or non-numeric coordinate counts as 0, so the draft is started in any case.
        double x = number_arg(args, "x").value_or(0);
        double y = number_arg(args, "y").value_or(0);
        start_comment_draft(*w.comments, x, y);
    } else if (name == "comment.open") {
        const Json* id = arg(args, "id");
        // The id may be stored as an unsigned or a signed integer; negative numbers and, unlike
        // node ids, text are ignored.
        if (id && id->is_number_unsigned()) ui_comment_thread_open(*w.comments, id->get<std::uint64_t>());
        else if (id && id->is_number_integer() && id->get<std::int64_t>() >= 0)
            ui_comment_thread_open(*w.comments, static_cast<std::uint64_t>(id->get<std::int64_t>()));
    } else if (name == "dialog.about") {
        w.dialogs.about_open = true;
        w.dialogs.about_page = 0;
    } else if (name == "dialog.eula") {
        w.dialogs.eula_open = true;
    } else if (name == "dialog.preferences") {
        w.dialogs.preferences_open = true;
    } else if (name == "app.quit") {
        ui.quit_requested = true;
        if (ui.windows_platform) ui.windows_platform->repaint(0);
    } else if (name == "plugin.widgetClick") {
        const Json* tab = arg(args, "tab");
        const Json* click = arg(args, "args");
        // The click goes to the tab named in the effect, which need not be the one now shown. It
        // is dropped unless both the tab id and the click's arguments are there.
        if (tab && tab->is_number_unsigned() && click) plugin_ui_run_command(wf, "widget.click", *click, tab->get<TabId>());
    } else if (name == "dialog.plugins") {
        w.plugins_window.plugins_open = true;
    } else if (name == "dialog.unsaved") {
        set_status(ui, std::string(ui_tr_text("This file has unsaved changes")));
    } else if (name == "dialog.saveAs") {
        shell_save_as_asked(wf, args);
    } else if (name == "dialog.colorProfile") {
        const DocTab* tab = wf.tab();
        w.dialogs.color_profile_dialog = tab ? static_cast<std::uint8_t>(tab->document->color_profile) : 2;
    } else if (name == "dialog.cursorChat") {
        live_chat_box_open(wf);
    } else if (name == "palette.actions") {
        w.menus.palette_query = std::string();
    } else if (name == "panel.layers") {
        w.layers->tab = LeftTab::File;
    } else if (name == "panel.assets") {
        w.layers->tab = LeftTab::Assets;
    } else if (name == "panel.libraries") {
        w.layers->tab = LeftTab::Assets;
        w.layers->collapsed = false;
        w.panels.libraries_open = true;
        // The version history covers the left panel: open beneath it, the libraries would show nothing.
        w.versions->version_history_open = false;
    } else if (name == "panel.versionHistory") {
        // Also expands the left panel, since the flag alone would not bring a collapsed panel
        // back.
        w.versions->version_history_open = true;
        w.layers->collapsed = false;
        w.layers->tab = LeftTab::File;
    } else if (name == "panel.leftSidebar") {
        w.layers->collapsed = !w.layers->collapsed;
    } else if (name == "panel.design") {
        w.panels.right_tab = RightTab::Design;
    } else if (name == "panel.prototype") {
        w.panels.right_tab = RightTab::Prototype;
    } else if (name == "panel.designPrototype") {
        // Prototype goes to Design, and both Design and Inspect go to Prototype.
        w.panels.right_tab = w.panels.right_tab == RightTab::Prototype ? RightTab::Design : RightTab::Prototype;
    } else if (name == "panel.devMode") {
        // Leaving Inspect leads to Design even when it was entered from Prototype; the earlier tab
        // is not remembered.
        w.panels.right_tab = w.panels.right_tab == RightTab::Inspect ? RightTab::Design : RightTab::Inspect;
    } else if (name == "panel.shortcuts") {
        w.dialogs.shortcuts_open = !w.dialogs.shortcuts_open;
    } else if (name == "panel.widths") {
        panel_widths(wf, args);
    } else if (name == "focus.region") {
        focus_region(wf, args);
    } else if (name == "layers.rename") {
        layers_rename(wf, args);
    } else if (name == "layers.collapseAll") {
        layers_collapse_all(wf);
    } else if (name == "announce") {
        // Said to screen readers politely, by the next tree published.
        if (const Json* text = arg(args, "text"); text && text->is_string()) ui_a11y_announce(text->get<std::string>());
    } else if (name == "view.devCompare") {
        // An id that is missing or unreadable closes the comparison; a readable one starts it
        // afresh, dropping the state of one already open.
        auto id = effect_node_id(args, "id");
        if (id) w.dev->dev_compare = CompareWindow{*id, 0.5f, false, std::nullopt, nullptr};
        else w.dev->dev_compare.reset();
    } else if (name == "window.new" || name == "window.focus" || name == "window.fullscreen") {
        // Kept for `shell_window_effects`, which carries these out later. The move empties
        // `effect`, so this has to be its last use.
        ui.deferred_effects.push_back(std::move(effect));
    }
}

}  // namespace

// Adds to the set and never removes, so rows already open stay open. The selected nodes themselves
// are not added, just what lies above them, without the tab's page.
void layers_expand_to_selection(const DocTab& tab, std::set<NodeId>& expanded) {
    if (!tab.document) return;
    for (NodeId id : tab.selection)
        for (NodeId a : doc_ancestor_ids(*tab.document, id))
            if (a != tab.page) expanded.insert(a);
}

// A missing key and an unreadable id look the same to the caller: both give nothing.
std::optional<NodeId> effect_node_id(const Json& args, const char* key) {
    const Json* v = arg(args, key);
    return v ? node_id_value(*v) : std::nullopt;
}

void shell_apply_effects(WindowFrame wf) {
    // The loop runs over its own list, so a command run by an effect, such as the selection change
    // when a rename starts, can queue more without disturbing it; those are not part of this pass.
    std::vector<UiEffect> effects = wf.app.engine.take_effects();
    for (UiEffect& e : effects) apply_one(wf, e);
    // The engine keeps no status message of its own yet (the network layer will leave one); when it
    // does, it is taken here and shown with set_status.
}

}  // namespace zelto::shell
