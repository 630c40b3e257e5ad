// Keys over the canvas outside text editing: the running edit mode's keys, the selected ruler
// guide's keys and Enter with the shape builder.
#include <cmath>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/base/shortcut_text.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "areas/tools/tool_helpers.hpp"
#include "areas/tools/edit_modes.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tools/tool_on_tab.hpp"

namespace zelto {

namespace {

// The result points into the document's own node, so it is good only while that document lives.
// Null means the owner is not in the document; a page keeps its guides in its kind data, any other
// node in its own list.
const std::vector<Guide>* guides_of(const Document& doc, NodeId owner) {
    const Node* n = doc_node(doc, owner);
    if (!n) return nullptr;
    if (const auto* p = n->as<PageKind>()) return &p->guides;
    return &n->guides();
}

// {"index"}, and `frame` for a frame's guide (a guide of the current page needs no owner).
Json guide_args(const DocTab& tab, NodeId owner, std::size_t index) {
    Json args = Json::object();
    args["index"] = Json(static_cast<std::uint64_t>(index));
    return tool_guide_args_frame(owner, tab.page, std::move(args));
}

std::expected<bool, CmdError> ran(const CmdResult& r) {
    if (!r) return std::unexpected(r.error());
    return true;
}

// The selected guide's keys; none when the key is not one of them.
std::optional<std::expected<bool, CmdError>> guide_key(Engine& e, const DocTab& tab, std::string_view key,
                                                       bool shift) {
    // An empty result lets `key_on` go on to its next case, while an engaged one ends the key
    // there, even when it holds an error.
    auto selected = engine_selected_guide(tab);
    if (!selected) return std::nullopt;
    const auto [owner, index] = *selected;
    const std::vector<Guide>* guides = guides_of(*tab.document, owner);
    // The selected index is checked against the list as it is now, so a selection that outlived
    // its guide is ignored rather than read past the end.
    if (!guides || index >= guides->size()) return std::nullopt;
    const Guide guide = (*guides)[index];

    const auto normal = engine_shortcut_key(key);
    // `k` may view into `normal`, which therefore has to stay in scope; a key with no normal form
    // is compared as given.
    const std::string_view k = normal ? normal->key : key;
    if (k == "Delete") return ran(e.execute(tab.id, "guide.remove", guide_args(tab, owner, index)));
    if (k == "Escape") return ran(e.execute(tab.id, "guide.select", Json::object()));

    double sign = 0;
    // A guide moves only across its own line. A horizontal guide at 100 with a step of 1 goes to
    // 99 on ArrowUp, while ArrowLeft leaves the sign at 0 and the key unused.
    if (!guide.vertical && (k == "ArrowUp" || k == "ArrowDown")) sign = k == "ArrowUp" ? -1 : 1;
    if (guide.vertical && (k == "ArrowLeft" || k == "ArrowRight")) sign = k == "ArrowLeft" ? -1 : 1;
    if (sign == 0) return std::nullopt;
    const double step = shift ? e.prefs().nudge_big : e.prefs().nudge_small;
    const double offset = guide.offset + sign * step;
    Json args = guide_args(tab, owner, index);
    args["offset"] = std::isfinite(offset) ? Json(offset) : Json(nullptr);
    return ran(e.execute(tab.id, "guide.move", args));
}

std::expected<bool, CmdError> key_on(Engine& e, DocTab* tab, std::string_view key, bool shift, bool alt,
                                     bool command) {
    // A mode with a key handler gets the key first and its answer is final, so neither the guide
    // nor the shape builder sees a key the mode declined.
    if (const EditMode* m = tab ? tool_edit_mode_on(*tab) : nullptr; m && m->key)
        return m->key(e, *tab, key, shift, alt, command);
    // With alt or command held both the guide and the missing document error are skipped, so
    // without a tab such a key ends as unused or reaches the shape builder.
    if (!alt && !command) {
        if (!tab) return std::unexpected(CmdError::no_document());
        if (auto used = guide_key(e, *tab, key, shift)) return *used;
    }
    if (e.tools().active == tool_kind::ShapeBuilder && (key == "Return" || key == "Enter")) {
        tool_select(e, tab, tool_kind::Move);
        return true;
    }
    return false;
}

}  // namespace

std::expected<bool, CmdError> tool_key(Engine& e, TabId tab, std::string_view key, bool shift, bool alt,
                                       bool command) {
    // The entry may succeed and still hold a null tab, which `key_on` handles itself.
    const auto on = engine_entry_tab(e, tab);
    if (!on) return std::unexpected(on.error());
    return key_on(e, *on, key, shift, alt, command);
}

}  // namespace zelto
