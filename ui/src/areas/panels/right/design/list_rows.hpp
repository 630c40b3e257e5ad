#pragma once
// Pieces shared by the stroke settings and the effects, grid and export sections: ids as JSON, an icon
// button as a popup anchor, the 32-high row band and its content strip, and the drag grip of list rows.
#include <imgui.h>

#include <optional>
#include <span>

#include "zelto/base/json.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/theme/color.hpp"
#include "widgets/band.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/response.hpp"

namespace zelto::shell::list_rows {

inline Json ids_index(std::span<const NodeId> ids, std::size_t index) {
    Json a = Json::object();
    a["ids"] = node_ids_json(ids);
    a["index"] = index;
    return a;
}

// What every found layer has, compared as a whole (`get` reads it from a layer); none when two differ
// or no id names a layer. Missing ids are skipped.
template <class Get>
auto shared_value(const Document& doc, std::span<const NodeId> ids, Get&& get)
    -> std::optional<std::decay_t<decltype(get(std::declval<const Node&>()))>> {
    const std::decay_t<decltype(get(std::declval<const Node&>()))>* first = nullptr;
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        if (!first)
            first = &get(*n);
        else if (!(get(*n) == *first))
            return std::nullopt;
    }
    if (!first) return std::nullopt;
    return *first;
}

// "Click + to replace mixed content" under a header whose layers differ.
inline void mixed_hint(UiContext& ctx, UiColor colour) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(at.x + 16, at.y + 6));
    ImGui::PushTextWrapPos(at.x + ImGui::GetContentRegionAvail().x - 16);
    (void)ui_wrapped_label(ui_tr_text("Click + to replace mixed content"), colour)(ctx);
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(1, 6));
}

inline UiResult anchor_of(const UiResponse& b) {
    UiResult r;
    r.id = b.id;
    r.rect = b.rect;
    r.clicked = b.clicked;
    r.hovered = b.hovered;
    r.held = b.held;
    return r;
}

// A band the full available width and `height` high; the cursor is placed inside it `inset` from the
// left and `top` from the top, items 8 apart.
using Band = UiBand;

}  // namespace zelto::shell::list_rows
