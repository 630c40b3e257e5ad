// The about window: the product page, contributors, credited models and the terms.
#include <imgui.h>

#include <algorithm>

#include "dialogs/window.hpp"
#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/dialogs/credits.hpp"
#include "zelto/ui/dialogs/dialogs.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

constexpr UiColor kTile{0x0D, 0x99, 0xFF, 255};
constexpr std::string_view kWebPage = "https://zelto.app";
constexpr std::string_view kCommunity = "https://zelto.app/community";
// The login is appended straight after this prefix, so the trailing slash has to stay.
constexpr std::string_view kProfilePrefix = "https://zelto.app/people/";
// Shared by the header cells, the body cells and the table heights worked out below, so that drawn
// rows and reserved space change together.
constexpr float kRowHeight = 22;

// The index here is the page number kept in `ui.window.about_page` and switched on in
// `about_window_show`; reordering the names means reordering the cases there.
constexpr std::string_view kPages[] = {ui_tr_key("About"), ui_tr_key("Contributors"), ui_tr_key("Models"),
                                       ui_tr_key("Terms & EULA")};

// The id is built from the label with a fixed index of 0, so the labels within one strip must
// differ. The click is only reported; the caller changes the page.
bool tab_button(UiContext& ctx, std::string_view label, bool selected, const Tokens& t) {
    const UiRect r = alloc(text_width(label, kTextSize) + 20, 26);
    const UiResult res = interact(ctx, child_id("about_tab", 0, label), r, Sense{true, false, true});
    ui_a11y_tab(ctx, res.id, r, label, selected);
    if (selected) fill(r, t.selected_bg, 5);
    else if (res.hovered) fill(r, t.hover_bg, 5);
    text_centred(r, label, kTextSize, selected ? t.text : t.text_secondary);
    return res.clicked;
}

// `key` gives the link its id apart from `label`, so the id stays the same when a translation
// changes the words. The box is 4 taller than the text: the text starts 2 down and the hover
// underline runs along the bottom edge.
bool link(UiContext& ctx, std::string_view label, std::string_view key, const Tokens& t) {
    const UiRect r = alloc(text_width(label, kTextSize), kTextSize + 4);
    const UiResult res = interact(ctx, child_id("about_link", 0, key), r, Sense{true, false, true});
    ui_a11y_link(ctx, res.id, r, label);
    text({r.x0, r.y0 + 2}, label, kTextSize, t.link);
    if (res.hovered) painter()->AddLine(ImVec2(r.x0, r.y1), ImVec2(r.x1, r.y1), col(t.link));
    return res.clicked;
}

// All choices of the contributors page share the "credits_choice" ids, told apart by label alone,
// so the name choices and the two layout choices must not have equal labels. The extra 12 of width
// is a margin of 6 on both sides of the text.
bool selectable(UiContext& ctx, std::string_view label, bool selected, const Tokens& t) {
    const UiRect r = alloc(text_width(label, kTextSize) + 12, 22);
    const UiResult res = interact(ctx, child_id("credits_choice", 0, label), r, Sense{true, false, true});
    ui_a11y_option(ctx, res.id, r, label, selected);
    if (selected) fill(r, t.selected_bg, 4);
    else if (res.hovered) fill(r, t.hover_bg, 4);
    text_mid(r, r.x0 + 6, label, kTextSize, t.text);
    return res.clicked;
}

// Stays on the current line at both ends, so a caller puts it between two controls without a
// `SameLine` of its own.
void separator_v(const Tokens& t) {
    ImGui::SameLine();
    const UiRect r = alloc(1, 22);
    fill(r, t.border, 0);
    ImGui::SameLine();
}

// One column header: its label, the sort triangle on the sort column and a line along the bottom.
// Sorting headers take clicks and focus; the others are plain labels.
UiResult header_cell(UiContext& ctx, const Tokens& t, std::string_view label, bool right, std::optional<bool> sort_dir,
                     bool sorts, std::string_view hover) {
    // The cell's position and width are read before `Dummy` reserves the space, because `Dummy`
    // moves the cursor on.
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const float w = ImGui::GetContentRegionAvail().x;
    const UiRect r{min.x, min.y, min.x + w, min.y + kRowHeight};
    ImGui::Dummy(ImVec2(w, kRowHeight));
    UiResult res = interact(ctx, child_id("credits_header", 0, label), r, Sense{sorts, false, sorts});
    if (sorts) ui_a11y_button(ctx, res.id, r, label);
    if (!hover.empty()) ui_hover_text(res, hover);
    const float lw = text_width(label, kTextSize);
    // Right-aligned labels are placed back from the cell's right edge: with the edge at 200 and a
    // label 40 wide, the text starts at 154. `padded_cell` uses the same margins, so values line
    // up with their header.
    const float x = right ? r.x1 - 6 - lw : r.x0 + 6;
    const bool strong = sort_dir.has_value() || res.hovered;
    text_mid(r, x, label, kTextSize, strong ? t.text : t.text_secondary);
    if (sort_dir) {
        const float cy = (r.y0 + r.y1) / 2;
        // The triangle is 6 wide with a gap of 6, on the inner side of the label. For a label at
        // 100 that is 40 wide it starts at 146 when left-aligned, and at 88, ending at 94, when
        // right-aligned.
        const float tx = right ? x - 6 - 6 : x + lw + 6;
        const bool ascending = *sort_dir;
        // Screen y grows downwards, so ascending puts the apex at the smaller y and points up:
        // with `cy` 11 the apex is at 8.3 and the base at 12.8. Descending mirrors both about
        // `cy`.
        const float apex = ascending ? cy - 2.7f : cy + 2.7f, base = ascending ? cy + 1.8f : cy - 1.8f;
        painter()->AddTriangleFilled(ImVec2(tx, base), ImVec2(tx + 6, base), ImVec2(tx + 3, apex), col(t.accent));
    }
    painter()->AddLine(ImVec2(r.x0, r.y1 - 0.5f), ImVec2(r.x1, r.y1 - 0.5f), col(t.border));
    return res;
}

// Takes the full width left in the table column, as `header_cell` does, so right-aligned numbers
// end at the same x as their header.
void padded_cell(std::string_view s, bool right, const Tokens& t) {
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const float w = ImGui::GetContentRegionAvail().x;
    const UiRect r{min.x, min.y, min.x + w, min.y + kRowHeight};
    ImGui::Dummy(ImVec2(w, kRowHeight));
    text_mid(r, right ? r.x1 - 6 - text_width(s, kTextSize) : r.x0 + 6, s, kTextSize, t.text);
}

// The widest of the header and the cells, with 6 of margin on both sides. The header's second 12
// is the triangle's width and gap, counted whether or not the column is sorted, so the width
// doesn't jump when the sort moves. A header of 50 needs 74; a cell of 80 needs 92 and wins.
float column_width(std::string_view header, const std::vector<std::string>& cells) {
    float w = text_width(header, kTextSize) + 12 + 12;  // room for the triangle
    for (const std::string& c : cells) w = std::max(w, text_width(c, kTextSize) + 12);
    return w;
}

// Gives a copy, or the defaults while nothing has been stored. Changes to it last only once
// `credits_view_page` writes them back.
CreditsView view_get(UiContext& ctx) { return ui_slot_get<CreditsView>(ctx, ui_id("credits_view")).value_or(CreditsView{}); }

// The id comes from the login and not from the shown name, so it stays the same when the reader
// switches between username, display name and real name.
void contributor_link(UiState& ui, UiContext& ctx, const Contributor& c, CreditsName name, const Tokens& t) {
    const std::string shown = credits_shown_name(c, name);
    const UiRect r = alloc(text_width(shown, kTextSize), kTextSize + 4);
    const UiResult res = interact(ctx, child_id("credits_person", 0, c.login), r, Sense{true, false, true});
    ui_a11y_link(ctx, res.id, r, shown);
    text({r.x0, r.y0 + 2}, shown, kTextSize, t.link);
    ui_hover_text(res, credits_hover_text(c));
    if (res.clicked) ui.host->open_url(std::string(kProfilePrefix) + c.login);
}

// Works on a copy of the view through the whole page. The controls change the copy before the list
// is drawn, so their effect shows in the same frame; a click on a table header is applied after
// the table and shows in the next one.
void credits_view_page(UiState& ui, UiContext& ctx, const Tokens& t) {
    const Credits& credits = credits_builtin();
    CreditsView v = view_get(ctx);
    // Controls.
    ui_label_small(ctx, ui_tr_text("Show"), t.text_secondary);
    constexpr std::pair<CreditsName, std::string_view> kNames[] = {{CreditsName::Username, ui_tr_key("Username")},
                                                                   {CreditsName::Display, ui_tr_key("Display name")},
                                                                   {CreditsName::Real, ui_tr_key("Real name")}};
    for (const auto& [n, label] : kNames) {
        ImGui::SameLine();
        if (selectable(ctx, ui_tr_text(label), v.name == n, t)) v.name = n;
    }
    separator_v(t);
    ui_label_small(ctx, ui_tr_text("Sort"), t.text_secondary);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(170);
    // `EndCombo` may be called only when `BeginCombo` returned true, so it sits inside the branch.
    // The labels go through `std::string` because the toolkit needs a terminated string, which a
    // view does not promise.
    if (ImGui::BeginCombo("##credits_sort", std::string(ui_tr_text(credits_sort_long_label(v.sort))).c_str())) {
        // The index is cast to `CreditsSort`, so the enum's values must run from 0 without gaps up
        // to `kCreditsSortCount`. The table columns below rely on the same numbering.
        for (std::size_t i = 0; i < kCreditsSortCount; ++i) {
            const auto key = static_cast<CreditsSort>(i);
            if (ImGui::Selectable(std::string(ui_tr_text(credits_sort_long_label(key))).c_str(), key == v.sort)) v.sort = key;
        }
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    const UiResult flip = ui_text_button(ctx, v.ascending ? "⏶" : "⏷", false, true);
    ui_hover_text(flip, ui_tr_text("Reverse the order"));
    if (flip.clicked) v.ascending = !v.ascending;
    separator_v(t);
    if (selectable(ctx, ui_tr_text("Grab bag"), !v.table, t)) v.table = false;
    ImGui::SameLine();
    if (selectable(ctx, ui_tr_text("Table"), v.table, t)) v.table = true;
    // Statistics.
    ui_label_small(ctx,
                   ui_tr_fmt("Contributors: {people} · Commits: {commits}",
                             {{"people", format_thousands(credits.total_contributors)},
                              {"commits", format_thousands(credits.total_commits)}}),
                   t.text_secondary);
    ImGui::Separator();
    if (credits.contributors.empty()) {
        ui_label_small(ctx, ui_tr_text("No contributor data was built into this copy."), t.text_secondary);
    } else if (!v.table) {
        // The right edge is taken before the first name is placed, while the cursor is still at
        // the start of the line.
        const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
        bool first = true;
        for (const Contributor& c : credits.contributors) {
            const float w = text_width(credits_shown_name(c, v.name), kTextSize);
            // Names are wrapped by hand: the next one stays on the line if the previous one's
            // right end, the gap of 14 and its own width fit. With the previous name ending at 500
            // and the edge at 600, a width of 80 reaches 594 and stays, while 90 reaches 604 and
            // starts a new line. The first name is exempt, since the last item then is not a name.
            if (!first && ImGui::GetItemRectMax().x + 14 + w <= right) ImGui::SameLine(0, 14);
            first = false;
            contributor_link(ui, ctx, c, v.name, t);
        }
    } else {
        const auto rows = credits_sorted(credits.contributors, v);
        std::array<float, kCreditsSortCount> widths{};
        // The name column has a fixed width and is not measured, which is why the loop starts at
        // 1.
        widths[0] = 110;
        // Every row is measured, not just those scrolled into view, so the columns keep their
        // widths while scrolling.
        for (std::size_t col_i = 1; col_i < kCreditsSortCount; ++col_i) {
            std::vector<std::string> cells;
            for (const Contributor* c : rows) cells.push_back(credits_cell_text(*c, static_cast<CreditsSort>(col_i)));
            widths[col_i] = column_width(ui_tr_text(credits_sort_short_label(static_cast<CreditsSort>(col_i))), cells);
        }
        // The vertical scrollbar takes its room from the table's outer width, so it is counted in
        // with the columns.
        float total = ImGui::GetStyle().ScrollbarSize;
        for (float w : widths) total += w;
        // With an item spacing of 4 the body is 292 high, and the header row adds 22 to that. The
        // lower bound keeps one row's height whatever the style's spacing.
        const float body = std::max(22.0f, 296 - ImGui::GetStyle().ItemSpacing.y);
        const ImGuiTableFlags flags = ImGuiTableFlags_ScrollY | ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_RowBg;
        if (ImGui::BeginTable("credits_table", static_cast<int>(kCreditsSortCount), flags, ImVec2(total, body + kRowHeight))) {
            // Freezing and column setup must come before the first row. The frozen row keeps the
            // headers in place while the body scrolls; the columns get no names because
            // `header_cell` draws the labels.
            ImGui::TableSetupScrollFreeze(0, 1);
            for (std::size_t i = 0; i < kCreditsSortCount; ++i)
                ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, widths[i]);
            ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
            // A header click is held back until the table has ended: `rows` was sorted with the
            // old view, and the headers still to be drawn read that view for their triangle.
            std::optional<CreditsSort> clicked;
            for (std::size_t i = 0; i < kCreditsSortCount; ++i) {
                ImGui::TableSetColumnIndex(static_cast<int>(i));
                const auto key = static_cast<CreditsSort>(i);
                // Only the sort column gets a direction; the empty value draws the others without
                // a triangle.
                const std::optional<bool> dir = key == v.sort ? std::optional<bool>(v.ascending) : std::nullopt;
                if (header_cell(ctx, t, ui_tr_text(credits_sort_short_label(key)), credits_sort_is_count(key), dir, true,
                                ui_tr_text(credits_sort_long_label(key)))
                        .clicked)
                    clicked = key;
            }
            for (const Contributor* c : rows) {
                ImGui::TableNextRow(0, kRowHeight);
                ImGui::TableSetColumnIndex(0);
                // The link places itself at the cursor without the margin that `padded_cell` adds,
                // so an empty item of 6 supplies it, and `SameLine(0, 0)` adds no further gap.
                ImGui::Dummy(ImVec2(6, 0));
                ImGui::SameLine(0, 0);
                contributor_link(ui, ctx, *c, v.name, t);
                for (std::size_t i = 1; i < kCreditsSortCount; ++i) {
                    ImGui::TableSetColumnIndex(static_cast<int>(i));
                    const auto key = static_cast<CreditsSort>(i);
                    padded_cell(credits_cell_text(*c, key), credits_sort_is_count(key), t);
                }
            }
            ImGui::EndTable();
            if (clicked) v = credits_header_click(v, *clicked);
        }
    }
    // Reached with the list empty too, so choices made in the controls are kept even when there is
    // nothing to show.
    ui_slot_set<CreditsView>(ctx, ui_id("credits_view"), v);
}

// The headers, the six strings from `credits_model_row` and the widths share one column order.
// Columns from index 3 on are right-aligned in both header and body, so a new column has to be
// fitted into all of these.
void models_page(UiContext& ctx, const Tokens& t) {
    const Credits& credits = credits_builtin();
    constexpr std::string_view kHeaders[] = {ui_tr_key("Company"), ui_tr_key("Model"), ui_tr_key("Version"),
                                             ui_tr_key("Commits"), ui_tr_key("% of all commits"), ui_tr_key("Lines +/−")};
    std::vector<std::array<std::string, 6>> rows;
    for (const CreditedModel& m : credits.models) rows.push_back(credits_model_row(m, credits.total_commits));
    std::array<float, 6> widths{};
    widths[0] = 110;
    float total = ImGui::GetStyle().ScrollbarSize + widths[0];
    for (std::size_t i = 1; i < 6; ++i) {
        std::vector<std::string> cells;
        for (const auto& r : rows) cells.push_back(r[i]);
        widths[i] = column_width(ui_tr_text(kHeaders[i]), cells);
        total += widths[i];
    }
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    // The table grows with its rows up to 320 and scrolls beyond that. With a spacing of 4, five
    // rows give 26 * 5 + 4 + 24 = 158, while twelve would give 340 and are cut to 320.
    const float height = std::min(320.0f, (kRowHeight + spacing) * static_cast<float>(rows.size()) + spacing + 24);
    const ImGuiTableFlags flags = ImGuiTableFlags_ScrollY | ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_RowBg;
    // The lower bound matters with few rows: with none, the height would be 28 at a spacing of 4,
    // and is raised to 50. `EndTable` must not be called when `BeginTable` returns false, hence
    // the early return.
    if (!ImGui::BeginTable("credits_models", 6, flags, ImVec2(total, std::max(height, 22.0f + 24 + spacing)))) return;
    ImGui::TableSetupScrollFreeze(0, 1);
    for (float w : widths) ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, w);
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
    for (std::size_t i = 0; i < 6; ++i) {
        ImGui::TableSetColumnIndex(static_cast<int>(i));
        (void)header_cell(ctx, t, ui_tr_text(kHeaders[i]), i >= 3, std::nullopt, false, {});
    }
    for (const auto& r : rows) {
        ImGui::TableNextRow(0, kRowHeight);
        for (std::size_t i = 0; i < 6; ++i) {
            ImGui::TableSetColumnIndex(static_cast<int>(i));
            padded_cell(r[i], i >= 3, t);
        }
    }
    ImGui::EndTable();
}

// The libraries and fonts the program is built on, sortable by name or licence.
void dependencies_table(UiContext& ctx, const Tokens& t) {
    const Credits& credits = credits_builtin();
    if (credits.dependencies.empty()) return;
    const UiId sort_id = ui_id("credits_deps_sort");
    // Column and direction: 0 name, 1 version, 2 licence, 3 use.
    auto [column, ascending] = ui_slot_get<std::pair<std::uint8_t, bool>>(ctx, sort_id).value_or(std::pair{std::uint8_t{0}, true});
    // Pointers are sorted, so the shared credits data keeps its own order, which is also the order
    // that ties fall back to.
    std::vector<const Dependency*> rows;
    for (const Dependency& d : credits.dependencies) rows.push_back(&d);
    // Returns a reference into the entry, so comparing copies nothing here. It reads `column` by
    // reference; a value above 2 selects the use.
    auto field = [&](const Dependency& d) -> const std::string& {
        return column == 0 ? d.name : column == 1 ? d.version : column == 2 ? d.licence : d.use;
    };
    // Descending flips the comparison instead of reversing the result, so equal entries keep their
    // original order in both directions. Case is folded for the comparison only.
    std::stable_sort(rows.begin(), rows.end(), [&](const Dependency* a, const Dependency* b) {
        const int c = text_lower(field(*a)).compare(text_lower(field(*b)));
        return ascending ? c < 0 : c > 0;
    });
    constexpr std::string_view kHeaders[] = {ui_tr_key("Built with"), ui_tr_key("Version"), ui_tr_key("Licence"),
                                             ui_tr_key("Used for")};
    const ImGuiTableFlags flags = ImGuiTableFlags_ScrollY | ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_RowBg;
    if (!ImGui::BeginTable("credits_dependencies", 4, flags, ImVec2(640, 200))) return;
    ImGui::TableSetupScrollFreeze(0, 1);
    // The columns add up to 620 of the table's 640, which leaves space at the right for the
    // scrollbar.
    constexpr float kWidths[] = {180, 90, 150, 200};
    for (float w : kWidths) ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, w);
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
    for (std::uint8_t i = 0; i < 4; ++i) {
        ImGui::TableSetColumnIndex(i);
        const std::optional<bool> dir = i == column ? std::optional<bool>(ascending) : std::nullopt;
        if (header_cell(ctx, t, ui_tr_text(kHeaders[i]), false, dir, true, {}).clicked) {
            // The direction must be settled before `column` changes, as the test compares with the
            // old column. From name ascending, a click on licence gives licence ascending, and a
            // second click gives licence descending.
            ascending = i == column ? !ascending : true;
            column = i;
        }
    }
    for (const Dependency* d : rows) {
        ImGui::TableNextRow(0, kRowHeight);
        // Same order as the column numbers in `field`, so the sorted column is the one under the
        // marked header.
        const std::string* cells[] = {&d->name, &d->version, &d->licence, &d->use};
        for (int i = 0; i < 4; ++i) {
            ImGui::TableSetColumnIndex(i);
            padded_cell(*cells[i], false, t);
        }
    }
    ImGui::EndTable();
    // The rows above were sorted before the headers were drawn, so a new choice stored here orders
    // them from the next frame.
    ui_slot_set<std::pair<std::uint8_t, bool>>(ctx, sort_id, {column, ascending});
}

void about_page(UiState& ui, UiContext& ctx, const Tokens& t) {
    // The whole header block is reserved first and then drawn into at fixed offsets, so the items
    // after it start below the tile and both lines of text.
    const UiRect head = alloc(640, 48);
    const UiRect tile{head.x0, head.y0, head.x0 + 48, head.y1};
    fill(tile, kTile, 10);
    icon(inset(tile, 10), Icon::Logo, kWhite);
    text({tile.x1 + 12, head.y0 + 4}, "Zelto", 18, t.text);
    std::string version = ui.host->program_version();
    text({tile.x1 + 12, head.y0 + 28}, ui_tr_fmt("Version {version}", {{"version", version}}), kTextSize, t.text_secondary);
    ImGui::Dummy(ImVec2(0, 12));
    ui_wrapped_label(ui_tr_text("Zelto is a design tool for interfaces and graphics: frames, vector shapes, text, "
                                "components and prototypes in one file, on your own computer."),
                     t.text)(ctx);
    ImGui::Dummy(ImVec2(0, 8));
    // The label leaves out everything up to and including the two slashes, which the constant must
    // therefore contain; the id and the opened page use the full text.
    if (link(ctx, kWebPage.substr(kWebPage.find("//") + 2), kWebPage, t)) ui.host->open_url(std::string(kWebPage));
    if (link(ctx, ui_tr_text("Community chat"), kCommunity, t)) ui.host->open_url(std::string(kCommunity));
    ImGui::Dummy(ImVec2(0, 8));
    dependencies_table(ctx, t);
    ImGui::Dummy(ImVec2(0, 8));
    ui_label_small(ctx, ui_tr_text("Made by Tarnwick Studios and everyone who sent a change."), t.text_secondary);
}

}  // namespace

// Draws the tabs and the chosen page while working on a local page number, which is written back
// after the window has been drawn.
void about_window_show(UiState& ui, UiContext& ctx, const Tokens& t) {
    // A stored number of 4 or more falls back to the first page; otherwise it would reach the
    // `default` case with no tab selected.
    std::uint8_t page = ui.window.about_page < 4 ? ui.window.about_page : 0;
    const bool open = dialog_window(ctx, t, {std::string(ui_tr_text("About Zelto")), "about", DialogAnchor::Centre, 640}, [&] {
        for (std::uint8_t i = 0; i < 4; ++i) {
            if (i > 0) ImGui::SameLine();
            // The click takes effect before the `switch`, so the new page is drawn in the same
            // frame.
            if (tab_button(ctx, ui_tr_text(kPages[i]), page == i, t)) page = i;
        }
        ImGui::Dummy(ImVec2(0, 12));
        switch (page) {
            case 0: about_page(ui, ctx, t); break;
            case 1: credits_view_page(ui, ctx, t); break;
            case 2: models_page(ctx, t); break;
            default: legal_terms_block(ui, ctx, t, t.text_secondary); break;
        }
    });
    ui.window.about_page = page;
    // The flag is only ever cleared here; opening the window is left to whoever sets it.
    if (!open) ui.window.about_open = false;
}

}  // namespace zelto::shell
