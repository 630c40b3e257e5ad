/*
 * Registers the canvas with the accessibility layer and the region table under one widget id, so
 * both refer to the same widget. Two small stateless helpers sit beside it: a test on the tab's
 * editing modes and a lookup from text to region.
 */
#include "canvas/region.hpp"
#include "zelto/ui/state/regions.hpp"

#include <array>
#include <utility>

#include "zelto/ui/i18n/translate.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto::shell {

void canvas_region_record(A11yRegions& table, UiContext& ctx, UiId widget, UiRect rect, bool focused,
                          std::optional<A11yBox> box, const std::function<std::string()>& summary) {
    table.canvas_widget = widget;
    region_area_record(table.canvas, rect);
    ui_a11y_canvas_id_set(ctx, widget);
    const std::string_view label = ui_tr_text("Canvas");
    if (focused && !label.empty()) ui_a11y_focus_label(ctx, label);
    ui_a11y_canvas(ctx, widget, rect, label, box, summary);
}

bool canvas_plain_mode(const DocTab* tab) { return tab && !tab->text_edit && !tab->vector_edit; }

std::optional<A11yRegion> region_from_name(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, A11yRegion>, 4> kNames{{
        {"toolbar", A11yRegion::Toolbar},
        {"layers", A11yRegion::LeftPanel},
        {"canvas", A11yRegion::Canvas},
        {"properties", A11yRegion::RightPanel},
    }};
    // Lowers just the caller's text, so the names in the table must themselves be lower case.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (const auto& [text, region] : kNames) {
        // Comparing lengths first keeps name[i] in bounds and rejects prefixes such as "tool".
        if (text.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < text.size() && same; ++i) same = lower(name[i]) == text[i];
        if (same) return region;
    }
    return std::nullopt;
}

}  // namespace zelto::shell
