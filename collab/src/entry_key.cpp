/*
 * Gives entries, keys and change operations their order, equality and text form. Comparisons look
 * at the variant's alternative first and then visit one side, fetching the other as the same type.
 * Equality of changes builds on equality of entries and adds a strict comparison of JSON values,
 * and the search through a list of changes builds on that in turn.
 */
#include "zelto/collab/entry_key.hpp"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "key_order.hpp"

namespace zelto {

namespace {

std::string capitalised(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a plain char can hold. Only the first byte changes.
    if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

template <class T>
auto entry_id(const T& e) {
    return e.id;
}

}  // namespace

// Kinds sort by their place in the variant, so reordering the alternatives of EntryKey changes the
// order of any container sorted with this.
bool EntryKeyLess::operator()(const EntryKey& a, const EntryKey& b) const {
    if (a.index() != b.index()) return a.index() < b.index();
    return collab_same_kind_less(a, b);
}

EntryKey collab_entry_key(const Entry& e) {
    return std::visit([](const auto& x) -> EntryKey { return x; }, e);
}

// Node keys start with the id, so layer 7 as a whole gives "7/layer" and one of its properties
// "7/" and the property name. Document keys start with "doc/", and the remaining kinds with their
// own kName followed by the id.
std::string collab_conflict_key_text(const ConflictKey& k) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, NodeEntryKey>)
                return fmt::format("{}/{}", x.id, change_node_prop_name(x.prop));
            else if constexpr (std::is_same_v<T, LayerConflictKey>)
                return fmt::format("{}/layer", x.id);
            else if constexpr (std::is_same_v<T, DocEntryKey>)
                return fmt::format("doc/{}", change_doc_key_name(x.key));
            else
                return fmt::format("{}/{}", T::kName, x.id);
        },
        k);
}

std::string collab_node_prop_name(NodeProp p) { return capitalised(change_node_prop_name(p)); }
std::string collab_doc_key_name(DocKey k) { return capitalised(change_doc_key_name(k)); }

bool collab_entry_eq(const Entry& a, const Entry& b) {
    if (a.index() != b.index()) return false;
    return std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // The index check above makes this std::get certain to succeed.
            return entry_id(x) == entry_id(std::get<T>(b));
        },
        a);
}

bool collab_entry_key_eq(const EntryKey& a, const EntryKey& b) {
    if (a.index() != b.index()) return false;
    return std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b);
            // Node and document keys are told apart by their property or key as well, so they are
            // compared whole; for the others the id is enough once the kinds match.
            if constexpr (std::is_same_v<T, NodeEntryKey> || std::is_same_v<T, DocEntryKey>)
                return x == y;
            else
                return entry_id(x) == entry_id(y);
        },
        a);
}

bool collab_change_eq(const ChangeOp& a, const ChangeOp& b) {
    if (a.index() != b.index()) return false;
    struct Eq {
        const ChangeOp& other;
        bool operator()(const ChangeCreate& x) const {
            const auto& y = std::get<ChangeCreate>(other);
            // Properties are compared pair by pair in list order, so two Creates with the same
            // properties in a different order are not equal.
            return x.id == y.id && compact_json_strict_eq(x.kind, y.kind) && x.parent == y.parent && x.position == y.position &&
                   std::ranges::equal(x.props, y.props, [](const auto& p, const auto& q) {
                       return p.first == q.first && compact_json_strict_eq(p.second, q.second);
                   });
        }
        bool operator()(const ChangeSet& x) const {
            const auto& y = std::get<ChangeSet>(other);
            return x.id == y.id && x.prop == y.prop && compact_json_strict_eq(x.value, y.value);
        }
        bool operator()(const ChangeDelete& x) const { return x.id == std::get<ChangeDelete>(other).id; }
        bool operator()(const ChangeSetDoc& x) const {
            const auto& y = std::get<ChangeSetDoc>(other);
            return x.prop == y.prop && compact_json_strict_eq(x.value, y.value);
        }
        bool operator()(const ChangePut& x) const {
            const auto& y = std::get<ChangePut>(other);
            return collab_entry_eq(x.entry, y.entry) && compact_json_strict_eq(x.value, y.value);
        }
        bool operator()(const ChangeRemove& x) const {
            return collab_entry_eq(x.entry, std::get<ChangeRemove>(other).entry);
        }
    };
    return std::visit(Eq{b}, a);
}

// Scans the list from the start and stops at the first match. An empty list gives false.
bool collab_changes_contain(const std::vector<ChangeOp>& list, const ChangeOp& c) {
    return std::ranges::any_of(list, [&](const ChangeOp& x) { return collab_change_eq(x, c); });
}

}  // namespace zelto
