// ui.set: each member names one piece of interface state; they are applied in the order of the table
// below whatever their order in the request, and the first that fails stops the rest.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "control_methods.hpp"
#include "export_runner.hpp"
#include "zelto/app/control_params.hpp"
#include "zelto/app/shell_host_adapter.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/color_profile.hpp"
#include "zelto/engine/annotations.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/ui/actions/effects.hpp"
#include "zelto/ui/actions/plugin_start.hpp"
#include "zelto/ui/state/plugin_form.hpp"
#include "zelto/ui/comments/thread_view.hpp"
#include "zelto/ui/branch_ui/branch_ui.hpp"
#include "zelto/ui/canvas/context_click.hpp"
#include "zelto/engine/proto/comments.hpp"
#include "zelto/ui/comments/pins.hpp"
#include "zelto/ui/state/comments.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/dev.hpp"
#include "zelto/ui/home/recents.hpp"
#include "zelto/ui/menus/popup_menus.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/panels/right/design/style_picker.hpp"
#include "zelto/ui/panels/right/prototype/panel.hpp"
#include "zelto/ui/shell/snapshot.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/player/snapshot.hpp"
#include "zelto/ui/panels/plugins/browse.hpp"
#include "zelto/plugin/limits.hpp"
#include "zelto/ui/variables/window.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {
namespace {

using shell::UiState;
using Applied = std::expected<void, std::string>;

// Applies a JSON request to one window's interface state and answers with a fresh snapshot of it.
// control_ui_set walks kRows, finds each row's member in the request and calls its handler with
// this scope and the member's value. Handlers write the window's state directly or go through
// shell calls, and they share nothing but this scope and the state behind it. A handler may also
// read a companion member from params. In many handlers a value of the wrong kind changes nothing
// and still succeeds, while others take it as a request to close or clear.
struct SetScope {
    ControlScope& scope;
    const Json& params;
    UiState& ui() const { return scope.ui; }
    shell::WindowUi& w() const { return control_frame(scope).win; }
    shell::WindowFrame frame() const { return control_frame(scope); }
};

// Wraps the text as the error that control_ui_set hands back to the caller.
Applied fail(std::string text) { return std::unexpected(std::move(text)); }

// Strict: the number 1 or the text "true" gives an empty optional, which most callers take as
// "leave the state alone".
std::optional<bool> as_bool(const Json& v) { return v.is_boolean() ? std::optional(v.get<bool>()) : std::nullopt; }
std::optional<std::string> as_text(const Json& v) {
    return v.is_string() ? std::optional(v.get<std::string>()) : std::nullopt;
}
// Element i of an array as a number; 0 when missing or no number.
double element_number(const Json& a, std::size_t i) {
    // The size test comes first, so a short array never reaches a[i]: for [120], element 0 gives
    // 120 and element 1 gives 0.
    return i < a.size() && a[i].is_number() ? a[i].get<double>() : 0.0;
}

// The first `n` characters of a text.
std::string first_chars(const std::string& s, std::size_t n) { return s.substr(0, utf8_offset(s, n)); }

using Member = Applied (*)(SetScope&, const Json&);
// Pairs a request member with its handler. Handlers are plain function pointers, so a lambda in
// the table must capture nothing.
struct Row {
    const char* name;
    Member apply;
};

Applied right_tab(SetScope& s, const Json& v) {
    // Text other than the two names tested selects Design, so a misspelled tab changes the state
    // and does not fail.
    if (auto t = as_text(v))
        s.w().panels.right_tab = *t == "inspect" ? shell::RightTab::Inspect
                          : *t == "prototype" ? shell::RightTab::Prototype
                                              : shell::RightTab::Design;
    return {};
}

Applied left_tab(SetScope& s, const Json& v) {
    // Text other than "assets" selects File; a value that is no text keeps the current tab.
    if (auto t = as_text(v)) s.w().layers->tab = *t == "assets" ? shell::LeftTab::Assets : shell::LeftTab::File;
    return {};
}

Applied theme(SetScope& s, const Json& v) {
    // Goes through change_prefs and stores the text as given; no check of the theme's name happens
    // here.
    if (auto t = as_text(v)) s.ui().engine.change_prefs([&](Prefs& p) { p.theme = *t; });
    return {};
}

Applied home(SetScope& s, const Json& v) {
    if (auto b = as_bool(v)) s.w().home_view.home = *b;
    return {};
}

Applied home_section(SetScope& s, const Json& v) {
    if (auto t = as_text(v)) {
        // Unlike rightTab there is no fallback: an unknown section name leaves the current one and
        // still succeeds.
        if (*t == "recents") s.w().home_view.section = shell::HomeSection::Recents;
        else if (*t == "online") s.w().home_view.section = shell::HomeSection::Online;
        else if (*t == "templates") s.w().home_view.section = shell::HomeSection::Templates;
    }
    return {};
}

// The three members of the recent files' view, one after another in table order.
Applied home_recents(const char* name, SetScope& s, const Json& v) {
    // Rebuilds a one-member object, such as {"homeRecentsSort": v}, because recents_apply_control
    // takes members by name. Its result is dropped, so this handler never stops the request.
    s.ui().engine.change_prefs([&](Prefs& p) { (void)shell::recents_apply_control(Json{{name, v}}, p); });
    return {};
}

Applied palette(SetScope& s, const Json& v) {
    if (auto b = as_bool(v)) {
        // The optional itself is the open flag: an empty query means open with nothing typed.
        // Sending true to an open palette therefore clears what was typed.
        if (*b) s.w().menus.palette_query = std::string();
        else s.w().menus.palette_query.reset();
    }
    return {};
}

Applied main_menu(SetScope& s, const Json& v) {
    if (auto b = as_bool(v)) s.w().menus.main_menu_open = *b;
    else if (auto t = as_text(v)) {
        // A text opens the menu as well as the submenu it names, so no separate true is needed
        // first.
        s.w().menus.main_menu_open = true;
        shell::main_menu_open_submenu(s.frame(), *t);
    }
    return {};
}

Applied plugins_window(SetScope& s, const Json& v) {
    if (auto b = as_bool(v)) s.w().plugins_window.plugins_open = *b;
    return {};
}

Applied plugins_tab(SetScope& s, const Json& v) {
    // Text other than "browse" turns browsing off; there is no error for an unknown tab name.
    if (auto t = as_text(v)) s.w().plugins_window.plugins_browse = *t == "browse";
    return {};
}

// The confirmation shows while its plugin is in the listing and the plugins window is open.
Applied plugin_confirm(SetScope& s, const Json& v) {
    // Null drops the pending confirmation and a text sets it; other kinds leave it as it was.
    if (v.is_null()) shell::plugin_browse_state(s.scope.ctx).confirm.reset();
    else if (auto t = as_text(v)) shell::plugin_browse_state(s.scope.ctx).confirm = *t;
    return {};
}

Applied plugin_form(SetScope& s, const Json& v) {
    // Null is tested before the object check, which would otherwise ignore it and leave the form
    // open.
    if (v.is_null()) {
        s.ui().plugin_form.reset();
        return {};
    }
    if (!v.is_object()) return {};
    auto id = control_param_text(v, "id");
    if (!id) return fail("pluginForm: {id, command?}");
    // A missing command is passed on as empty text; only the id is required.
    shell::plugin_ui_start_command(s.frame(), *id, control_param_text(v, "command").value_or(""));
    return {};
}

Applied focus_region(SetScope& s, const Json& v) {
    auto t = as_text(v);
    if (!t) return {};
    // The position in this list is cast to A11yRegion and also stored as a number, so the order
    // must match that enum. For example "Canvas" matches at index 2, since case is ignored.
    constexpr std::string_view kRegions[] = {"toolbar", "layers", "canvas", "properties"};
    for (std::size_t i = 0; i < std::size(kRegions); ++i)
        if (ascii_iequal(*t, kRegions[i])) {
            const auto region = static_cast<shell::A11yRegion>(i);
            s.w().focus.focused_region = static_cast<std::uint8_t>(i);
            // Records an Enter step along with the region, so both name the same place.
            s.w().focus.focus_step = shell::FocusStep{shell::FocusStep::Kind::Enter, 0, region};
            return {};
        }
    // Reached only by text that matches no region; a value of another kind has returned
    // successfully above.
    return fail(fmt::format("unknown region `{}`", *t));
}

Applied context_menu(SetScope& s, const Json& v) {
    if (v.is_null()) s.w().menus.context_menu.reset();
    else if (v.is_array()) {
        // "cmd" belongs to the request as a whole and has no row of its own. The contains test
        // must come first, because params is const and indexing a const object by an absent key is
        // not allowed.
        const bool cmd = s.params.contains("cmd") && s.params["cmd"].is_boolean() && s.params["cmd"].get<bool>();
        // Missing or non-numeric coordinates become 0, so [40] clicks at (40, 0).
        shell::canvas_context_click(s.frame(), static_cast<float>(element_number(v, 0)),
                                    static_cast<float>(element_number(v, 1)), cmd);
    }
    return {};
}

Applied context_select_layer(SetScope& s, const Json& v) {
    // Its row follows contextMenu, so one request can open the menu and then this part of it.
    if (auto b = as_bool(v)) shell::set_select_layer_open(s.scope.ctx, *b);
    return {};
}

Applied icon_gallery(SetScope& s, const Json& v) {
    if (auto b = as_bool(v)) s.w().panels.icon_gallery_open = *b;
    return {};
}

Applied comment_open(SetScope& s, const Json& v) {
    // A value that does not read as an unsigned id closes the open thread, null included. The row
    // precedes commentReply and commentEdit, which work on the thread opened here.
    if (auto id = control_param_unsigned(v)) shell::ui_comment_thread_open(*s.w().comments, *id);
    else shell::ui_comment_thread_close(*s.w().comments);
    return {};
}

Applied comment_draft(SetScope& s, const Json& v) {
    shell::CommentsUi& c = *s.w().comments;
    // Both coordinates must be present and numeric; {"x": 10} alone takes the other branch and
    // discards the draft.
    if (v.is_object() && v.contains("x") && v["x"].is_number() && v.contains("y") && v["y"].is_number()) {
        // An open thread and a new comment's draft are not kept together, so a request with both
        // commentOpen and a valid commentDraft ends with the draft.
        shell::ui_comment_thread_close(c);
        c.new_comment = std::pair{v["x"].get<double>(), v["y"].get<double>()};
        c.draft.clear();
    } else {
        c.new_comment.reset();
        c.draft.clear();
    }
    return {};
}

Applied show_resolved(SetScope& s, const Json& v) {
    // Writes the same field as commentFilter, whose row comes next, so a valid commentFilter in
    // the same request wins.
    if (auto b = as_bool(v)) s.w().comments->filter = *b ? 0 : 1;
    return {};
}

Applied comment_filter(SetScope& s, const Json& v) {
    auto t = as_text(v);
    if (!t) return {};
    // Text is parsed before anything is written, so an unknown name fails with the old filter
    // kept.
    auto f = cmd_comment_filter_parse(*t);
    if (!f) return fail("commentFilter: open|resolved|mine|unread|all");
    s.w().comments->filter = static_cast<std::uint8_t>(*f);
    return {};
}

Applied comment_sort(SetScope& s, const Json& v) {
    auto t = as_text(v);
    if (!t) return {};
    auto sort = cmd_comment_sort_parse(*t);
    if (!sort) return fail("commentSort: date|page");
    // The two sort orders are held as one flag: "page" sets it and "date" clears it.
    s.w().comments->sort_by_page = *sort == CommentSort::page;
    return {};
}

Applied comment_search(SetScope& s, const Json& v) {
    if (auto t = as_text(v)) s.w().comments->search = *t;
    return {};
}

Applied comment_reply(SetScope& s, const Json& v) {
    auto t = as_text(v);
    if (!t) return {};
    shell::CommentsUi& c = *s.w().comments;
    // The draft text is stored even with no thread open; reply_thread then keeps its earlier
    // value.
    c.reply_draft = *t;
    if (c.open_thread) c.reply_thread = c.open_thread;
    return {};
}

Applied comment_edit(SetScope& s, const Json& v) {
    shell::CommentsUi& c = *s.w().comments;
    const auto n = control_param_unsigned(v);
    // Without a message number or an open thread the edit is dropped, and that counts as success.
    if (!n || !c.open_thread) {
        c.edit.reset();
        return {};
    }
    const Comment* thread = shell::comment_thread_of(s.frame().tab(), *c.open_thread);
    // Message 0 is the thread's first message and replies count from 1, so equality with the size
    // is allowed: with three replies, 0 to 3 are valid and 4 fails. The null test must stay first,
    // as the size is read through the pointer.
    if (!thread || *n > thread->replies.size()) return fail("commentEdit: no such message");
    // Number 2 reads replies[1]. The subtraction cannot wrap, since 0 is taken by the first
    // branch.
    const Message& m = *n == 0 ? thread->message : thread->replies[*n - 1];
    // The edit starts from the message's present text and remembers the thread and number it
    // belongs to.
    c.edit = shell::CommentMessageEdit{thread->id, *n, m.text};
    return {};
}

Applied present_comments(SetScope& s, const Json& v) {
    auto b = as_bool(v);
    if (!b) return {};
    // Kept as an option whether or not something is being presented; the next line also updates a
    // running presentation, which holds its own flag.
    s.w().present.present_options.comments = *b;
    if (s.w().present.presentation) s.w().present.presentation->comments_shown = *b;
    return {};
}

Applied color_picker(SetScope& s, const Json& v) {
    // Null, false or another non-object value closes the popup.
    if (!v.is_object()) {
        s.w().pickers.color_popup.reset();
        return {};
    }
    ColorPickerTarget t = control_color_picker_target(v, s.frame().tab());
    // Replaces whatever target an open popup had; the ids are moved out of the local target, which
    // is not used again.
    s.w().pickers.color_popup = color_target::NodePaint{std::move(t.ids), static_cast<std::size_t>(t.index), t.fills};
    return {};
}

Applied variables(SetScope& s, const Json& v) {
    if (auto b = as_bool(v)) {
        // A bool only opens or closes; opening this way names neither a library nor a collection.
        if (!*b) shell::variables_window_close(s.frame());
        else shell::variables_window_open_at(s.frame(), std::nullopt, std::nullopt);
    } else if (auto t = as_text(v)) {
        // A bare text names the collection, with the library left open; naming both takes an
        // object.
        shell::variables_window_open_at(s.frame(), std::nullopt, *t);
    } else if (v.is_object()) {
        shell::variables_window_open_at(s.frame(), control_param_text(v, "library"), control_param_text(v, "collection"));
    }
    return {};
}

Applied layer_filter(SetScope& s, const Json& v) {
    shell::LayersUi& l = *s.w().layers;
    if (auto t = as_text(v)) {
        // Cut to 200 characters, not bytes, so the cut is made at an offset worked out from the
        // UTF-8 text.
        l.search = first_chars(*t, 200);
        // Set for empty text too, so "" opens an empty search field, while null closes it.
        l.search_open = true;
    } else {
        l.search.clear();
        l.search_open = false;
    }
    return {};
}

Applied collapse_layers(SetScope& s, const Json& v) {
    // An empty optional never equals true, so only a literal true collapses; false does not expand
    // anything.
    if (as_bool(v) == true) s.w().layers->expanded.clear();
    return {};
}

Applied proto_editor(SetScope& s, const Json& v) {
    if (v.is_null()) {
        shell::proto_editor_set(s.scope.ctx, std::nullopt);
        return {};
    }
    if (!v.is_array()) return {};
    // The emptiness test guards v[0]; an empty array then fails below just like an unreadable id.
    const auto layer = v.empty() ? std::nullopt : control_param_unsigned(v[0]);
    if (!layer) return fail("protoEditor: [layer id, interaction index]");
    const auto index = v.size() > 1 ? control_param_unsigned(v[1]) : std::nullopt;
    // The interaction index is optional: [12] opens index 0 of layer 12 and [12, 3] opens index 3.
    // An unreadable index also becomes 0.
    shell::proto_editor_set(s.scope.ctx, shell::ProtoEditorTarget{NodeId(*layer), index.value_or(0)});
    return {};
}

Applied preview(SetScope& s, const Json& v) {
    // Closing acts on the state directly; only opening goes through the proto.preview command.
    if (v.is_null() || v == Json(false)) {
        s.w().present.preview.reset();
        return {};
    }
    Json args;
    // True sends no arguments, while a number such as 7 is sent as {"start": 7}.
    if (v == Json(true)) args = Json::object();
    else if (v.is_number()) args = Json{{"start", v}};
    else return {};
    auto r = shell::shell_execute(s.ui(), s.frame().window, "proto.preview", args);
    if (!r) return fail(cmd_error_fmt(r.error()));
    // Runs only after the command has succeeded; a failed command returns its error text above.
    shell::shell_apply_effects(s.frame());
    return {};
}

Applied present_scroll(SetScope& s, const Json& v) {
    if (!v.is_array()) return {};
    // Must precede the choice of player below, which dereferences preview whenever there is no
    // presentation. The preview row comes earlier, so one request can open a preview and scroll
    // it.
    if (!s.w().present.presentation && !s.w().present.preview) return fail("nothing is presented");
    const double x = element_number(v, 0), y = element_number(v, 1);
    if (!std::isfinite(x) || !std::isfinite(y)) return {};
    // A presentation takes precedence when both exist; the reference avoids scrolling a copy.
    shell::PresentState& p = s.w().present.presentation ? *s.w().present.presentation : s.w().present.preview->player;
    shell::present_scroll_to(p, x, y);
    return {};
}

Applied style_picker(SetScope& s, const Json& v) {
    const auto kind = v.is_string() ? style_picker_kind_from_name(v.get<std::string>()) : std::nullopt;
    // An unknown kind is treated like null and closes the picker, without an error.
    if (!kind) {
        s.w().pickers.style_picker.reset();
        return {};
    }
    // "stylePickerEdit" is read from the whole request as a companion and has no row, so sent
    // without stylePicker it does nothing.
    shell::style_picker_open_from_control(s.frame(), static_cast<std::uint8_t>(*kind),
                                          control_param_text(s.params, "stylePickerEdit"));
    return {};
}

Applied style_picker_view(SetScope& s, const Json& v) {
    // Text other than "grid" turns the grid off.
    if (auto t = as_text(v)) s.w().pickers.picker_grid = *t == "grid";
    return {};
}

Applied color_profile_dialog(SetScope& s, const Json& v) {
    const auto profile = v.is_string() ? doc_parse_color_profile(v.get<std::string>()) : std::nullopt;
    // An unparsed name or a non-text value stores 2 in place of a profile's number, so 2 must stay
    // distinct from the values a profile casts to.
    s.w().dialogs.color_profile_dialog = profile ? static_cast<std::uint8_t>(*profile) : 2;
    return {};
}

Applied export_preview(SetScope& s, const Json& v) {
    if (auto b = as_bool(v)) s.w().dialogs.export_preview = *b;
    return {};
}

Applied dev_compare(SetScope& s, const Json& v) {
    // A new id replaces the whole compare window, losing the earlier mode and split. Rows for
    // those two follow, so a single request can open it and set them.
    if (auto id = cmd_json_node_id(v)) s.w().dev->dev_compare = shell::CompareWindow{*id, 0.5f, false, std::nullopt, nullptr};
    else s.w().dev->dev_compare.reset();
    return {};
}

Applied dev_compare_mode(SetScope& s, const Json& v) {
    auto t = as_text(v);
    // The open test comes before the check of the name, so with no compare window even an unknown
    // mode succeeds and does nothing.
    if (!t || !s.w().dev->dev_compare) return {};
    if (*t != "sideBySide" && *t != "overlay") return fail("devCompareMode: sideBySide|overlay");
    s.w().dev->dev_compare->overlay = *t == "overlay";
    return {};
}

Applied dev_compare_split(SetScope& s, const Json& v) {
    if (!v.is_number() || !s.w().dev->dev_compare) return {};
    const double split = v.get<double>();
    // Out-of-range values are clamped, so 1.7 becomes 1.0 and -0.2 becomes 0.0. The finite test is
    // separate because clamping does not turn a NaN into a number.
    if (std::isfinite(split)) s.w().dev->dev_compare->split = static_cast<float>(std::clamp(split, 0.0, 1.0));
    return {};
}

// A text names the branch to review (nothing opens for a name no branch has); anything else closes it.
Applied branch_review(SetScope& s, const Json& v) {
    if (auto t = as_text(v)) (void)shell::branch_review_open(s.frame(), *t);
    else shell::branch_review_close(s.frame());
    return {};
}

// Members in ascending key order; picks before a bad value stay recorded.
Applied branch_review_picks(SetScope& s, const Json& v) {
    // With no review open the picks are ignored, not refused; branchReview has an earlier row so
    // that it can open one first.
    if (!v.is_object() || !shell::branch_review_is_open(s.frame())) return {};
    for (const auto& [key, pick] : v.items()) {
        if (pick != "main" && pick != "branch") return fail("branchReviewPicks: \"branch\" or \"main\"");
        shell::branch_review_pick(s.frame(), key, pick == "main");
    }
    return {};
}

Applied annotation_filter(SetScope& s, const Json& v) {
    auto t = as_text(v);
    if (!t) return {};
    const DocTab* tab = s.frame().tab();
    // Categories belong to the document, so the text cannot be resolved without one and the
    // request fails.
    if (!tab || !tab->document) return fail(cmd_error_fmt(CmdError::no_document()));
    const std::vector<AnnotationCategory> categories = cmd_annotation_categories(*tab->document);
    auto filter = annotation_filter_parse(categories, *t);
    if (!filter) return fail("annotationFilter: all|none|a category id or name");
    // Starts as "all" and is replaced only if the parsed filter is one of the other two kinds.
    std::string stored = "all";
    if (std::holds_alternative<AnnotationFilterNone>(*filter)) stored = "none";
    // Stores the category's id even if the request gave its name, so the state holds one form for
    // both.
    if (const auto* c = std::get_if<AnnotationFilterCategory>(&*filter)) stored = c->id;
    s.w().dev->annotation_filter = std::move(stored);
    return {};
}

// For tests of long runs on a busy machine, which would otherwise meet the shipped limit before their click.
Applied plugin_run_limit(SetScope&, const Json& v) {
    std::optional<std::chrono::milliseconds> limit;
    // Bounds the value before the cast, as converting a double too large for the integer type is
    // undefined. The cast drops fractions: 1500.9 becomes 1500.
    if (v.is_number() && std::isfinite(v.get<double>()) && std::abs(v.get<double>()) < 1e12)
        limit = std::chrono::milliseconds(static_cast<std::int64_t>(v.get<double>()));
    // Null reaches the setter as an empty limit. A text or an oversized number also leaves limit
    // empty, and the null test is what stops it from passing as null. The setter can still refuse
    // a number.
    if ((v.is_null() || limit) && plugin_set_run_time_limit(limit)) return {};
    return fail("pluginRunLimit: milliseconds from 1 to 600000, or null");
}

Applied reset_frame_stats(SetScope& s, const Json& v) {
    // Count and causes are cleared together, so both cover the same stretch of drawing.
    if (as_bool(v) == true) {
        s.ui().frames_drawn = 0;
        s.ui().repaint_causes.clear();
    }
    return {};
}

// For tests on a slow machine that click a toast's button: the toast stays until let go.
Applied hold_toasts(SetScope& s, const Json& v) {
    const auto held = as_bool(v);
    // Unlike most bool members, a wrong kind of value fails here, so a caller does not go on
    // believing the hold took effect.
    if (!held) return fail("holdToasts: true|false");
    s.ui().toasts.held = *held;
    return {};
}

// For tests on a slow machine that watch the window while a file is read: the reads wait until let go.
Applied hold_file_reads(SetScope& s, const Json& v) {
    const auto held = as_bool(v);
    if (!held) return fail("holdFileReads: true|false");
    // The host may be unable to hold reads; a false result is reported as an error.
    if (!app_hold_file_reads(s.ui(), *held)) return fail("holdFileReads: this host reads files at once");
    return {};
}

// For tests on a slow machine that watch the window while an export draws: the drawings wait until let go.
Applied hold_exports(SetScope& s, const Json& v) {
    const auto held = as_bool(v);
    if (!held) return fail("holdExports: true|false");
    // The runner is optional in the scope, so its pointer is tested before the call to hold.
    if (!s.scope.exports) return fail("holdExports: this window draws exports at once");
    s.scope.exports->hold(*held);
    return {};
}

// Order is part of the behaviour: a member that opens something stands before those that need it
// open, as with commentOpen and commentEdit, preview and presentScroll, devCompare and
// devCompareSplit, branchReview and branchReviewPicks. Put a new row after whatever it depends on.
// Request members with no row here are passed over silently.
const Row kRows[] = {
    {"rightTab", right_tab},
    {"leftTab", left_tab},
    {"theme", theme},
    {"home", home},
    {"homeSection", home_section},
    {"homeRecentsView", [](SetScope& s, const Json& v) { return home_recents("homeRecentsView", s, v); }},
    {"homeRecentsSort", [](SetScope& s, const Json& v) { return home_recents("homeRecentsSort", s, v); }},
    {"homeRecentsOrder", [](SetScope& s, const Json& v) { return home_recents("homeRecentsOrder", s, v); }},
    {"palette", palette},
    {"mainMenu", main_menu},
    {"pluginsWindow", plugins_window},
    {"pluginsTab", plugins_tab},
    {"pluginConfirm", plugin_confirm},
    {"pluginForm", plugin_form},
    {"pluginRunLimit", plugin_run_limit},
    {"focusRegion", focus_region},
    {"contextMenu", context_menu},
    {"contextSelectLayer", context_select_layer},
    {"iconGallery", icon_gallery},
    {"commentOpen", comment_open},
    {"commentDraft", comment_draft},
    {"showResolvedComments", show_resolved},
    {"commentFilter", comment_filter},
    {"commentSort", comment_sort},
    {"commentSearch", comment_search},
    {"commentReply", comment_reply},
    {"commentEdit", comment_edit},
    {"presentComments", present_comments},
    {"colorPicker", color_picker},
    {"variables", variables},
    {"layerFilter", layer_filter},
    {"collapseLayers", collapse_layers},
    {"protoEditor", proto_editor},
    {"preview", preview},
    {"presentScroll", present_scroll},
    {"stylePicker", style_picker},
    {"stylePickerView", style_picker_view},
    {"colorProfileDialog", color_profile_dialog},
    {"exportPreview", export_preview},
    {"devCompare", dev_compare},
    {"devCompareMode", dev_compare_mode},
    {"devCompareSplit", dev_compare_split},
    {"branchReview", branch_review},
    {"branchReviewPicks", branch_review_picks},
    {"annotationFilter", annotation_filter},
    {"resetFrameStats", reset_frame_stats},
    {"holdToasts", hold_toasts},
    {"holdFileReads", hold_file_reads},
    {"holdExports", hold_exports},
};

}  // namespace

// Looks up each table row in the request, not the reverse, which gives the fixed order. Members
// applied before a failure are not undone, and the caller then gets the error text in place of a
// snapshot. Params that are no object, or an empty one, change nothing and just return the
// snapshot.
ControlResult control_ui_set(ControlScope scope, const Json& params) {
    if (params.is_object()) {
        SetScope s{scope, params};
        for (const Row& row : kRows) {
            auto it = params.find(row.name);
            if (it == params.end()) continue;
            if (auto r = row.apply(s, *it); !r) return std::unexpected(std::move(r.error()));
        }
    }
    // Taken after the last handler, so it shows the state with the whole request applied.
    return control_ui_snapshot(scope);
}

}  // namespace zelto
