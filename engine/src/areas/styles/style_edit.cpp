// style.create, style.update, style.apply and style.detach: styles made from a value, a layer or
// the selected characters of an edited text, redefined, linked and unlinked.
#include <fmt/format.h>

#include "style.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/entry_ids.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/routines/map_filters.hpp"
#include "areas/styles/style_sync.hpp"
#include "areas/styles/style_values.hpp"
#include "zelto/engine/text_edit.hpp"
#include "zelto/engine/variables/var_fields.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {
namespace {

// style.create passes the lowercased type here. "paint" has no case of its own and ends at
// "fillStyle", so a paint style made from a layer is linked to that layer's fills.
std::string_view slot_of_word(std::string_view word) {
    if (word == "text") return "textStyle";
    if (word == "grid") return "gridStyle";
    if (word == "stroke") return "strokeStyle";
    if (word == "effect") return "effectStyle";
    return "fillStyle";
}

// Writes the style's look and id onto the characters from `start` to `end`. A missing node is an
// error, but a layer that is not text, or a style that is not a text style, is left alone and
// counts as success.
CmdStatus apply_text_range(Document& doc, const StyleTextTarget& t, const Style& style) {
    const auto* look = std::get_if<StyleText>(&style.kind);
    auto m = doc_node_mut(doc, t.id);
    if (!m) return std::unexpected(CmdError::no_such_node(t.id));
    TextData* text = (*m)->as_mut<TextData>();
    if (!text || !look) return {};
    // The value is worked out for this layer, since a bound field can resolve differently in each
    // layer's modes. The style's stored look is the fallback.
    const StyleKind value = style_value_for_layer(doc, style, t.id);
    const auto* resolved = std::get_if<StyleText>(&value);
    doc_text_apply_style_range(*text, t.start, t.end, resolved ? resolved->style : look->style, style.id);
    return {};
}

}  // namespace

// Shared by the update, bind and delete handlers. The library guard runs before the handle is
// returned, so a caller that gets one may write to the style at once.
std::expected<EditableStyle, CmdError> style_arg_editable(std::string_view cmd, DocTab* tab, const Json& args) {
    auto ref = cmd_arg_str(cmd, args, "style");
    if (!ref) return std::unexpected(ref.error());
    if (!tab) return std::unexpected(CmdError::no_document());
    Document& doc = doc_mut(*tab);
    const Style* found = doc_style_find(*doc.styles, *ref);
    if (!found) return std::unexpected(cmd_error(cmd, "no such style"));
    if (auto guard = style_library_guard(doc, cmd, *found); !guard) return std::unexpected(guard.error());
    // An index is returned because a pointer may not survive a `mut()` on the list. It holds until
    // styles are inserted, removed or reordered.
    return EditableStyle{&doc, static_cast<std::size_t>(found - doc.styles->data())};
}

// The value comes from the first source that applies: `value`, then the selected characters of a
// text being edited, then the layer in `from` or the first selected one. Only the last two also
// link what they were taken from to the new style.
CmdResult cmd_style_create(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "style.create";
    auto type = cmd_arg_str(cmd, args, "type");
    if (!type) return std::unexpected(type.error());
    // Case does not matter in the type: "Text" works like "text".
    const std::string word = ascii_lower(*type);
    auto raw_name = cmd_arg_str(cmd, args, "name");
    if (!raw_name) return std::unexpected(raw_name.error());
    auto name = style_clean_name(cmd, *raw_name);
    if (!name) return std::unexpected(name.error());
    DocTab* tab = ctx.tab;
    std::optional<NodeId> source = cmd_arg_node_id_opt(args, "from");
    if (!source && tab && !tab->selection.empty()) source = tab->selection.front();
    const Json* value = cmd_arg_value_opt(args, "value");
    std::optional<TextEditRange> range;
    // The tab may be null here, because this command's row does not ask for a document. That is
    // why the selection is tested for above and the error comes only after the arguments are read.
    if (!tab) return std::unexpected(CmdError::no_document());
    // The range counts only when it is not empty and no other layer was named or selected. With
    // characters 3 to 7 of layer A selected and `from` naming B, the style comes from B; a bare
    // caret at 5 (start 5, end 5) is ignored as well.
    if (word == "text" && !value)
        if (auto r = text_edit_range(ctx.engine, tab->id); r && r->start < r->end && (!source || *source == r->node))
            range = r;
    Document& doc = doc_mut(*tab);
    Style style;
    if (value) {
        auto v = style_value_from_json(cmd, word, *value);
        if (!v) return std::unexpected(v.error());
        style.kind = std::move(*v);
    } else if (range) {
        const Node* n = doc_node(doc, range->node);
        // The look is that of the first selected character. If 3 to 7 are mixed, character 3
        // decides, and the whole range takes its look when the style is applied below.
        auto look = n ? style_text_at_char(*n, range->start) : std::nullopt;
        if (!look) return std::unexpected(cmd_error(cmd, "not a text layer"));
        style.kind = StyleText{std::move(*look)};
    } else if (const Node* n = source ? doc_node(doc, *source) : nullptr) {
        auto v = style_value_from_layer(word, *n);
        if (!v) return std::unexpected(cmd_error(cmd, "that layer has no such property"));
        style.kind = std::move(*v);
    } else {
        return std::unexpected(cmd_error(cmd, "pass `value` or select a layer to take it from"));
    }
    style.id = doc_new_style_id(doc);
    style.name = std::move(*name);
    style.description = cmd_arg_str_opt(args, "description").value_or("");
    const std::string_view slot = slot_of_word(word);
    const bool from_layer = !value && !range;
    // Bindings are carried over only when the value was read from the layer itself. `source` and
    // its node are known to exist then, as the branch that built the value has just found the
    // node.
    if (from_layer) style.bound = style_bindings_from_node(*doc_node(doc, *source), slot, style);
    const std::string id = style.id;
    // Pushed as a copy because apply_text_range still reads `style`. The push has to come before
    // the linking, since style_apply_to_node is given only the id.
    doc.styles.mut().push_back(style);
    if (range) {
        if (auto r = apply_text_range(doc, {range->node, false, range->start, range->end}, style); !r)
            return std::unexpected(r.error());
    } else if (from_layer) {
        if (auto r = style_apply_to_node(doc, *source, slot, id); !r) return std::unexpected(r.error());
    }
    return Json{{"id", id}};
}

// All edits go to a copy that is written back in one step at the end, so a refused value or name
// leaves the stored style whole.
CmdResult cmd_style_update(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "style.update";
    auto editable = style_arg_editable(cmd, ctx.tab, args);
    if (!editable) return std::unexpected(editable.error());
    Document& doc = *editable->doc;
    const std::size_t index = editable->index;
    Style style = (*doc.styles)[index];
    std::optional<StyleKind> kind;
    // The value is read as the kind the style already has, so an update cannot turn a paint style
    // into an effect style. When both are given, `value` wins over `from`.
    if (const Json* value = cmd_arg_value_opt(args, "value")) {
        auto v = style_value_from_json(cmd, style_kind_word(style), *value);
        if (!v) return std::unexpected(v.error());
        kind = std::move(*v);
    } else if (auto from = cmd_arg_node_id_opt(args, "from")) {
        if (const Node* n = doc_node(doc, *from)) kind = style_value_from_layer(style_kind_word(style), *n);
    }
    if (auto given = cmd_arg_str_opt(args, "name")) {
        auto name = style_clean_name(cmd, *given);
        if (!name) return std::unexpected(name.error());
        style.name = std::move(*name);
    }
    if (auto description = cmd_arg_str_opt(args, "description")) style.description = std::move(*description);
    if (kind) {
        style.kind = std::move(*kind);
        // Runs after the new value is in place, because it is judged against that value: a binding
        // to a second paint has nothing to hold on to once the style has only one.
        filter_unbindable_style_fields(style);
    }
    // The post-edit pass pushes the changed style to the layers that use it.
    doc.styles.mut()[index] = std::move(style);
    return cmd_ok();
}

// Paint, effect and grid styles are linked to whole layers through one slot. Text styles take the
// second path, where a target may be just part of a layer's characters.
CmdResult cmd_style_apply(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "style.apply";
    auto ref = cmd_arg_str(cmd, args, "style");
    if (!ref) return std::unexpected(ref.error());
    const Style* found = doc_style_find(*ctx.tab->document->styles, *ref);
    if (!found) return std::unexpected(cmd_error_owned(cmd, fmt::format("no style `{}`", *ref)));
    // Copied because `found` points into the list as read, while the loops below write to the
    // document and still need the style.
    const Style style = *found;
    if (!std::holds_alternative<StyleText>(style.kind)) {
        auto ids = ctx.target_ids(cmd, args);
        if (!ids) return std::unexpected(ids.error());
        // `target` matters for paint styles only. Anything other than exactly "stroke", a missing
        // one included, means the fill.
        std::string_view slot = std::holds_alternative<StyleEffect>(style.kind) ? "effectStyle"
                                : std::holds_alternative<StyleGrid>(style.kind) ? "gridStyle"
                                : cmd_arg_str_opt(args, "target") == "stroke"   ? "strokeStyle"
                                                                                : "fillStyle";
        Document& doc = ctx.doc();
        for (NodeId id : *ids)
            if (auto r = style_apply_to_node(doc, id, slot, style.id); !r) return std::unexpected(r.error());
        return cmd_ok();
    }
    auto targets = style_text_targets(cmd, ctx, args);
    if (!targets) return std::unexpected(targets.error());
    // Layers that are not text are dropped first, so a selection of a rectangle and two texts
    // styles the two texts. Only a selection with no text at all is an error, and it is reported
    // before the document is taken for writing.
    std::erase_if(*targets, [&](const StyleTextTarget& t) {
        const Node* n = doc_node(*ctx.tab->document, t.id);
        return !n || !n->is<TextData>();
    });
    if (targets->empty()) return std::unexpected(cmd_error(cmd, "a text style goes on text layers"));
    Document& doc = ctx.doc();
    for (const StyleTextTarget& t : *targets) {
        // A whole target links the layer through its text slot; a partial one marks only its
        // characters.
        auto r = t.whole ? style_apply_to_node(doc, t.id, "textStyle", style.id) : apply_text_range(doc, t, style);
        if (!r) return std::unexpected(r.error());
    }
    return cmd_ok();
}

// Takes links away and leaves the looks. "text" may cover part of a layer and has its own path,
// while the other words each clear one slot.
CmdResult cmd_style_detach(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "style.detach";
    auto which = cmd_arg_str(cmd, args, "which");
    if (!which) return std::unexpected(which.error());
    if (*which == "text") {
        auto targets = style_text_targets(cmd, ctx, args);
        if (!targets) return std::unexpected(targets.error());
        Document& doc = ctx.doc();
        for (const StyleTextTarget& t : *targets) {
            const Node* n = doc_node(doc, t.id);
            if (!n) return std::unexpected(CmdError::no_such_node(t.id));
            // Unlike style.apply, a selection without any text layer succeeds and changes nothing.
            if (!n->is<TextData>()) continue;
            if (t.whole) {
                // An empty style id takes the layer's link off, through the same routine that sets
                // one.
                if (auto r = style_apply_to_node(doc, t.id, "textStyle", std::nullopt); !r) return std::unexpected(r.error());
                continue;
            }
            auto m = doc_node_mut(doc, t.id);
            if (!m) return std::unexpected(CmdError::no_such_node(t.id));
            // The dereference relies on the `is<TextData>` test above.
            doc_text_detach_style_range(*(*m)->as_mut<TextData>(), t.start, t.end);
        }
        return cmd_ok();
    }
    auto ids = ctx.target_ids(cmd, args);
    if (!ids) return std::unexpected(ids.error());
    // These words must match exactly, unlike the type in style.create: "Fill" gives an empty slot
    // and so the error below.
    const std::string_view slot = *which == "fill"     ? "fillStyle"
                                  : *which == "stroke" ? "strokeStyle"
                                  : *which == "effect" ? "effectStyle"
                                  : *which == "grid"   ? "gridStyle"
                                                       : "";
    if (slot.empty()) return std::unexpected(cmd_error(cmd, "which: fill|stroke|effect|grid|text"));
    Document& doc = ctx.doc();
    for (NodeId id : *ids) {
        const Node* n = doc_node(doc, id);
        if (!n) return std::unexpected(CmdError::no_such_node(id));
        // A layer with no link in this slot is passed over before it is taken for writing.
        if (!*style_slot_ref(n->styles(), slot)) continue;
        auto m = doc_node_mut(doc, id);
        if (!m) return std::unexpected(CmdError::no_such_node(id));
        // Only the reference is cleared; the layer's own paints, strokes, effects or grids stay as
        // they are.
        style_slot_ref((*m)->styles_mut(), slot)->reset();
    }
    return cmd_ok();
}

}  // namespace zelto
