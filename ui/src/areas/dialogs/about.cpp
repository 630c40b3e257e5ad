// The about window: the product page, contributors, credited models and the terms.
#include <imgui.h>

#include <algorithm>

#include "dialogs/window.hpp"
#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "dialogs/about.hpp"
#include "dialogs/credits.hpp"
#include "dialogs/tab_strip.hpp"
#include "zelto/ui/dialogs/dialogs.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

constexpr UiColor kTile{0x0D, 0x99, 0xFF, 255};
constexpr std::string_view kWebPage = "https://zelto.app";
constexpr std::string_view kCommunity = "https://zelto.app/community";
constexpr std::string_view kProfilePrefix = "https://zelto.app/people/";
constexpr float kCreditRowHeight = 22;

// Indexed by the numeric value of `AboutTab`, so the order here has to follow that enum.
constexpr std::string_view kPages[] = {ui_tr_key("About"), ui_tr_key("Contributors"), ui_tr_key("Models"),
                                       ui_tr_key("Terms & EULA")};
// In the order of the six strings of a model row. Positions matter: `models_page` gives column 1 a
// fixed width, and the columns from 3 on are aligned to the right.
constexpr std::string_view kModelTitles[] = {ui_tr_key("Company"), ui_tr_key("Model"), ui_tr_key("Version"),
                                             ui_tr_key("Commits"), ui_tr_key("% of all commits"), ui_tr_key("Lines +/−")};

// The id is built from `key` and not from the label, so a link keeps its identity when its label
// is translated. The click is handed back; opening the page is left to the caller.
bool link(UiContext& ctx, std::string_view label, std::string_view key, const Tokens& t) {
    const UiRect r = alloc(text_width(label, kTextSize), kTextSize + 4);
    const UiResult res = interact(ctx, child_id("about_link", 0, key), r, Sense{true, false, true});
    ui_a11y_link(ctx, res.id, r, label);
    text({r.x0, r.y0 + 2}, label, kTextSize, t.link);
    if (res.hovered) painter()->AddLine(ImVec2(r.x0, r.y1), ImVec2(r.x1, r.y1), col(t.link));
    return res.clicked;
}

// One choice out of a group. It changes no state itself: the caller assigns the value when this
// returns true. The label is part of the id, so two choices shown together must not have the same
// label.
bool selectable(UiContext& ctx, std::string_view label, bool selected, const Tokens& t) {
    const UiRect r = alloc(text_width(label, kTextSize) + 12, 22);
    const UiResult res = interact(ctx, child_id("credits_choice", 0, label), r, Sense{true, false, true});
    ui_a11y_option(ctx, res.id, r, label, selected);
    if (selected) fill(r, t.selected_bg, 4);
    else if (res.hovered) fill(r, t.hover_bg, 4);
    text_mid(r, r.x0 + 6, label, kTextSize, t.text);
    return res.clicked;
}

// Both `SameLine` calls matter: the first keeps the rule on the current row, the second lets the
// next item continue that row.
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
    // The cell takes the full width left in the column, so a click beside the letters counts too.
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const float w = ImGui::GetContentRegionAvail().x;
    const UiRect r{min.x, min.y, min.x + w, min.y + kCreditRowHeight};
    ImGui::Dummy(ImVec2(w, kCreditRowHeight));
    UiResult res = interact(ctx, child_id("credits_header", 0, label), r, Sense{sorts, false, sorts});
    if (sorts) ui_a11y_button(ctx, res.id, r, label);
    if (!hover.empty()) ui_hover_text(res, hover);
    const float lw = text_width(label, kTextSize);
    const float x = right ? r.x1 - 6 - lw : r.x0 + 6;
    const bool strong = sort_dir.has_value() || res.hovered;
    text_mid(r, x, label, kTextSize, strong ? t.text : t.text_secondary);
    if (sort_dir) {
        const float cy = (r.y0 + r.y1) / 2;
        // The triangle is 6 wide with a gap of 6. Beside a right-aligned label it goes to the
        // left, hence the two subtractions, so the label keeps its place at the column edge.
        const float tx = right ? x - 6 - 6 : x + lw + 6;
        const bool ascending = *sort_dir;
        // Screen y grows downwards, so ascending puts the apex above the base: with `cy` at 11,
        // the apex is at 8.3 and the base at 12.8.
        const float apex = ascending ? cy - 2.7f : cy + 2.7f, base = ascending ? cy + 1.8f : cy - 1.8f;
        painter()->AddTriangleFilled(ImVec2(tx, base), ImVec2(tx + 6, base), ImVec2(tx + 3, apex), col(t.accent));
    }
    painter()->AddLine(ImVec2(r.x0, r.y1 - 0.5f), ImVec2(r.x1, r.y1 - 0.5f), col(t.border));
    return res;
}

// Reserves a full-width cell of fixed height and paints the text into it, so long text can't
// stretch the column. The margin of 6 matches `header_cell`, which keeps values and headers in
// line.
void padded_cell(std::string_view s, bool right, const Tokens& t) {
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const float w = ImGui::GetContentRegionAvail().x;
    const UiRect r{min.x, min.y, min.x + w, min.y + kCreditRowHeight};
    ImGui::Dummy(ImVec2(w, kCreditRowHeight));
    text_mid(r, right ? r.x1 - 6 - text_width(s, kTextSize) : r.x0 + 6, s, kTextSize, t.text);
}

// The choices of the Contributors page are kept in a context slot between frames. Until
// `credits_view_page` first writes it, a default `CreditsView` is used.
CreditsView view_get(UiContext& ctx) { return ui_slot_get<CreditsView>(ctx, ui_id("credits_view")).value_or(CreditsView{}); }

// Both the id and the profile address come from the login, whichever name is shown. Switching
// names or sorting therefore leaves a link's identity alone, but two contributors with one login
// would share an id.
void contributor_link(UiState& ui, UiContext& ctx, const Contributor& c, CreditsName name, const Tokens& t) {
    const std::string shown = credits_shown_name(c, name);
    const UiRect r = alloc(text_width(shown, kTextSize), kTextSize + 4);
    const UiResult res = interact(ctx, child_id("credits_person", 0, c.login), r, Sense{true, false, true});
    ui_a11y_link(ctx, res.id, r, shown);
    text({r.x0, r.y0 + 2}, shown, kTextSize, t.link);
    ui_hover_text(res, credits_contributor_summary(c));
    if (res.clicked) ui.host->open_url(std::string(kProfilePrefix) + c.login);
}

// Works on a local copy of the stored view: the controls edit `v`, the rows are sorted by it, and
// the result is stored at the end. A choice made in the controls so takes effect in the same
// frame, while a click on a table header, which comes after the sorting, shows in the next one.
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
    // ImGui treats the text from `##` on as an id and doesn't show it; the "Sort" label before the
    // combo names it, and the preview shows the current column's long label.
    if (ImGui::BeginCombo("##credits_sort", std::string(ui_tr_text(credits_column_labels(v.sort).first)).c_str())) {
        credits_sort_menu(ctx, v);
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    // Drawn as an icon: the interface's fonts have no triangles of their own.
    if (ui_icon_button(ctx, v.ascending ? Icon::ChevronUp : Icon::Chevron, 24, false, ui_tr_text("Reverse the order")).clicked)
        v.ascending = !v.ascending;
    separator_v(t);
    if (selectable(ctx, ui_tr_text("Grab bag"), !v.table, t)) v.table = false;
    ImGui::SameLine();
    if (selectable(ctx, ui_tr_text("Table"), v.table, t)) v.table = true;
    // Statistics, where there is anything to count.
    if (!credits.contributors.empty())
        ui_label_small(ctx,
                       ui_tr_fmt("Contributors: {people} · Commits: {commits}",
                                 {{"people", format_thousands(credits.total_contributors)},
                                  {"commits", format_thousands(credits.total_commits)}}),
                       t.text_secondary);
    ImGui::Separator();
    // Has to stay below the controls, which may have changed the sort column or direction. The
    // rows are pointers to contributors, not copies.
    const auto rows = credits_sorted(credits.contributors, v);
    if (credits.contributors.empty()) {
        ui_label_small(ctx, ui_tr_text("No contributor data was built into this copy."), t.text_secondary);
    } else if (!v.table) {
        credits_grab_bag(ui, ctx, rows, v.name, t);
    } else {
        std::array<float, kCreditsSortCount> widths{};
        // The first column holds the name links and gets a fixed width. The others are measured
        // over the complete list, including rows scrolled out of view, so the columns don't change
        // width while scrolling.
        widths[0] = 110;
        for (std::size_t col_i = 1; col_i < kCreditsSortCount; ++col_i) {
            const auto key = static_cast<CreditsSort>(col_i);
            std::vector<std::string> cells;
            for (const Contributor* c : rows) cells.push_back(credits_cell_text(*c, key));
            widths[col_i] = credits_contributor_column_width(credits_column_header(key), cells);
        }
        // The scrollbar's width is counted in, since it would otherwise take its space from the
        // columns.
        float total = ImGui::GetStyle().ScrollbarSize;
        for (float w : widths) total += w;
        // The body is 296 less one item spacing, and at least one row high. With a spacing of 4 it
        // is 292, and the table with its header row is 314.
        const float body = std::max(22.0f, 296 - ImGui::GetStyle().ItemSpacing.y);
        const ImGuiTableFlags flags = ImGuiTableFlags_ScrollY | ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_RowBg;
        if (ImGui::BeginTable("credits_table", static_cast<int>(kCreditsSortCount), flags, ImVec2(total, body + kCreditRowHeight))) {
            // Keeps the header row in view while the body scrolls. ImGui wants this before the
            // first row is begun.
            ImGui::TableSetupScrollFreeze(0, 1);
            for (std::size_t i = 0; i < kCreditsSortCount; ++i)
                ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, widths[i]);
            // A header click goes into `next`, so `v` still describes the order in which the rows
            // were sorted until the table is finished.
            CreditsView next = v;
            credits_contributors_header(ctx, t, next);
            credits_contributors_rows(ui, ctx, t, rows, v.name);
            ImGui::EndTable();
            v = next;
        }
    }
    // Written at the end so that one store covers the controls as well as the table header.
    ui_slot_set<CreditsView>(ctx, ui_id("credits_view"), v);
}

void models_page(UiContext& ctx, const Tokens& t) {
    const Credits& credits = credits_builtin();
    if (credits.models.empty()) {
        ui_label_small(ctx, ui_tr_text("No model data was built into this copy."), t.text_secondary);
        return;
    }
    // The rows are turned into text first because the widths are measured on the same strings that
    // are drawn later.
    std::vector<std::array<std::string, 6>> rows;
    for (const CreditedModel& m : credits.models) rows.push_back(credits_model_row(m, credits.total_commits));
    std::array<float, 6> widths{};
    widths[1] = 110;  // "Model" takes what is left
    float total = ImGui::GetStyle().ScrollbarSize + widths[1];
    for (std::size_t i = 0; i < 6; ++i) {
        // Column 1 keeps its fixed width, which `total` already includes; measuring it here would
        // count it twice.
        if (i == 1) continue;
        widths[i] = credits_model_column_width(ui_tr_text(kModelTitles[i]), rows, i);
        total += widths[i];
    }
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    // The table grows with its rows up to 320 and scrolls beyond that. With a spacing of 4, three
    // rows give (22 + 4) * 3 + 4 + 24 = 106.
    const float height = std::min(320.0f, (kCreditRowHeight + spacing) * static_cast<float>(rows.size()) + spacing + 24);
    const ImGuiTableFlags flags = ImGuiTableFlags_ScrollY | ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_RowBg;
    // `EndTable` may be called only after `BeginTable` returned true, hence the return and not a
    // fall through.
    if (!ImGui::BeginTable("credits_models", 6, flags, ImVec2(total, std::max(height, 22.0f + 24 + spacing)))) return;
    ImGui::TableSetupScrollFreeze(0, 1);
    for (float w : widths) ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, w);
    credits_models_header(ctx, t);
    credits_models_rows(ctx, t, rows);
    ImGui::EndTable();
}

// The libraries and fonts the program is built on, sortable by name or licence.
void dependencies_table(UiContext& ctx, const Tokens& t) {
    const Credits& credits = credits_builtin();
    // Without data the table is left out silently, whereas the Contributors and Models pages show
    // a message.
    if (credits.dependencies.empty()) return;
    // This table has a slot of its own, so sorting it doesn't touch the contributors' order. It
    // starts by name, ascending.
    const UiId sort_id = ui_id("credits_deps_sort");
    // Column and direction: 0 name, 1 version, 2 licence, 3 use.
    auto [column, ascending] = ui_slot_get<std::pair<std::uint8_t, bool>>(ctx, sort_id).value_or(std::pair{std::uint8_t{0}, true});
    // Sorting pointers leaves the shared credits data in its own order and copies no entries.
    std::vector<const Dependency*> rows;
    for (const Dependency& d : credits.dependencies) rows.push_back(&d);
    // The explicit reference return type matters: the comparisons read the strings in place. An
    // index above 2 falls through to the use column.
    auto field = [&](const Dependency& d) -> const std::string& {
        return column == 0 ? d.name : column == 1 ? d.version : column == 2 ? d.licence : d.use;
    };
    // Compared in lower case, so capitals don't form a group of their own. Descending flips the
    // test and doesn't reverse the list, so entries with equal fields, such as two with the same
    // licence, keep their built-in order in both directions.
    std::stable_sort(rows.begin(), rows.end(), [&](const Dependency* a, const Dependency* b) {
        const int c = text_lower(field(*a)).compare(text_lower(field(*b)));
        return ascending ? c < 0 : c > 0;
    });
    constexpr std::string_view kHeaders[] = {ui_tr_key("Built with"), ui_tr_key("Version"), ui_tr_key("Licence"),
                                             ui_tr_key("Used for")};
    const ImGuiTableFlags flags = ImGuiTableFlags_ScrollY | ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_RowBg;
    if (!ImGui::BeginTable("credits_dependencies", 4, flags, ImVec2(640, 200))) return;
    ImGui::TableSetupScrollFreeze(0, 1);
    // The columns add up to 620 of the table's 640 units, which leaves 20 for the scrollbar.
    constexpr float kWidths[] = {180, 90, 150, 200};
    for (float w : kWidths) ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, w);
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
    for (std::uint8_t i = 0; i < 4; ++i) {
        ImGui::TableSetColumnIndex(i);
        const std::optional<bool> dir = i == column ? std::optional<bool>(ascending) : std::nullopt;
        // Clicking the sort column reverses it, and clicking another one starts that column
        // ascending. From version descending, a click on the licence header gives licence
        // ascending. The rows were sorted above, so the new order appears in the next frame.
        if (header_cell(ctx, t, ui_tr_text(kHeaders[i]), false, dir, true, {}).clicked) {
            ascending = i == column ? !ascending : true;
            column = i;
        }
    }
    for (const Dependency* d : rows) {
        ImGui::TableNextRow(0, kCreditRowHeight);
        const std::string* cells[] = {&d->name, &d->version, &d->licence, &d->use};
        for (int i = 0; i < 4; ++i) {
            ImGui::TableSetColumnIndex(i);
            padded_cell(*cells[i], false, t);
        }
    }
    ImGui::EndTable();
    // The early returns above skip this write, which leaves the stored choice as it was.
    ui_slot_set<std::pair<std::uint8_t, bool>>(ctx, sort_id, {column, ascending});
}

void about_page(UiState& ui, UiContext& ctx, const Tokens& t) {
    about_header(ui, ctx, t);
    ImGui::Dummy(ImVec2(0, 12));
    ui_wrapped_label(ui_tr_text("Zelto is a design tool for interfaces and graphics: frames, vector shapes, text, "
                                "components and prototypes in one file, on your own computer."),
                     t.text)(ctx);
    ImGui::Dummy(ImVec2(0, 8));
    // The label is the part after `//`, while the full address serves as the id and as the page to
    // open.
    if (link(ctx, kWebPage.substr(kWebPage.find("//") + 2), kWebPage, t)) ui.host->open_url(std::string(kWebPage));
    if (link(ctx, ui_tr_text("Community chat"), kCommunity, t)) ui.host->open_url(std::string(kCommunity));
    ImGui::Dummy(ImVec2(0, 8));
    dependencies_table(ctx, t);
    ImGui::Dummy(ImVec2(0, 8));
    ui_label_small(ctx, ui_tr_text("Made by Tarnwick Studios and everyone who sent a change."), t.text_secondary);
}

}  // namespace

// Translated at each call and not stored. A value beyond the last page gives an empty label, where
// an unchecked index would read past the array.
std::string_view about_tab_label(AboutTab tab) {
    const auto i = static_cast<std::size_t>(tab);
    return i < std::size(kPages) ? ui_tr_text(kPages[i]) : std::string_view();
}

void about_header(UiState& ui, UiContext& ctx, const Tokens& t) {
    const UiRect tile = alloc(48, 48);
    (void)interact(ctx, child_id("about_logo"), tile, Sense{});
    fill(tile, kTile, 10);
    icon(inset(tile, 10), Icon::Logo, kWhite);
    ImGui::SameLine(0, 12);
    // The child window holds the two lines of text as one block beside the tile, as tall as the
    // tile; a width of 0 takes the rest of the row. ImGui requires `EndChild` whatever
    // `BeginChild` returns.
    ImGui::BeginChild("about_name_version", ImVec2(0, 48), false, ImGuiWindowFlags_NoScrollbar);
    about_name_version(ui, ctx, t);
    ImGui::EndChild();
}

void about_name_version(UiState& ui, UiContext& ctx, const Tokens& t) {
    const UiRect name = alloc(200, 24);
    text({name.x0, name.y0 + 3}, "Zelto", 18, t.text);
    ui_label_small(ctx, ui_tr_fmt("Version {version}", {{"version", ui.host->program_version()}}), t.text_secondary);
}

void credits_sort_menu(UiContext& ctx, CreditsView& view) {
    (void)ctx;
    // Rows come from casting 0 up to `kCreditsSortCount` - 1, so the values of `CreditsSort` must
    // run without gaps.
    for (std::size_t i = 0; i < kCreditsSortCount; ++i) {
        const auto key = static_cast<CreditsSort>(i);
        // Read again for every row: the rows after a pick are drawn against it.
        if (ImGui::Selectable(std::string(ui_tr_text(credits_column_labels(key).first)).c_str(), key == view.sort))
            view = credits_sort_pick(view, key);
    }
}

void credits_grab_bag(UiState& ui, UiContext& ctx, const std::vector<const Contributor*>& ordered, CreditsName name,
                      const Tokens& t) {
    // The right limit is taken once, before the first link moves the cursor.
    const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    bool first = true;
    for (const Contributor* c : ordered) {
        const float w = text_width(credits_shown_name(*c, name), kTextSize);
        // The last ImGui item is still the previous link here, and the next one joins its row only
        // if the gap of 14 and its own width fit. With the limit at 600 and the previous link
        // ending at 500, a width of 86 stays and 87 wraps. A link wider than the row gets a row to
        // itself.
        if (!first && ImGui::GetItemRectMax().x + 14 + w <= right) ImGui::SameLine(0, 14);
        first = false;
        contributor_link(ui, ctx, *c, name, t);
    }
}

// Without cells the widest text is 0, and the header's width is what remains to size the column.
float credits_contributor_column_width(std::string_view header, const std::vector<std::string>& cells) {
    float widest = 0;
    for (const std::string& c : cells) widest = std::max(widest, text_width(c, kTextSize));
    return credits_column_width(widest, text_width(header, kTextSize));
}

// The same measurement for one column of the model rows; a column index past the end of a row adds
// nothing.
float credits_model_column_width(std::string_view title, const std::vector<std::array<std::string, 6>>& rows,
                                 std::size_t column) {
    float widest = 0;
    for (const auto& r : rows)
        if (column < r.size()) widest = std::max(widest, text_width(r[column], kTextSize));
    return credits_column_width(widest, text_width(title, kTextSize));
}

void credits_contributors_header(UiContext& ctx, const Tokens& t, CreditsView& view) {
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
    // A click is noted here and applied after the loop, so one frame's headers are drawn from one
    // sort state. Applied inside the loop, a click to the left of the sort column would leave that
    // frame without a triangle.
    std::optional<CreditsSort> clicked;
    for (std::size_t i = 0; i < kCreditsSortCount; ++i) {
        ImGui::TableSetColumnIndex(static_cast<int>(i));
        const auto key = static_cast<CreditsSort>(i);
        const std::optional<bool> dir = key == view.sort ? std::optional<bool>(view.ascending) : std::nullopt;
        // Count columns are aligned to the right, like their cells in `credits_contributors_rows`.
        // The hover text gives the column's long label.
        if (header_cell(ctx, t, credits_column_header(key), credits_sort_is_count(key), dir, true,
                        ui_tr_text(credits_column_labels(key).first))
                .clicked)
            clicked = key;
    }
    if (clicked) view = credits_header_click(view, *clicked);
}

// These headers take no clicks and show no triangle, as the model rows keep the order of the
// credits data. The right alignment from column 3 on must match `credits_models_rows`.
void credits_models_header(UiContext& ctx, const Tokens& t) {
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
    for (std::size_t i = 0; i < 6; ++i) {
        ImGui::TableSetColumnIndex(static_cast<int>(i));
        (void)header_cell(ctx, t, ui_tr_text(kModelTitles[i]), i >= 3, std::nullopt, false, {});
    }
}

void credits_contributors_rows(UiState& ui, UiContext& ctx, const Tokens& t, const std::vector<const Contributor*>& ordered,
                               CreditsName name) {
    // The clipper derives the visible range from the height of one row, so the rows must be
    // equally tall; the fixed row height passed below serves that.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(ordered.size()));
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            const Contributor& c = *ordered[static_cast<std::size_t>(row)];
            ImGui::TableNextRow(0, kCreditRowHeight);
            ImGui::TableSetColumnIndex(0);
            // The link is an ordinary layout item, so an empty item 6 wide gives it the margin
            // that `padded_cell` adds by itself.
            ImGui::Dummy(ImVec2(6, 0));
            ImGui::SameLine(0, 0);
            contributor_link(ui, ctx, c, name, t);
            for (std::size_t i = 1; i < kCreditsSortCount; ++i) {
                ImGui::TableSetColumnIndex(static_cast<int>(i));
                const auto key = static_cast<CreditsSort>(i);
                padded_cell(credits_cell_text(c, key), credits_sort_is_count(key), t);
            }
        }
    }
}

void credits_models_rows(UiContext& ctx, const Tokens& t, const std::vector<std::array<std::string, 6>>& rows) {
    (void)ctx;
    // Cells are padded in the order of the row's strings; a new column needs a title, a width and
    // a string at the same index.
    for (const auto& r : rows) {
        ImGui::TableNextRow(0, kCreditRowHeight);
        for (std::size_t i = 0; i < 6; ++i) {
            ImGui::TableSetColumnIndex(static_cast<int>(i));
            padded_cell(r[i], i >= 3, t);
        }
    }
}

void about_window_show(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    // The tab is stored as a plain number, and one outside the known tabs falls back to About, so
    // the switch below meets a valid page.
    AboutTab page = wf.win.dialogs.about_page < kAboutTabs.size() ? static_cast<AboutTab>(wf.win.dialogs.about_page) : AboutTab::About;
    const bool open = dialog_window(ctx, t, {std::string(ui_tr_text("About Zelto")), "about", DialogAnchor::Centre, 640}, [&] {
        ui_tab_strip<AboutTab>(ctx, page, kAboutTabs, about_tab_label, t);
        ImGui::Dummy(ImVec2(0, 12));
        switch (page) {
            case AboutTab::About: about_page(ui, ctx, t); break;
            case AboutTab::Contributors: credits_view_page(ui, ctx, t); break;
            case AboutTab::Models: models_page(ctx, t); break;
            case AboutTab::Terms: legal_terms_block(ui, ctx, t, t.text_secondary); break;
        }
    });
    // Stored after the dialog, because the tab strip changes `page` from inside the body. This
    // also happens on the closing frame, so the last tab stays recorded.
    wf.win.dialogs.about_page = static_cast<std::uint8_t>(page);
    if (!open) wf.win.dialogs.about_open = false;
}

}  // namespace zelto::shell
