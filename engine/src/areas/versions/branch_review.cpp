// `branch.review`: what changed on a branch and on its main file since the branch's base, and where
// the two sides conflict, each conflict described in words.
#include <fmt/format.h>

#include "branch.hpp"
#include "branch_store.hpp"
#include "zelto/base/json.hpp"
#include "zelto/collab/values.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tree_diff.hpp"
#include "areas/text/text_proto_routines.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine_context.hpp"

namespace zelto {

namespace {

// Changes only a first letter from a to z: "added" becomes "Added". Empty text and text that
// starts with anything else come back as they were.
std::string capitalized(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// Added, removed or changed, judged against the base's store document.
ChangeKind branch_change_kind(const CollabDoc& base, const ChangeOp& change) {
    // Only a put needs the base: the same operation is a change when the base has a value under
    // the entry's key and an addition when it has none. The other kinds are told by their type
    // alone.
    if (const auto* put = std::get_if<ChangePut>(&change))
        return collab_value_at(base, collab_entry_key(put->entry)) ? ChangeKind::changed : ChangeKind::added;
    if (std::holds_alternative<ChangeRemove>(change) || std::holds_alternative<ChangeDelete>(change))
        return ChangeKind::removed;
    if (std::holds_alternative<ChangeCreate>(change)) return ChangeKind::added;
    return ChangeKind::changed;
}

// The positions a conflict holds count within one side's list, so `branch_indices` go with the
// branch list and `main_indices` with the main list.
const std::vector<ChangeOp>& side_changes(const ThreeWayDiff& diff, MergeSide side) {
    return side == MergeSide::branch ? diff.branch_changes : diff.main_changes;
}

// "Added", "Removed" or "Changed" for the first change the conflict lists for the side; "unchanged"
// when it lists none.
std::string side_change_word(const ThreeWayDiff& diff, const std::vector<std::size_t>& positions, MergeSide side) {
    // Only the first position decides the word: for positions 4 and 7 the change at 4 is judged
    // and 7 isn't read. A first position past the end of the list counts as no change.
    const auto& list = side_changes(diff, side);
    if (positions.empty() || positions.front() >= list.size()) return "unchanged";
    return capitalized(std::string(doc_enum_name(branch_change_kind(diff.base, list[positions.front()]))));
}

// The value of the first put among the side's changes of the conflict.
std::optional<Json> first_put_value(const ThreeWayDiff& diff, const std::vector<std::size_t>& positions, MergeSide side) {
    // Removals and positions out of range are skipped, so a removal followed by a put gives the
    // put's value. None when the side put nothing.
    const auto& list = side_changes(diff, side);
    for (std::size_t p : positions)
        if (p < list.size())
            if (const auto* put = std::get_if<ChangePut>(&list[p])) return put->value.json();
    return std::nullopt;
}

// Describes one side in two ways: layer changes come from comparing the two documents, while the
// file's other entries come from the side's store changes. `truncated` speaks for the layer list
// only.
ReviewSide review_side(const ThreeWayDiff& diff, MergeSide side, const Document& base, const Document& doc,
                       const EngineServices& services) {
    ReviewSide out;
    CompareResult layers = diff_documents(base, doc, services);
    out.layers = std::move(layers.changes);
    out.truncated = layers.truncated;
    // Answers with the value in the base, which is what an entry held before either side changed
    // it. It refers to `diff`, so it must not outlive this call.
    const StoreEntryAt stored = [&](const Entry& entry) { return collab_value_at(diff.base, collab_entry_key(entry)); };
    // A change that has no summary adds no row, so there can be fewer rows than changes.
    for (const ChangeOp& change : side_changes(diff, side))
        if (auto row = branch_doc_change_summary(stored, change)) out.document.push_back(std::move(*row));
    return out;
}

// The branch's and the main file's texts of a layer property they both changed: the main file's layer
// against the same layer with the branch's changes applied.
std::pair<std::string, std::string> property_texts(const BranchStore& store, const ThreeWayDiff& diff,
                                                   const MergeConflict& c, NodeId id, const Document& main,
                                                   const EngineServices& services) {
    // Only the changes of this one conflict are applied, so the branch's other edits don't show up
    // in the texts. In the comparison "before" is then the main file's value and "after" the
    // branch's: for an opacity of 50 on main and 80 on the branch, the texts end in 80 for the
    // branch and 50 for main.
    const Document with_branch = store.apply_side_changes(diff, main, MergeSide::branch, c.branch_indices);
    // The property comparison needs the layer in both documents; without it the plain words at the
    // end are used.
    if (doc_node(main, id) && doc_node(with_branch, id)) {
        const std::vector<PropertyChange> props = diff_node_properties(main, with_branch, id, services);
        // The layer can turn out to have no listed difference. Both sides then read "changed"
        // instead of an empty text.
        if (!props.empty()) {
            std::vector<std::string> branch, mine;
            for (const PropertyChange& p : props) {
                branch.push_back(fmt::format("{} {}", p.property, p.after));
                mine.push_back(fmt::format("{} {}", p.property, p.before));
            }
            return {fmt::format("{}", fmt::join(branch, ", ")), fmt::format("{}", fmt::join(mine, ", "))};
        }
    }
    return {"changed", "changed"};
}

// The type of the conflict's key picks the wording: a layer's property, a whole layer, a setting
// of the file, or any other entry. Fields that a case doesn't fill keep their defaults.
BranchConflict branch_conflict_info(const BranchStore& store, const ThreeWayDiff& diff, const MergeConflict& c,
                                    const BranchReviewDocs& docs, const EngineServices& services) {
    BranchConflict out;
    // The same text that update and merge expect as a key in `resolutions`; the two must stay
    // equal for a caller to answer a conflict.
    out.key = collab_conflict_key_text(c.key);
    // All three documents are passed because a layer may be missing from one side, for example
    // when it was deleted there.
    auto layer_name = [&](NodeId id) { return branch_layer_name(docs.main.get(), docs.head.get(), docs.base.get(), id); };
    if (const auto* prop = std::get_if<NodeEntryKey>(&c.key)) {
        out.id = prop->id;
        out.name = layer_name(prop->id);
        // A changed parent means the layer was moved, so it gets the label for its place instead
        // of a property label.
        out.property = prop->prop == NodeProp::parent ? std::string(kBranchReviewPlaceLabel) : branch_review_label(prop->prop);
        std::tie(out.branch, out.main) = property_texts(store, diff, c, prop->id, *docs.main, services);
    } else if (const auto* layer = std::get_if<LayerConflictKey>(&c.key)) {
        out.id = layer->id;
        out.name = layer_name(layer->id);
        out.property = "layer";
        // `deleted_by` may be empty, and an empty optional equals neither side. Both texts then
        // read "edited" and `out.deleted_by` stays unset.
        out.branch = c.deleted_by == MergeSide::branch ? "deleted" : "edited";
        out.main = c.deleted_by == MergeSide::main ? "deleted" : "edited";
        if (c.deleted_by)
            out.deleted_by = *c.deleted_by == MergeSide::branch ? ReviewSideName::branch : ReviewSideName::main;
    } else if (const auto* key = std::get_if<DocEntryKey>(&c.key)) {
        // The conflict is about the file itself, so there is no layer id to give.
        out.name = "File";
        out.property = branch_review_label(key->key);
        out.branch = "changed";
        out.main = "changed";
    } else {
        // `std::visit` has to compile for every key type, including those handled above. The check
        // at compile time gives types that can't become an `Entry` an empty `EntryImage` instead.
        const Entry entry = std::visit(
            [](const auto& k) -> Entry {
                if constexpr (std::is_constructible_v<Entry, decltype(k)>) return k;
                else return EntryImage{};
            },
            c.key);
        // The value serves to name the entry, so the sides are tried in turn: the branch's put,
        // then the main file's, then the base. If the branch removed the entry and main changed
        // it, main's value is used; if both removed it, the base still has one.
        std::optional<Json> value = first_put_value(diff, c.branch_indices, MergeSide::branch);
        if (!value) value = first_put_value(diff, c.main_indices, MergeSide::main);
        if (!value) value = collab_value_at(diff.base, collab_entry_key(entry));
        // The label is a pair with the property first and the name second. Without one, the
        // property is just "entry" and no name is set.
        if (auto label = branch_entry_label(entry, value)) {
            out.name = label->second;
            out.property = label->first;
        } else {
            out.property = "entry";
        }
        // These entries have no value texts, so each side gets one word, such as "Removed" against
        // "Changed".
        out.branch = side_change_word(diff, c.branch_indices, MergeSide::branch);
        out.main = side_change_word(diff, c.main_indices, MergeSide::main);
    }
    return out;
}

}  // namespace

// Only reads the engine: previews, tabs and records stay as they are. The comparison takes the
// same documents as update and merge, so it finds the conflicts those would ask about.
std::expected<BranchReview, CmdError> file_branch_review_with(const Engine& e, std::size_t main_tab, std::size_t record,
                                                              const BranchStore& store) {
    auto docs = file_branch_review_docs(e, main_tab, record);
    if (!docs) return std::unexpected(CmdError::no_document());
    auto diff = store.three_way_diff(*docs->base, *docs->head, *docs->main);
    if (!diff) return std::unexpected(branch_error_message(collab_error_text(diff.error())));
    // Indexing without a check is fine here, as `file_branch_review_docs` has already refused
    // positions out of range.
    const BranchRecord& r = e.tabs()[main_tab].branches[record];
    BranchReview out;
    out.id = r.id;
    out.name = r.name;
    out.state = r.state;
    const EngineServices& services = *e.context().services();
    // Both sides are measured from the same base, so a change made on main doesn't appear as the
    // branch's.
    out.branch = review_side(*diff, MergeSide::branch, *docs->base, *docs->head, services);
    out.main = review_side(*diff, MergeSide::main, *docs->base, *docs->main, services);
    for (const MergeConflict& c : diff->conflicts)
        out.conflicts.push_back(branch_conflict_info(store, *diff, c, *docs, services));
    return out;
}

std::expected<BranchReview, CmdError> file_branch_review(const Engine& e, std::size_t main_tab, std::size_t record) {
    return file_branch_review_with(e, main_tab, record, branch_store_built());
}

// The state isn't checked, so a merged or archived branch can still be reviewed; the result
// carries its state. Without an `id` the branch tab shown is used.
CmdResult cmd_branch_review(const CmdCtx& ctx, const Json& args) {
    auto at = file_find_branch(ctx.engine, ctx.tab, "branch.review", cmd_arg_str_opt(args, "id"));
    if (!at) return std::unexpected(at.error());
    auto review = file_branch_review(ctx.engine, at->tab, at->record);
    if (!review) return std::unexpected(review.error());
    return json_ser_branch_review_e(*review);
}

}  // namespace zelto
