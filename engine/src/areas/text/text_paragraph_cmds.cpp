// Paragraph commands of the text area: lists, alignment, indent, spacing and the line limit.
#include <algorithm>
#include <cmath>

#include "text_cmds.hpp"
#include "text_frames.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_context.hpp"
#include "core/post_edit.hpp"
#include "shared/props/prop_values.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/text_edit.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// A layer whose lines agree may hold no records. Its own list at indent 0 then stands for each
// line, so readers need not care which form is stored.
ParaList record_of(const TextData& t, std::uint64_t p) { return p < t.paragraphs.size() ? t.paragraphs[p] : ParaList{t.list, 0}; }

// Replaces the line records by the one layer setting when they say the same. Three bulleted lines
// at indent 0 become a bulleted layer without records, while a single line at indent 1 keeps them
// all, since the layer setting has no place for an indent.
void fold_records(TextData& t) {
    if (t.paragraphs.empty()) return;
    const ParaList first = t.paragraphs.front();
    for (const ParaList& p : t.paragraphs)
        if (p.indent != 0 || p.list != first.list) return;
    t.list = first.list;
    t.paragraphs.clear();
}

struct ListTarget {
    NodeId id = 0;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> range;  // the selection while editing
};

// Works in two passes. The first only reads, to see whether a toggle finds the list already on;
// the second writes the resulting kind to every text reached. Without `toggle` the kind is written
// as given.
CmdResult text_set_list_style(const CmdCtx& ctx, const Json& args, ListKind kind, bool toggle) {
    DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    const auto edit = text_edit_range(ctx.engine, tab->id);
    std::vector<NodeId> first_targets;
    if (edit) first_targets = {edit->node};
    else first_targets = cmd_arg_target_ids(tab, args);
    ListKind effective = kind;
    if (toggle) {
        bool all = true;
        for (NodeId id : first_targets) {
            const Node* n = doc_node(*tab->document, id);
            const TextData* t = n ? n->as<TextData>() : nullptr;
            // The reading pass looks at the named layers alone, so a target that is not itself
            // text counts as not having the list, and the kind is set rather than removed.
            if (!t) {
                all = false;
                break;
            }
            const std::uint64_t a = edit ? edit->start : 0, b = edit ? edit->end : doc_text_char_count(*t);
            // Characters are turned into line numbers, and `last` is included: a selection within
            // one line gives the same number twice.
            const auto [first, last] = doc_text_lines_of_range(*t, a, b);
            const ParaList head = record_of(*t, first);
            bool pass = head.list == kind;
            // Each line must equal the first line's record, not merely share its kind, for the
            // list to count as already on.
            for (std::uint64_t p = first; p <= last && pass; ++p) pass = record_of(*t, p) == head;
            if (!pass) {
                all = false;
                break;
            }
        }
        if (all) effective = ListKind::none;
    }
    std::vector<NodeId> targets;
    if (edit) {
        targets = {edit->node};
    } else {
        auto ids = cmd_target_ids("text", tab, args);
        if (!ids) return std::unexpected(ids.error());
        targets = std::move(*ids);
    }
    // Kept from before the write, for the reconcile after it.
    const DocPtr before = tab->document;
    Document& doc = doc_mut(*tab);
    const std::size_t texts = text_each_in_subtrees(doc, targets, [&](TextData& t) {
        // Measured anew for each layer, since texts in one subtree differ in length. While
        // editing, the selection belongs to the single target.
        const std::uint64_t a = edit ? edit->start : 0, b = edit ? edit->end : doc_text_char_count(t);
        const auto [first, last] = doc_text_lines_of_range(t, a, b);
        // The loop writes into existing records, so they are filled in first. `fold_records`
        // afterwards takes them away again if they have become redundant.
        doc_text_fill_paragraphs(t);
        for (std::uint64_t p = first; p <= last && p < t.paragraphs.size(); ++p) {
            ParaList& rec = t.paragraphs[p];
            // Removing a list also clears the indent; a leftover indent would keep the records
            // from folding. Changing the kind keeps it up to 8, so a bulleted line at indent 3
            // becomes a numbered one at 3.
            if (effective == ListKind::none) rec = {ListKind::none, 0};
            else rec = {effective, std::min<std::uint8_t>(rec.indent, 8)};
        }
        fold_records(t);
    });
    if (texts == 0) return std::unexpected(text_none_targeted());
    engine_doc_reconcile(doc, *before, engine_context(ctx.engine));
    return cmd_ok();
}

CmdResult align(const CmdCtx& ctx, const Json& args, TextAlignH a) {
    // Alignment is a setting of the layer, so it changes all its lines even when only some
    // characters are selected.
    return text_layer_frame(ctx, args, [a](TextData& t) { t.align_h = a; });
}

// Out-of-range numbers are pulled in, not refused: -5 gives 0 and 20000 gives 10000. The error
// comes from reading the argument.
std::expected<double, CmdError> clamped_number(std::string_view cmd, const Json& args, std::string_view key) {
    auto v = cmd_arg_number(cmd, args, key);
    if (!v) return std::unexpected(v.error());
    return std::clamp(*v, 0.0, 10000.0);
}

}  // namespace

CmdResult cmd_text_bullet_list(const CmdCtx& ctx, const Json& a) { return text_set_list_style(ctx, a, ListKind::bulleted, true); }
CmdResult cmd_text_number_list(const CmdCtx& ctx, const Json& a) { return text_set_list_style(ctx, a, ListKind::numbered, true); }

CmdResult cmd_text_list_style(const CmdCtx& ctx, const Json& args) {
    std::optional<ListKind> kind;
    if (args.is_object()) {
        const Json* v = cmd_arg_value_opt(args, "style");
        // `list` is read only when `style` is absent or null. If both are, `kind` stays empty and
        // is refused below, whereas an explicit none is a kind of its own and removes the list.
        if (!v || v->is_null()) v = cmd_arg_value_opt(args, "list");
        if (v && !v->is_null()) kind = prop_enum<ListKind>(*v);
    }
    if (!kind) return std::unexpected(CmdError::invalid_params("text.listStyle", "`style`: none|bulleted|numbered"));
    return text_set_list_style(ctx, args, *kind, false);
}

CmdResult cmd_text_align_left(const CmdCtx& ctx, const Json& a) { return align(ctx, a, TextAlignH::left); }
CmdResult cmd_text_align_center(const CmdCtx& ctx, const Json& a) { return align(ctx, a, TextAlignH::center); }
CmdResult cmd_text_align_right(const CmdCtx& ctx, const Json& a) { return align(ctx, a, TextAlignH::right); }
CmdResult cmd_text_align_justify(const CmdCtx& ctx, const Json& a) { return align(ctx, a, TextAlignH::justified); }

CmdResult cmd_text_paragraph_indent(const CmdCtx& ctx, const Json& args) {
    // Read before the frame is entered, so a bad argument returns with the document untouched.
    auto v = clamped_number("text.paragraphIndent", args, "indent");
    if (!v) return std::unexpected(v.error());
    return text_layer_frame(ctx, args, [v = *v](TextData& t) { t.paragraph_indent = v; });
}

CmdResult cmd_text_paragraph_spacing(const CmdCtx& ctx, const Json& args) {
    auto v = clamped_number("text.paragraphSpacing", args, "spacing");
    if (!v) return std::unexpected(v.error());
    return text_layer_frame(ctx, args, [v = *v](TextData& t) { t.paragraph_spacing = v; });
}

CmdResult cmd_text_max_lines(const CmdCtx& ctx, const Json& args) {
    // The clamp has already turned -3 into 0 here, so the sign check below has to read the
    // argument itself again.
    auto v = clamped_number("text.maxLines", args, "lines");
    if (!v) return std::unexpected(v.error());
    // Clamping a negative count to 0 would quietly mean "no limit".
    if (*cmd_arg_number("text.maxLines", args, "lines") < 0)
        return std::unexpected(CmdError::invalid_params("text.maxLines", "`lines` must be 0 (no limit) or more"));
    // Fractions are cut, so 2.7 gives 2 lines. The clamp keeps the value far below the limit of 32
    // bits.
    const auto lines = saturating_cast<std::uint32_t>(std::trunc(*v));
    return text_layer_frame(ctx, args, [lines](TextData& t) {
        t.max_lines = lines;
        // Setting a limit changes the resize mode too. Going back to 0 leaves the mode as it is
        // and does not bring the earlier one back.
        if (lines != 0) t.auto_resize = AutoResize::truncate;
    });
}

}  // namespace zelto
