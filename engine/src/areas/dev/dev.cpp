// The dev area: the hand-off between design and development. Resolving the changes of a
// ready-for-dev layer, the focus view of one top-level frame or section at a time, and the
// comparison with the snapshot taken when the layer was marked.
#include <algorithm>

#include "core/area_rows.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/dev_compare.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/inspect.hpp"
#include "shared/select_reveal.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/unicode_space.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {
namespace {

// Backs the hand-off commands on ready-for-dev layers. Resolving is the one that writes to the
// document, clearing the changed flag that dev_compare_changes tests. Focusing writes only to the
// tab, setting its focused frame, selection and viewport, and comparing only reads. Focus and
// compare share first_target to pick a layer and focusable to decide whether it qualifies.
constexpr std::string_view kResolve = "dev.resolveChange";
constexpr std::string_view kFocus = "dev.focus";
constexpr std::string_view kCompare = "dev.compare";

constexpr std::size_t kReasonChars = 500;
// Height kept free of the focused layer when it is fitted. kFocusShift is half of it, so the two
// should change together.
constexpr double kFocusStrip = 56;
constexpr double kFocusMinHeight = 100;
constexpr double kFocusMaxZoom = 2;
constexpr double kFocusShift = 28;

Json id_list(const std::vector<NodeId>& ids) {
    Json out = Json::array();
    for (NodeId id : ids) out.push_back(static_cast<std::uint64_t>(id));
    return out;
}

// Targets that aren't ready for dev or haven't changed are passed over, and the command fails only
// if none is left. An id given twice is resolved once, as its flag is already cleared the second
// time.
CmdResult dev_resolve_change(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids(kResolve, args);
    if (!targets) return std::unexpected(targets.error());
    std::string reason;
    // Trimmed before it is cut, so leading spaces don't use up the 500 characters. With no reason
    // the note is set to empty text, which replaces an earlier note.
    if (const Json* v = cmd_arg_value_opt(args, "reason"); v && v->is_string())
        reason = utf8_prefix(unicode_trim(v->get_ref<const std::string&>()), kReasonChars);
    Document& w = ctx.doc();
    std::vector<NodeId> resolved;
    for (NodeId id : *targets) {
        const Node* n = doc_node(w, id);
        if (!n) return std::unexpected(CmdError::no_such_node(id));
        if (n->dev_status != DevStatus::readyForDev || !n->dev_changed) continue;
        auto m = doc_node_mut(w, id);
        if (!m) return std::unexpected(cmd_error_from_doc(m.error()));
        (*m)->dev_changed = false;
        (*m)->set_dev_note(reason);
        resolved.push_back(id);
    }
    if (resolved.empty())
        return std::unexpected(cmd_error(kResolve, "nothing selected has changed since it was marked ready for dev"));
    Json out = Json::object();
    out["ids"] = id_list(resolved);
    return out;
}

// A section anywhere; a frame, component or component set right under a page or a section.
bool focusable(const Document& doc, const Node& n) {
    // Sections qualify at any depth. A frame inside another frame doesn't, nor does a variant,
    // because its parent is a component set.
    if (n.is<SectionKind>()) return true;
    if (!(n.is<FrameKind>() || n.is<ComponentKind>() || n.is<ComponentSetKind>())) return false;
    if (!n.parent) return false;
    const Node* p = doc_node(doc, *n.parent);
    return p && (doc_is_page(*p) || p->is<SectionKind>());
}

std::vector<NodeId> first_target(const DocTab* tab, const Json& args) {
    std::vector<NodeId> ids = cmd_arg_target_ids(tab, args);
    // The first only (erase, not resize: the optimiser misreads a shrinking resize).
    if (ids.size() > 1) ids.erase(ids.begin() + 1, ids.end());
    return ids;
}

CmdResult dev_focus(const CmdCtx& ctx, const Json& args) {
    DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    // Built for both ways of choosing a target, since the index and count in the result come from
    // it as well.
    std::vector<NodeId> list;
    for (const HandoffItem& item :
         dev_status_list(*tab->document, DevStatusFilter::readyForDev, false, 0, engine_context(ctx.engine).caches()))
        list.push_back(item.id);
    NodeId target = 0;
    // A direction takes precedence over `id` and the selection, which are then not looked at.
    if (auto dir = cmd_arg_str_opt(args, "direction")) {
        const std::string word = ascii_lower(*dir);
        int step = 0;
        if (word == "next") step = 1;
        if (word == "previous" || word == "prev") step = -1;
        if (step == 0) return std::unexpected(cmd_error(kFocus, "direction: next|previous"));
        if (list.empty()) return std::unexpected(cmd_error(kFocus, "nothing is ready for dev"));
        const auto focused = engine_tab_focus_frame(*tab);
        const auto at = focused ? std::find(list.begin(), list.end(), *focused) : list.end();
        // With no focused frame, or one that is no longer in the list, next starts at the front
        // and previous at the back.
        if (at == list.end()) {
            target = step > 0 ? list.front() : list.back();
        } else {
            const auto n = static_cast<std::ptrdiff_t>(list.size());
            // Adding n before the remainder keeps the value from going negative when stepping back
            // from the first: with 3 items, (0 - 1 + 3) % 3 is 2, the last one. Forward from the
            // last, (2 + 1 + 3) % 3 is 0.
            const auto i = ((at - list.begin()) + step + n) % n;
            target = list[static_cast<std::size_t>(i)];
        }
    } else {
        const auto ids = first_target(ctx.tab, args);
        if (ids.empty()) return std::unexpected(cmd_error(kFocus, "select a frame or section or pass `id`"));
        target = ids.front();
    }
    const Node* n = doc_node(*tab->document, target);
    // Applies to stepping too, so a ready-for-dev layer that can't be focused is refused here.
    if (!n || !focusable(*tab->document, *n))
        return std::unexpected(cmd_error(kFocus, "focus on a frame at the top of a page or section, or a section"));
    // Copied because `n` isn't used past engine_select_reveal; the document is looked up again
    // after that call.
    const std::string name = n->name;
    if (auto ok = engine_select_reveal(ctx.tab, {target}); !ok) return std::unexpected(ok.error());
    // Set only once the reveal has succeeded, so a failure leaves the earlier focus in place. A
    // layer without bounds is still focused, with the viewport left alone.
    tab->focused_frame = target;
    const Document& doc = *tab->document;
    if (const auto box = doc_node_world_bounds(doc, target)) {
        Viewport& vp = tab->viewport;
        const double h = vp.vh;
        // The height is reduced only for the fit and then put back. A height of 800 is fitted as
        // 744; 120 would give 64 and is raised to 100.
        vp.vh = std::max(h - kFocusStrip, kFocusMinHeight);
        engine_viewport_fit_rect(vp, *box, kFocusMaxZoom);
        vp.vh = h;
        // The shift is in screen units and the centre in document units, hence the division: at
        // zoom 2 the centre moves by 14. The lower bound prevents a division by zero.
        vp.cy -= kFocusShift / std::max(vp.zoom, 1e-9);
    }
    Json out = Json::object();
    out["id"] = static_cast<std::uint64_t>(target);
    out["name"] = name;
    const auto page = doc_page_of(doc, target);
    out["page"] = page ? Json(static_cast<std::uint64_t>(*page)) : Json(nullptr);
    const auto at = std::find(list.begin(), list.end(), target);
    // Null when the layer was chosen directly and isn't ready for dev; otherwise counted from
    // zero.
    out["index"] = at == list.end() ? Json(nullptr) : Json(static_cast<std::uint64_t>(at - list.begin()));
    out["count"] = static_cast<std::uint64_t>(list.size());
    return out;
}

// Clears the focus only; selection and viewport stay as they are, and nothing being focused is no
// error.
CmdResult dev_unfocus(const CmdCtx& ctx, const Json&) {
    ctx.tab->focused_frame.reset();
    Json out = Json::object();
    out["focused"] = false;
    return out;
}

CmdResult dev_compare(const CmdCtx& ctx, const Json& args) {
    const auto ids = first_target(ctx.tab, args);
    if (ids.empty()) return std::unexpected(cmd_error(kCompare, "select a frame or section or pass `id`"));
    const DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;
    const Node* n = doc_node(doc, ids.front());
    if (!n) return std::unexpected(cmd_error(kCompare, "no such layer"));
    // An unmarked layer is an error, while a marked one without changes passes and is answered
    // with `changed` false.
    if (!focusable(doc, *n) || n->dev_status != DevStatus::readyForDev)
        return std::unexpected(cmd_error(kCompare, "compare a frame or section marked ready for dev"));
    Json out = json_ser_dev_compare(dev_compare_changes(doc, n->id, *engine_context(ctx.engine).services()));
    // The effect is pushed in addition to the result, which is the same with or without `show`.
    if (cmd_arg_bool_opt(args, "show").value_or(false)) {
        Json effect = Json::object();
        effect["id"] = static_cast<std::uint64_t>(n->id);
        engine_push_effect(ctx.engine, "view.devCompare", std::move(effect));
    }
    return out;
}

}  // namespace

std::span<const CommandSpec> dev_rows() {
    // dev.compare is the one row that sets needs_document to false, so its handler tests for a
    // missing tab itself.
    static const CommandSpec kRows[] = {
        {"dev.resolveChange", "Resolve change", R"~({ids?, reason?} (ready-for-dev frames and sections that changed since they were marked go back to Ready for dev; the reason is kept))~", dev_resolve_change, true, {}, 6020},
        {"dev.compare", "Compare changes", R"~({id? (default the first selected layer), show? (open the compare view in the app)} → {id, name, changed, snapshot, added, removed, modified, truncated, changes: [{id, name, type, change: added|removed|changed, depth, layers, properties?: [{section, property, before, after, text}]}]}  what changed in a ready-for-dev frame or section since it was marked (`snapshot` is false when that isn't known: a file from before snapshots were kept))~", dev_compare, false, {.needs_document = false}, 6030},
        {"dev.focus", "Focus view", R"~({id? (a top-level frame or section; default the selection) | direction?: next|previous (the next ready-for-dev one, across pages)} → {id, name, page, index, count}  show only that layer on the canvas (Escape or `dev.unfocus` ends it))~", dev_focus, false, {}, 6040},
        {"dev.unfocus", "Exit focus view", R"~({} → {focused: false})~", dev_unfocus, false, {}, 6050},
    };
    return kRows;
}

}  // namespace zelto
