// Menu rows and the popups that hold them.
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/ui/host/context.hpp"
#include "menus/menus.hpp"
#include "menus/plugins_menu.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>

#include "zelto/base/json.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/view_toggle_state.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/menu_actions.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/menus/model.hpp"
#include "zelto/ui/actions/file_read.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "host/toolkit_windows.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto::shell {

namespace {

constexpr float kLabelSize = 12;
// In a menu window's memory: whether one of its plain rows was lit in the last frame.
constexpr ImGuiID kEntryLitKey = 0x6D65'6E75u;

std::string shown_shortcut(std::string_view shortcut) {
    if (shortcut.empty()) return {};
    return format_shortcut(shortcut, ui_shortcut_style() == ShortcutStyle::word);
}

// The interface's own ids, which the menu action runner handles without the catalogue.
constexpr std::array<std::string_view, 13> kOwnIds = {
    "edit.copyLink", "edit.copyAsCss", "edit.copyAsSvg", "edit.copyAsPng", "edit.copyAsText", "edit.findReplace",
    "file.saveVersion", "branch.create", "collab.join", "collab.publish", "plugin.import", "file.openRecent",
    "file.showLeftOut"};

// Popup bodies being drawn, innermost last: the width each remembers and the widest row asked for.
struct Body {
    UiId key = 0;
    float remembered = 0;
    float needed = 0;
};
std::vector<Body>& bodies(UiContext& ctx) { return ui_store(ctx).get_or_create<std::vector<Body>>(ui_id(slot::kMenuBodies)); }

std::string_view submenu_name(std::string_view path, std::string_view row_path) {
    // A direct child path: "View/Panels" under "View".
    if (row_path.size() <= path.size() + 1 || !row_path.starts_with(path) || row_path[path.size()] != '/') return {};
    std::string_view rest = row_path.substr(path.size() + 1);
    if (rest.find('/') != std::string_view::npos) return {};
    return rest;
}

// Beside no document (the home screen) only the rows that need none can run.
bool runs_without_document(WindowFrame wf, std::string_view action) {
    if (wf.tab() && !wf.win.home_view.home) return true;
    if (const CommandSpec* c = engine_command_lookup(action)) return !c->policy.needs_document;
    return action == "collab.join" || action == "plugin.import";
}

}  // namespace

bool menu_action_enabled(std::string_view action) {
    return engine_command_lookup(action) != nullptr || std::ranges::find(kOwnIds, action) != kOwnIds.end();
}

float canvas_menu_entry_width(std::string_view label, std::string_view shortcut, float indent) {
    const std::string sc = shown_shortcut(shortcut);
    return ui_text_width(label, kLabelSize) + indent + 28 + (sc.empty() ? 8 : ui_text_width(sc, kLabelSize) + 26);
}

UiId menu_width_key(std::string_view popup) { return ui_id("menu_w", ui_id(popup), ui_language_code(ui_current_language())); }

float menu_body_width(UiContext& ctx, std::string_view popup) {
    return std::max(kMenuMinWidth, ui_mem_get_f32(ctx, menu_width_key(popup)).value_or(0));
}

void menu_bodies_reset(UiContext& ctx) { bodies(ctx).clear(); }

void menu_note_width(UiContext& ctx, float needed) {
    auto& open = bodies(ctx);
    if (!open.empty() && std::isfinite(needed)) open.back().needed = std::max(open.back().needed, needed);
}

bool canvas_menu_entry(UiContext& ctx, std::string_view label, std::string_view shortcut, bool enabled, bool checked,
                       float indent, const Tokens& tokens) {
    menu_note_width(ctx, canvas_menu_entry_width(label, shortcut, indent));
    ImGui::PushID(label.data(), label.data() + label.size());
    UiMenuRowItem item;
    item.key = "entry";
    item.height = kMenuEntryHeight;
    item.label = label;
    item.shortcut = shortcut;
    item.check = checked ? A11yCheck::checked : A11yCheck::not_checkable;
    item.enabled = enabled;
    const UiMenuRow row = ui_menu_row(ctx, item);
    ImGui::PopID();
    // A plain row under the pointer or the keyboard closes the submenu its menu has open.
    if (row.lit) ImGui::GetStateStorage()->SetBool(kEntryLitKey, true);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 p(row.rect.x0, row.rect.y0), q(row.rect.x1, row.rect.y1);
    const bool lit = enabled && row.lit;
    if (lit) draw->AddRectFilled(p, q, ui_color_to_toolkit(tokens.menu_highlight), 5);
    const UiColor main = enabled ? tokens.menu_text : tokens.menu_text_secondary;
    if (checked)
        ui_icon_paint_in_rect(draw, ImGui::GetIO().DisplayFramebufferScale.x,
                              UiRect{p.x + 6, p.y + kMenuEntryHeight / 2 - 6, p.x + 18, p.y + kMenuEntryHeight / 2 + 6},
                              Icon::Check, main);
    const float ty = p.y + (kMenuEntryHeight - kLabelSize) / 2 - 1;
    draw->PushClipRect(ImVec2(p.x + 28 + indent, p.y), ImVec2(q.x - 8, q.y), true);
    const std::string text(label);
    draw->AddText(ImGui::GetFont(), kLabelSize, ImVec2(p.x + 28 + indent, ty), ui_color_to_toolkit(main), text.c_str());
    draw->PopClipRect();
    if (const std::string sc = shown_shortcut(shortcut); !sc.empty()) {
        const UiColor c = lit ? tokens.menu_text : tokens.menu_text_secondary;
        draw->AddText(ImGui::GetFont(), kLabelSize, ImVec2(q.x - 10 - ui_text_width(sc, kLabelSize), ty),
                      ui_color_to_toolkit(c), sc.c_str());
    }
    return row.clicked;
}

bool submenu_row(UiContext& ctx, std::string_view title, const Tokens& tokens) {
    ImGui::PushID(title.data(), title.data() + title.size());
    UiMenuRowItem item;
    item.key = "submenu";
    item.height = kMenuEntryHeight;
    item.label = title;
    item.kind = UiMenuRowKind::submenu;
    const UiMenuRow row = ui_menu_row(ctx, item);
    ImGui::PopID();
    const ImVec2 p(row.rect.x0, row.rect.y0);
    const float w = row.rect.x1 - row.rect.x0;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (row.lit) draw->AddRectFilled(p, ImVec2(p.x + w, p.y + kMenuEntryHeight), ui_color_to_toolkit(tokens.menu_highlight), 5);
    const std::string text(title);
    menu_note_width(ctx, ui_text_width(title, kLabelSize) + 56);
    draw->AddText(ImGui::GetFont(), kLabelSize, ImVec2(p.x + 28, p.y + (kMenuEntryHeight - kLabelSize) / 2 - 1),
                  ui_color_to_toolkit(tokens.menu_text), text.c_str());
    ui_icon_paint_in_rect(draw, ImGui::GetIO().DisplayFramebufferScale.x,
                          UiRect{p.x + w - 22, p.y + kMenuEntryHeight / 2 - 6, p.x + w - 10, p.y + kMenuEntryHeight / 2 + 6},
                          Icon::ChevronRight, tokens.menu_text_secondary);
    return row.lit;
}

void menu_separator(const Tokens& tokens) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float w = ImGui::GetContentRegionAvail().x;
    ImGui::Dummy(ImVec2(w, 9));
    ImGui::GetWindowDrawList()->AddLine(ImVec2(p.x + 8, p.y + 4.5f), ImVec2(p.x + w - 8, p.y + 4.5f),
                                        ui_color_to_toolkit(UiColor{tokens.menu_text_secondary.r, tokens.menu_text_secondary.g,
                                                                    tokens.menu_text_secondary.b, 77}),
                                        1);
}

namespace {

constexpr float kScrollSignHeight = 18;

// A chevron on the menu's own fill at each edge where rows are scrolled out of sight (the wheel
// scrolls them in).
void menu_scroll_signs(UiContext& ctx) {
    const float max = ImGui::GetScrollMaxY();
    if (max <= 0) return;
    const float scroll = ImGui::GetScrollY();
    const ImVec2 a = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    const ImVec2 b{a.x + size.x, a.y + size.y};
    const Tokens tokens = ui_tokens(ctx).value_or(ui_tokens_light());
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PushClipRect(a, b, false);
    const auto sign = [&](bool down) {
        const float y0 = down ? b.y - kScrollSignHeight : a.y, y1 = y0 + kScrollSignHeight;
        draw->AddRectFilled(ImVec2(a.x, y0), ImVec2(b.x, y1), ui_color_to_toolkit(tokens.menu_bg), 13.0f,
                            down ? ImDrawFlags_RoundCornersBottom : ImDrawFlags_RoundCornersTop);
        const float cx = (a.x + b.x) / 2, cy = (y0 + y1) / 2, d = down ? 3.0f : -3.0f;
        draw->AddTriangleFilled(ImVec2(cx - 6, cy - d), ImVec2(cx + 6, cy - d), ImVec2(cx, cy + d),
                                ui_color_to_toolkit(tokens.menu_text_secondary));
    };
    if (scroll > 0) sign(false);
    if (scroll < max) sign(true);
    draw->PopClipRect();
}

}  // namespace

void menu_popup_begin(WindowFrame wf, UiContext& ctx, const char* id, UiVec2 pos, const Tokens& tokens) {
    const float width = menu_body_width(ctx, id);
    bodies(ctx).push_back({menu_width_key(id), ui_mem_get_f32(ctx, menu_width_key(id)).value_or(0), 0});
    // Kept inside the screen, by the height its content took when last laid out for the bottom edge.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float height = ui_window_next_height(id);
    // The layer of the window this popup opens from, before it becomes the current one.
    const UiLayer parent = ui_current_layer(ctx);
    const float x = std::clamp(pos.x, 0.0f, std::max(0.0f, display.x - width - 16));
    const float y = std::clamp(pos.y, 0.0f, std::max(0.0f, display.y - height));
    ImGui::SetNextWindowPos(ImVec2(x, y));
    ImGui::SetNextWindowSize(ImVec2(width + 16, 0));
    // No taller than the screen: a longer list scrolls, with a sign at the edge where rows are hidden.
    ImGui::SetNextWindowSizeConstraints(ImVec2(width + 16, 0), ImVec2(width + 16, std::max(display.y, 1.0f)));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ui_color_to_toolkit(tokens.menu_bg));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 13);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8, 8));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImGui::Begin(id, nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing);
    ui_window_to_front();
    // Each opening starts at the list's top, whatever an earlier one scrolled to.
    if (ImGui::IsWindowAppearing()) ImGui::SetScrollY(0);
    // The height it takes this frame is known only now: its content may have grown since it was last laid
    // out (entries of another selection).
    const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    const float fit = std::clamp(at.y, 0.0f, std::max(0.0f, display.y - size.y));
    if (fit != at.y) {
        ImGui::SetWindowPos(ImVec2(at.x, fit));
        // Its fill is drawn and its rows clipped where it stood: shown as it is, its top rows would be cut
        // off until something else drew a frame. The next one draws it whole where it stands now.
        wf.app.repaint.now = true;
    }
    // Its rows are on a layer of their own; the keyboard follows into it from the widget that opened it.
    // Only a popup opened from where the focus is: a submenu shown beside a focused button's menu
    // leaves the record to that menu.
    ui_popup_layer_push(ctx);
    const UiId focused = ui_focused_widget(ctx);
    const auto opener = ui_widget_info(ctx, focused);
    if (focused != 0 && opener && opener->layer == parent) {
        wf.extra.regions_recording.popup = ui_current_layer(ctx).id;
        wf.extra.regions_recording.popup_opener = focused;
    }
}

void menu_popup_end(UiState& ui, UiContext& ctx) {
    menu_scroll_signs(ctx);
    ui_popup_layer_pop(ctx);
    // A popup's first frame lays out an empty body: the next frame places it by its real height.
    if (ImGui::IsWindowAppearing()) ui.repaint.now = true;
    ImGui::End();
    ImGui::PopStyleVar(4);
    ImGui::PopStyleColor();
    auto& open = bodies(ctx);
    if (open.empty()) return;
    const Body body = open.back();
    open.pop_back();
    // Only ever wider: the next frame lays the popup out again.
    if (body.needed > body.remembered && body.needed > 0) {
        ui_mem_set_f32(ctx, body.key, body.needed);
        if (body.needed > kMenuMinWidth) ui.repaint.now = true;
    }
}

namespace {

// The recent files as a submenu of their own: a click opens one, or clears the list.
bool open_recent_body(WindowFrame wf, UiContext& ctx, const Tokens& tokens) {
    UiState& ui = wf.app;
    const std::vector<std::string> files = engine_prefs(ui.engine).recent_files;
    std::optional<Json> args;
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::error_code ec;
        const bool exists = std::filesystem::exists(std::filesystem::path(files[i]), ec) && !ec;
        const std::string label = recent_file_label(files[i]);
        ImGui::PushID(static_cast<int>(i));
        const bool clicked = canvas_menu_entry(ctx, label, {}, exists, false, 0, tokens);
        ImGui::PopID();
        if (clicked && exists && !args) args = Json{{"path", files[i]}};
    }
    if (!files.empty()) menu_separator(tokens);
    if (canvas_menu_entry(ctx, ui_tr_text("Clear recent"), {}, !files.empty(), false, 0, tokens) && !files.empty() &&
        !args)
        args = Json{{"clear", true}};
    if (!args) return false;
    if (args->contains("clear")) {
        (void)shell_run_command(wf, "file.openRecent", *args);
        return true;
    }
    // The file is read beside the frame loop; the window leaves home once it is open. The answer only
    // comes while the asking window is open, so its frame still refers to that window's own block.
    shell_run_file_command_then(wf, "file.openRecent", *args, [wf](WindowFrame, const Json& result) {
        if (result.is_object() && result.contains("index")) wf.win.home_view.home = false;
    });
    return true;
}

}  // namespace

std::string recent_file_label(std::string_view path) {
    const std::filesystem::path p{std::string(path)};
    std::string name = p.filename().string();
    if (name.empty()) name = std::string(path);
    return utf8_valid(name) ? name : utf8_encode(utf8_decode(name));
}

namespace {

// The tick of a preference row; none for other actions.
std::optional<bool> pref_row_ticked(const Engine& engine, std::string_view action) {
    struct PrefTick {
        std::string_view action;
        bool Prefs::*value;
    };
    static constexpr PrefTick kPrefTicks[] = {
        {"pref.keepTool", &Prefs::keep_tool},
        {"pref.highlightHover", &Prefs::highlight_on_hover},
        {"pref.renameDuplicates", &Prefs::rename_duplicates},
        {"pref.showDimensions", &Prefs::show_dimensions},
        {"pref.numberKeysOpacity", &Prefs::number_keys_opacity},
    };
    for (const PrefTick& p : kPrefTicks)
        if (p.action == action) return (engine_prefs(engine)).*p.value;
    return std::nullopt;
}

}  // namespace

std::optional<bool> menu_row_ticked(const Engine& engine, TabId tab, std::string_view action) {
    if (auto pref = pref_row_ticked(engine, action)) return pref;
    return engine_view_toggle_state(engine, tab, action);
}

bool show_menu_items(WindowFrame wf, UiContext& ctx, std::string_view path, const Tokens& tokens) {
    UiState& ui = wf.app;
    const auto rows = menu_model();
    const bool not_mac = ui_shortcut_style() == ShortcutStyle::word;
    bool ran = false;
    std::optional<std::string_view> clicked;
    bool after_separator = true;  // drops leading separators and runs of them
    std::vector<std::string_view> shown_submenus;
    std::string open_key = "menu_open/" + std::string(path);
    ImGuiStorage* store = ImGui::GetStateStorage();
    const ImGuiID open_id = ImGui::GetID(open_key.c_str());
    // A menu shown again starts with its submenus closed; one whose plain row was lit last frame
    // closes the submenu it had open (and draws again at once, so it doesn't linger until the next event).
    const bool entry_lit = store->GetBool(kEntryLitKey, false);
    store->SetBool(kEntryLitKey, false);
    if (ImGui::IsWindowAppearing() || entry_lit) {
        if (store->GetInt(open_id, 0) != 0 && !ImGui::IsWindowAppearing()) ui.repaint.now = true;
        store->SetInt(open_id, 0);
    }
    // A submenu row that opens its popup to the right of the row; true when the row is hovered.
    auto nested = [&](std::string_view title, const std::string& full, auto&& body) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float w = ImGui::GetContentRegionAvail().x;
        const ImGuiID sub_id = ImGui::GetID(full.c_str());
        if (submenu_row(ctx, title, tokens)) store->SetInt(open_id, static_cast<int>(sub_id));
        if (store->GetInt(open_id, 0) != static_cast<int>(sub_id)) return;
        menu_popup_begin(wf, ctx, ("menu/" + full).c_str(), UiVec2{at.x + w + 4, at.y - 8}, tokens);
        if (body()) ran = true;
        menu_popup_end(ui, ctx);
    };
    if (path == "Plugins" &&
        ui_plugins_menu(wf, ctx, tokens, [&](std::string_view title, const std::string& full, const std::function<bool()>& body) {
            nested(title, full, body);
        }))
        return true;
    if (ran) return true;
    for (const MenuRow& r : rows) {
        if (ran) break;
        if (r.path == path) {
            if (menu_row_separator(r)) {
                if (!after_separator) menu_separator(tokens);
                after_separator = true;
                continue;
            }
            after_separator = false;
            if (r.action == "file.openRecent") {
                const std::string full = std::string(path) + "/" + std::string(r.label);
                nested(ui_tr_cmd_label(true, r.action, r.label).view(), full,
                       [&] { return open_recent_body(wf, ctx, tokens); });
                continue;
            }
            const auto sc = engine_action_shortcut(r.action, not_mac);
            const bool enabled = menu_action_enabled(r.action) && runs_without_document(wf, r.action);
            const bool ticked = menu_row_ticked(ui.engine, wf.tab_id(), r.action).value_or(false);
            const TrLabel label = ui_tr_cmd_label(true, r.action, r.label);
            if (canvas_menu_entry(ctx, label.view(), sc.value_or(std::string_view()), enabled, ticked, 0, tokens) &&
                enabled && !clicked)
                clicked = r.action;
            continue;
        }
        const std::string_view sub = submenu_name(path, r.path);
        if (sub.empty() || std::ranges::find(shown_submenus, sub) != shown_submenus.end()) continue;
        shown_submenus.push_back(sub);
        after_separator = false;
        const std::string sub_path(r.path);
        nested(ui_tr_text(sub), sub_path, [&] { return show_menu_items(wf, ctx, sub_path, tokens); });
    }
    if (ran) return true;
    if (!clicked) return false;
    canvas_menu_action(wf, *clicked);
    return true;
}

}  // namespace zelto::shell
