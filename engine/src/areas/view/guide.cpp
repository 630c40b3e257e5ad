// The guide area: ruler guides of a page or a top-level frame, and the tab's selected guide.
#include "guide.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// The kinds besides a page that can own guides; cmd_guide_owner also requires the node to be
// top-level.
bool frame_like(const Node& n) {
    return n.is<FrameKind>() || n.is<ComponentKind>() || n.is<ComponentSetKind>() || n.is<InstanceKind>();
}

// A page keeps its guides in its own kind data, other nodes behind the node's accessor. guides_mut
// must choose the same way, or checks would count one list and edits change another.
const std::vector<Guide>& guides_of(const Node& n) {
    if (const auto* p = n.as<PageKind>()) return p->guides;
    return n.guides();
}

std::vector<Guide>& guides_mut(Node& n) {
    if (auto* p = n.as_mut<PageKind>()) return p->guides;
    return n.guides_mut();
}

// `offset`, clamped to the stored range; NaN is no number.
std::expected<double, CmdError> offset_arg(std::string_view cmd, const Json& args) {
    auto v = cmd_arg_number(cmd, args, "offset");
    if (!v) return std::unexpected(v.error());
    // Tested before the clamp, which would let NaN through. Infinite and oversized values are
    // accepted and limited: 25,000,000 is stored as 10,000,000.
    if (std::isnan(*v)) return std::unexpected(cmd_error(cmd, "`offset` must be a number"));
    return std::clamp(*v, -kGuideOffsetMax, kGuideOffsetMax);
}

// The owner taken for writing: its guide list.
std::expected<std::vector<Guide>*, CmdError> guides_for_writing(DocTab& tab, NodeId owner) {
    // Takes the document for writing, so commands call it only after their own checks have passed.
    // The pointer leads into the node and is meant for immediate use.
    auto n = doc_node_mut(doc_mut(tab), owner);
    if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
    return &guides_mut(**n);
}

struct GuideRef {
    // A guide has no id of its own: it is known by its owner and its position in the owner's list,
    // which shifts when an earlier guide is removed.
    NodeId owner = 0;
    std::size_t index = 0;
};

// The owner and `index` of a command that names its guide.
std::expected<GuideRef, CmdError> named_guide(std::string_view cmd, const DocTab* tab, const Json& args) {
    auto owner = cmd_guide_owner(cmd, tab, args);
    if (!owner) return std::unexpected(owner.error());
    auto index = cmd_arg_uint(cmd, args, "index");
    if (!index) return std::unexpected(index.error());
    // The index is not checked against the list here; each caller does that before using it.
    return GuideRef{*owner, static_cast<std::size_t>(*index)};
}

}  // namespace

std::expected<NodeId, CmdError> cmd_guide_owner(std::string_view cmd, const DocTab* tab, const Json& args) {
    // Refusing a null tab here is what lets callers dereference `ctx.tab` once this has succeeded.
    if (!tab) return std::unexpected(CmdError::no_document());
    // `frame` wins over `page`, but the key doesn't limit the kind: either may name a page or a
    // top-level frame.
    auto named = cmd_arg_node_id_opt(args, "frame");
    if (!named) named = cmd_arg_node_id_opt(args, "page");
    const NodeId id = named.value_or(tab->page);
    const Document& doc = *tab->document;
    const Node* n = doc_node(doc, id);
    if (!n) return std::unexpected(cmd_error(cmd, "no such page or frame"));
    if (doc_is_page(*n)) return id;
    // A nested frame is refused because its top-level frame is another node. A frame 12 inside
    // frame 5 yields 5, which isn't 12.
    if (frame_like(*n) && doc_top_frame_of(doc, id) == id) return id;
    return std::unexpected(cmd_error(cmd, "guides go on a page or a top-level frame"));
}

CmdResult cmd_guide_add(const CmdCtx& ctx, const Json& args) {
    auto owner = cmd_guide_owner("guide.add", ctx.tab, args);
    if (!owner) return std::unexpected(owner.error());
    auto offset = offset_arg("guide.add", args);
    if (!offset) return std::unexpected(offset.error());
    const auto given = cmd_arg_bool_given("guide.add", args, "vertical");
    if (!given) return std::unexpected(given.error());
    // Without `vertical` the guide is vertical; a value of the wrong type has already been
    // refused.
    const bool vertical = given->value_or(true);
    DocTab& tab = *ctx.tab;
    // The limit is checked on the read-only document, so a refusal at 10,000 guides leaves the
    // document untouched.
    if (const Node* n = doc_node(*tab.document, *owner); n && guides_of(*n).size() >= kGuidesMax)
        return std::unexpected(cmd_error("guide.add", "too many guides"));
    auto guides = guides_for_writing(tab, *owner);
    if (!guides) return std::unexpected(guides.error());
    (*guides)->push_back(Guide{vertical, *offset});
    Json out = Json::object();
    // The new guide is the last one, so the first guide of an owner gets index 0.
    out["index"] = static_cast<std::uint64_t>((*guides)->size() - 1);
    return out;
}

CmdResult cmd_guide_move(const CmdCtx& ctx, const Json& args) {
    auto ref = named_guide("guide.move", ctx.tab, args);
    if (!ref) return std::unexpected(ref.error());
    auto offset = offset_arg("guide.move", args);
    if (!offset) return std::unexpected(offset.error());
    DocTab& tab = *ctx.tab;
    // Checked before the document is taken for writing; the `at` below relies on it to find the
    // index.
    if (const Node* n = doc_node(*tab.document, ref->owner); n && ref->index >= guides_of(*n).size())
        return std::unexpected(cmd_error("guide.move", "no such guide"));
    auto guides = guides_for_writing(tab, ref->owner);
    if (!guides) return std::unexpected(guides.error());
    (*guides)->at(ref->index).offset = *offset;
    return cmd_ok();
}

CmdResult cmd_guide_remove(const CmdCtx& ctx, const Json& args) {
    GuideRef ref;
    // A given `index` names the guide together with `frame`, `page` or the current page. Without
    // it the selected guide is used, and its owner comes from the selection, so `frame` and `page`
    // are ignored.
    if (cmd_arg_value_opt(args, "index")) {
        auto named = named_guide("guide.remove", ctx.tab, args);
        if (!named) return std::unexpected(named.error());
        ref = *named;
    } else if (auto selected = engine_selected_guide(*ctx.tab)) {
        ref = {selected->first, selected->second};
    } else {
        return std::unexpected(cmd_error("guide.remove", "no guide is selected (pass `index`)"));
    }
    // Covers the selected guide too, whose remembered index may be past the end if the list has
    // shrunk since.
    if (const Node* n = doc_node(*ctx.tab->document, ref.owner); n && ref.index >= guides_of(*n).size())
        return std::unexpected(cmd_error("guide.remove", "no such guide"));
    auto guides = guides_for_writing(*ctx.tab, ref.owner);
    if (!guides) return std::unexpected(guides.error());
    (*guides)->erase((*guides)->begin() + static_cast<std::ptrdiff_t>(ref.index));
    // Left in place, the selection would point at whichever guide moves into the removed one's
    // position.
    if (ctx.tab->selected_guide == std::pair{ref.owner, ref.index}) ctx.tab->selected_guide.reset();
    return cmd_ok();
}

CmdResult cmd_guide_select(const CmdCtx& ctx, const Json& args) {
    // No `index` means deselect: this leaves the layers' selection alone and returns null instead
    // of an owner and index.
    if (!cmd_arg_value_opt(args, "index")) {
        ctx.tab->selected_guide.reset();
        ++ctx.tab->revision;
        return Json(nullptr);
    }
    auto ref = named_guide("guide.select", ctx.tab, args);
    if (!ref) return std::unexpected(ref.error());
    const Node* n = doc_node(*ctx.tab->document, ref->owner);
    if (!n || ref->index >= guides_of(*n).size()) return std::unexpected(cmd_error("guide.select", "no such guide"));
    // A selected guide and selected layers exclude each other, so the layers are dropped once the
    // guide is known to exist. Refused calls keep the old selection.
    engine_set_selection(*ctx.tab, {});
    ctx.tab->selected_guide = std::pair{ref->owner, ref->index};
    // Selecting never takes the document for writing, so the revision is raised by hand.
    ++ctx.tab->revision;
    Json out = Json::object();
    out["owner"] = ref->owner;
    out["index"] = static_cast<std::uint64_t>(ref->index);
    return out;
}

// Empties one owner's list, vertical and horizontal guides alike. Clearing a page leaves the
// guides of its frames, and an owner without guides still succeeds.
CmdResult cmd_guide_clear(const CmdCtx& ctx, const Json& args) {
    auto owner = cmd_guide_owner("guide.clear", ctx.tab, args);
    if (!owner) return std::unexpected(owner.error());
    auto guides = guides_for_writing(*ctx.tab, *owner);
    if (!guides) return std::unexpected(guides.error());
    (*guides)->clear();
    return cmd_ok();
}

std::span<const CommandSpec> guide_rows() {
    // Static, because the returned span only points at the rows. The flag after the handler is
    // true for the commands that write guides to the document and false for guide.select, which
    // changes only the tab.
    static const CommandSpec kRows[] = {
        {"guide.add", "Add guide", "{vertical (bool), offset, frame? | page?} → {index}", cmd_guide_add, true, {}, 9090},
        {"guide.move", "Move guide", "{index, offset, frame? | page?}", cmd_guide_move, true, {}, 9100},
        {"guide.remove", "Remove guide", "{index?, frame? | page?} (no index: the selected guide)", cmd_guide_remove, true, {}, 9110},
        {"guide.select", "Select guide",
         "{index?, frame? | page?}  a ruler guide to delete or nudge (deselects layers; no index: none)",
         cmd_guide_select, false, {}, 9120},
        {"guide.clear", "Remove all guides", "{frame? | page?}", cmd_guide_clear, true, {}, 9130},
    };
    return kRows;
}

}  // namespace zelto
