// The local components list the panel's menus share, the property chip and the panel's row layout.
#include <imgui.h>

#include <cfloat>

#include "panels/right/design/component/panel.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/routines/component_queries.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

// The list of one document state. The serial tells the tab and the revision its content; both have
// to match before the list is used again.
struct LocalComponentsCache {
    std::uint64_t serial = 0;
    std::uint64_t revision = 0;
    LocalComponents list;
};

bool is_variant(const Document& doc, const Node& n) {
    const Node* p = n.parent ? doc_node(doc, *n.parent) : nullptr;
    return p && p->is<ComponentSetKind>();
}

}  // namespace

// Lists the components an instance can be swapped to, in page order and then in subtree order. The
// captions of the swap popup rely on this grouping.
std::vector<LocalComponent> local_components_build(const Document& doc) {
    std::vector<LocalComponent> out;
    for (NodeId page : doc.pages)
        for (NodeId id : doc_subtree_ids(doc, page)) {
            const Node* n = doc_node(doc, id);
            if (!n) continue;
            // Takes sets and standalone components. A variant is left out because its set stands
            // for it: a set with three variants gives one entry.
            if (!n->is<ComponentSetKind>() && !(n->is<ComponentKind>() && !is_variant(doc, *n))) continue;
            const std::vector<NodeId> chain = comp_ancestor_chain_to_slot(doc, id);
            bool in_instance = false;
            // Looks for an instance among the ancestors, leaving out the entry at index 0, and
            // stops at the first one found. Components inside an instance are not listed.
            for (std::size_t i = 1; i < chain.size() && !in_instance; ++i) {
                const Node* a = doc_node(doc, chain[i]);
                in_instance = a && a->is<InstanceKind>();
            }
            if (!in_instance) out.push_back({id, n->name});
        }
    return out;
}

// Menus ask for this on every frame, so the walk over the document runs again only after the tab
// or its revision has changed. A change to the document that leaves the revision alone would not
// show here.
LocalComponents local_components(WindowFrame wf, UiContext& ctx, const Document& doc) {
    const DocTab* tab = wf.tab();
    const std::uint64_t serial = tab ? tab->id : 0;
    const std::uint64_t revision = tab ? tab->revision : 0;
    auto& cache = ctx.store().get_or_create<LocalComponentsCache>(ui_id("component_panel_local_components"));
    // The test for a list is needed as well: a new cache has serial 0 and revision 0, the very
    // values used without a tab, and would otherwise pass as filled.
    if (cache.list && cache.serial == serial && cache.revision == revision) return cache.list;
    // Makes a new list instead of changing the old one, so a caller that still holds the previous
    // pointer keeps a complete list.
    cache = {serial, revision, std::make_shared<const std::vector<LocalComponent>>(local_components_build(doc))};
    return cache.list;
}

void property_chip(UiContext& ctx, std::string_view label, Icon kind) {
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    // The 84 is made up of 18 for the icon with its gap and 66 for the text.
    const UiRect r = widget::alloc(84, 20);
    const float cy = (r.y0 + r.y1) / 2;
    widget::icon(UiRect{r.x0, cy - 6, r.x0 + 12, cy + 6}, kind, t.icon);
    // The space has been taken by now, so the control beside a chip without a label keeps its
    // place.
    if (label.empty()) return;
    ImFont* font = ImGui::GetFont();
    // Text wraps at 66, so a long label grows in height. Measuring with the same wrap width as the
    // drawing keeps it centred on the icon.
    const ImVec2 size = font->CalcTextSizeA(11, FLT_MAX, 66, label.data(), label.data() + label.size());
    widget::painter()->AddText(font, 11, ImVec2(r.x0 + 18, cy - size.y / 2), widget::col(t.text_secondary),
                               label.data(), label.data() + label.size(), 66);
}

// Starts a row at the cursor and moves 16 in from the left. The corner and the width are kept from
// before that move, because the destructor needs them to find the next row.
CompRow::CompRow(float height, float inset_y) : height_(height) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    x0_ = at.x;
    y0_ = at.y;
    x1_ = at.x + ImGui::GetContentRegionAvail().x;
    ImGui::SetCursorScreenPos(ImVec2(x0_ + 16, y0_ + inset_y));
}

// Goes to the row's bottom by its set height, whatever was drawn in it: a row of 36 that starts at
// 100 continues at 136. The empty item makes ImGui count the row in the window's content size.
CompRow::~CompRow() {
    ImGui::SetCursorScreenPos(ImVec2(x0_, y0_ + height_));
    ImGui::Dummy(ImVec2(x1_ - x0_, 0));
}

void CompRow::next() const { ImGui::SameLine(0, 8); }

// Depends on the cursor, so it has to be read after next(). It falls below zero when the cursor is
// past the right end, hence the minimum widths its callers apply.
float CompRow::remaining() const { return right() - ImGui::GetCursorScreenPos().x; }

// Places the next item by its right end: 24 wide at a right edge of 300 starts at 276.
void CompRow::at_right(float right_edge, float w, float h) const {
    ImGui::SetCursorScreenPos(ImVec2(right_edge - w, centre_y() - h / 2));
}

// Takes the full width and 22 in height, which the swap popup also counts on when it sizes its
// list.
void menu_caption(UiContext& ctx, UiColor color, std::string_view text) {
    const UiRect r = widget::alloc(widget::available_width(), 22);
    widget::painter()->AddText(ui_font_or_current(ctx, "semibold"), 11, ImVec2(r.x0 + 8, r.y0 + 5),
                               widget::col(color), text.data(), text.data() + text.size());
}

void comp_title(UiContext& ctx, std::string_view text, UiColor color) {
    const UiRect r = widget::alloc(widget::text_width(text, 11) + 4, 24);
    widget::painter()->AddText(ui_font_or_current(ctx, "semibold"), 11, ImVec2(r.x0, (r.y0 + r.y1) / 2 - 6.5f),
                               widget::col(color), text.data(), text.data() + text.size());
}

// Centres a 14 high icon in a 24 high item, with 5 above and 5 below, so that it lines up with
// comp_title on the same row.
void comp_kind_icon(UiContext&, Icon kind, UiColor color) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const UiRect r = widget::alloc(14, 24);
    widget::icon(UiRect{at.x, r.y0 + 5, at.x + 14, r.y0 + 19}, kind, color);
}

Icon prop_def_icon(const PropDef& def) {
    // Indexed by the position of the type in PropDef, so the order here has to follow the order
    // there. A new type needs an icon at its place, or the index runs past the end.
    static constexpr Icon kIcons[] = {Icon::Eye, Icon::Text, Icon::Instance, Icon::ComponentSet, Icon::Slot};
    return kIcons[def.index()];
}

// Carries a keyed button's response over to the type that the popup and tooltip helpers take.
// Fields not set here keep their defaults.
UiResult comp_as_result(const UiResponse& r) {
    UiResult out;
    out.id = r.id;
    out.rect = r.rect;
    out.senses_click = true;
    out.hovered = r.hovered;
    out.held = r.held;
    out.clicked = r.clicked;
    return out;
}

// Returns true while the menu is open; the caller then draws the rows and calls ui_popup_end. The
// tooltip is left out during that time, so it does not cover the menu.
bool comp_icon_menu(UiContext& ctx, std::string_view key, Icon icon, std::string_view tooltip, float min_width) {
    const UiResult button = comp_as_result(ui_icon_button_keyed(ctx, key, icon, 24, false, tooltip));
    if (ui_popup_below(ctx, button, min_width)) return true;
    (void)ui_hover_text(button, tooltip);
    return false;
}

// ImGui::PushID takes an int, a string or a pointer. The id is passed as a pointer to keep it from
// being cut to an int, and the pointer is not read through. Each call needs its own PopID.
void comp_push_id(NodeId id) { ImGui::PushID(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(id))); }

// Node 7 becomes [7], for commands that take several nodes where the panel has one.
Json comp_id_list(NodeId id) {
    Json a = Json::array();
    a.push_back(id);
    return a;
}

}  // namespace zelto::shell
