// Menu rows and the popups that hold them.
#include "zelto/ui/menus.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <string>

#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/ui/a11y.hpp"
#include "zelto/ui/canvas_menu.hpp"
#include "zelto/ui/color.hpp"
#include "zelto/ui/icons.hpp"
#include "zelto/ui/input.hpp"
#include "zelto/ui/menu_model.hpp"
#include "zelto/ui/translate.hpp"

namespace zelto::shell {

namespace {

// Shared by measuring and drawing; the widths worked out for a popup fit its text only while both
// use the same size.
constexpr float kLabelSize = 12;

// An empty shortcut stays empty, which callers test to leave out the right-hand column.
std::string shown_shortcut(std::string_view shortcut) {
    if (shortcut.empty()) return {};
    return format_shortcut(shortcut, ui_shortcut_style() == ShortcutStyle::word);
}

// The interface's own ids, which the menu action runner handles without the catalogue.
constexpr std::array<std::string_view, 12> kOwnIds = {
    "edit.copyLink", "edit.copyAsCss", "edit.copyAsSvg", "edit.copyAsPng", "edit.copyAsText", "edit.findReplace",
    "file.saveVersion", "branch.create", "collab.join", "collab.publish", "plugin.import", "file.openRecent"};

// Gives the child's name when row_path lies exactly one level below path, and an empty view
// otherwise. Under "View", "Viewer/Zoom" fails because the character at index 4 is 'e', and
// "View/Panels/Left" fails because a second slash remains. The result points into row_path's text.
std::string_view submenu_name(std::string_view path, std::string_view row_path) {
    // A direct child path: "View/Panels" under "View".
    if (row_path.size() <= path.size() + 1 || !row_path.starts_with(path) || row_path[path.size()] != '/') return {};
    std::string_view rest = row_path.substr(path.size() + 1);
    if (rest.find('/') != std::string_view::npos) return {};
    return rest;
}

}  // namespace

// An id found in neither the catalogue nor the list above is drawn in the secondary colour, and
// show_menu_items does not run it.
bool menu_action_enabled(std::string_view action) {
    return engine_command_lookup(action) != nullptr || std::ranges::find(kOwnIds, action) != kOwnIds.end();
}

// Has to agree with the offsets in canvas_menu_entry. For a 60 px label and a 30 px shortcut with
// no indent it gives 60 + 28 + 30 + 26 = 144: the label ends at 88 and the shortcut, drawn 10 px
// from the right edge, starts at 104, which leaves a gap of 16.
float canvas_menu_entry_width(std::string_view label, std::string_view shortcut, float indent) {
    const std::string sc = shown_shortcut(shortcut);
    return ui_text_width(label, kLabelSize) + indent + 28 + (sc.empty() ? 8 : ui_text_width(sc, kLabelSize) + 26);
}

// Reports a click even on a disabled row, since enabled only changes the colours here; the caller
// has to test it before running anything.
bool canvas_menu_entry(UiContext&, std::string_view label, std::string_view shortcut, bool enabled, bool checked,
                       float indent, const Tokens& tokens) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    // The toolkit asserts on an invisible button of zero width, so a window with no room left
    // still gets one pixel.
    const float w = std::max(1.0f, ImGui::GetContentRegionAvail().x);
    // Both ends are passed because the view need not be terminated. The label is the row's id, so
    // rows in one window need different labels.
    ImGui::PushID(label.data(), label.data() + label.size());
    const bool clicked = ImGui::InvisibleButton("entry", ImVec2(w, kMenuEntryHeight));
    // Focus counts as hovering so that a row reached with the keyboard lights up too.
    const bool hovered = ImGui::IsItemHovered() || ImGui::IsItemFocused();
    ImGui::PopID();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 q(p.x + w, p.y + kMenuEntryHeight);
    const bool lit = enabled && hovered;
    if (lit) draw->AddRectFilled(p, q, ui_color_to_toolkit(tokens.menu_highlight), 5);
    const UiColor main = enabled ? tokens.menu_text : tokens.menu_text_secondary;
    if (checked)
        ui_icon_paint_in_rect(draw, ImGui::GetIO().DisplayFramebufferScale.x,
                              UiRect{p.x + 6, p.y + kMenuEntryHeight / 2 - 6, p.x + 18, p.y + kMenuEntryHeight / 2 + 6},
                              Icon::Check, main);
    const float ty = p.y + (kMenuEntryHeight - kLabelSize) / 2 - 1;
    // Cuts a label that is too long 8 px before the right edge. The clip does not stop at the
    // shortcut; keeping the two apart relies on the popup being wide enough.
    draw->PushClipRect(ImVec2(p.x + 28 + indent, p.y), ImVec2(q.x - 8, q.y), true);
    const std::string text(label);
    draw->AddText(ImGui::GetFont(), kLabelSize, ImVec2(p.x + 28 + indent, ty), ui_color_to_toolkit(main), text.c_str());
    draw->PopClipRect();
    if (const std::string sc = shown_shortcut(shortcut); !sc.empty()) {
        const UiColor c = lit ? tokens.menu_text : tokens.menu_text_secondary;
        draw->AddText(ImGui::GetFont(), kLabelSize, ImVec2(q.x - 10 - ui_text_width(sc, kLabelSize), ty),
                      ui_color_to_toolkit(c), sc.c_str());
    }
    return clicked;
}

// Returns hover or focus rather than a click, so pointing at the row is enough to open its
// submenu.
bool submenu_row(std::string_view title, const Tokens& tokens) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float w = std::max(1.0f, ImGui::GetContentRegionAvail().x);
    ImGui::PushID(title.data(), title.data() + title.size());
    ImGui::InvisibleButton("submenu", ImVec2(w, kMenuEntryHeight));
    const bool hovered = ImGui::IsItemHovered() || ImGui::IsItemFocused();
    ImGui::PopID();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (hovered) draw->AddRectFilled(p, ImVec2(p.x + w, p.y + kMenuEntryHeight), ui_color_to_toolkit(tokens.menu_highlight), 5);
    const std::string text(title);
    draw->AddText(ImGui::GetFont(), kLabelSize, ImVec2(p.x + 28, p.y + (kMenuEntryHeight - kLabelSize) / 2 - 1),
                  ui_color_to_toolkit(tokens.menu_text), text.c_str());
    ui_icon_paint_in_rect(draw, ImGui::GetIO().DisplayFramebufferScale.x,
                          UiRect{p.x + w - 22, p.y + kMenuEntryHeight / 2 - 6, p.x + w - 10, p.y + kMenuEntryHeight / 2 + 6},
                          Icon::ChevronRight, tokens.menu_text_secondary);
    return hovered;
}

void menu_separator(const Tokens& tokens) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float w = ImGui::GetContentRegionAvail().x;
    // The row takes up 9 px and the line is drawn at 4.5, its middle.
    ImGui::Dummy(ImVec2(w, 9));
    ImGui::GetWindowDrawList()->AddLine(ImVec2(p.x + 8, p.y + 4.5f), ImVec2(p.x + w - 8, p.y + 4.5f),
                                        ui_color_to_toolkit(UiColor{tokens.menu_text_secondary.r, tokens.menu_text_secondary.g,
                                                                    tokens.menu_text_secondary.b, 77}),
                                        1);
}

// Pushes one colour and four style variables that stay in force for the popup's content, so each
// call needs a matching menu_popup_end.
void menu_popup_begin(const char* id, UiVec2 pos, const Tokens& tokens, float width) {
    ImGui::SetNextWindowPos(ImVec2(pos.x, pos.y));
    // The 16 px are the 8 px of padding on both sides, so the rows get the full width asked for. A
    // height of 0 lets the window fit its content.
    ImGui::SetNextWindowSize(ImVec2(width + 16, 0));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ui_color_to_toolkit(tokens.menu_bg));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 13);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8, 8));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImGui::Begin(id, nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing);
    // Done on every frame. A submenu begins after its parent within the frame, so it is raised
    // later and ends up above it.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
}

void menu_popup_end() {
    ImGui::End();
    // These counts must match the pushes in menu_popup_begin: a style variable added there has to
    // be popped here, or it leaks into whatever is drawn next.
    ImGui::PopStyleVar(4);
    ImGui::PopStyleColor();
}

// Draws the rows directly under path and calls itself for the open submenu. The result is true if
// an action ran at this level or in a submenu below it.
bool show_menu_items(UiState& ui, UiContext& ctx, std::string_view path, const Tokens& tokens) {
    const auto rows = menu_model();
    const bool not_mac = ui_shortcut_style() == ShortcutStyle::word;
    bool ran = false;
    // Many rows can share one child path; only the first of them places the submenu row, so a
    // submenu stands where its first entry appears in the model.
    std::vector<std::string_view> shown_submenus;
    std::string open_key = "menu_open/" + std::string(path);
    // Taken before any submenu popup begins, because beginning one changes the current window and
    // with it the storage and the id seed.
    ImGuiStorage* store = ImGui::GetStateStorage();
    const ImGuiID open_id = ImGui::GetID(open_key.c_str());
    for (const MenuRow& r : rows) {
        if (r.path == path) {
            if (menu_row_separator(r)) {
                menu_separator(tokens);
                continue;
            }
            const auto sc = engine_action_shortcut(r.action, not_mac);
            const bool enabled = menu_action_enabled(r.action);
            const TrLabel label = ui_tr_cmd_label(true, r.action, r.label);
            // The entry is drawn as the first operand, so disabled rows still appear; only the
            // action depends on enabled.
            if (canvas_menu_entry(ctx, label.view(), sc.value_or(std::string_view()), enabled, false, 0, tokens) &&
                enabled) {
                canvas_menu_action(ui, r.action);
                ran = true;
            }
            continue;
        }
        const std::string_view sub = submenu_name(path, r.path);
        if (sub.empty() || std::ranges::find(shown_submenus, sub) != shown_submenus.end()) continue;
        shown_submenus.push_back(sub);
        // Read before submenu_row moves the cursor, since the popup is placed beside this row.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float w = ImGui::GetContentRegionAvail().x;
        const ImGuiID sub_id = ImGui::GetID(std::string(sub).c_str());
        // One slot per path holds the id of the open submenu, so opening one closes its sibling.
        // Leaving the row does not clear the slot, which lets the pointer travel into the popup; 0
        // means none is open.
        if (submenu_row(ui_tr_text(sub), tokens)) store->SetInt(open_id, static_cast<int>(sub_id));
        if (store->GetInt(open_id, 0) == static_cast<int>(sub_id)) {
            const std::string sub_path = std::string(r.path);
            float width = kMenuMinWidth;
            for (const MenuRow& s : rows)
                if (s.path == sub_path && !menu_row_separator(s))
                    width = std::max(width, canvas_menu_entry_width(ui_tr_cmd_label(true, s.action, s.label).view(),
                                                                    engine_action_shortcut(s.action, not_mac).value_or(""), 0));
            // The parent's own padding takes 8 of the 12 px, which leaves a gap of 4 between
            // nested popups. Starting 8 px higher cancels the new popup's top padding, so its
            // first entry lines up with this row.
            menu_popup_begin(("menu/" + sub_path).c_str(), UiVec2{at.x + w + 12, at.y - 8}, tokens, width);
            if (show_menu_items(ui, ctx, sub_path, tokens)) ran = true;
            menu_popup_end();
        }
    }
    return ran;
}

}  // namespace zelto::shell
