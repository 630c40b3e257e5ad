/*
 * Counts, for each base name, which numbers nodes named like "Frame 12" use, and builds the next
 * name from the largest one. A NameNumbers remembers the node table it last read, so later calls
 * recount only the nodes that differ, or start again when there is no earlier table or too much
 * has changed. Numbers stay digit strings throughout, so their length is not limited.
 */
#include "zelto/document/numbered_names.hpp"

#include <cstdint>

#include <fmt/format.h>

namespace zelto {

namespace {

// More differing records than this are read again from scratch: one pass costs about the same.
constexpr std::uint64_t kCatchUpLimit = 4096;

}  // namespace

// "Frame 007" splits into "Frame" and "7", and "Frame 0" into "Frame" and empty digits, which
// stand for zero. The views point into the given name and must not outlive it.
std::optional<std::pair<std::string_view, std::string_view>> doc_name_number_split(std::string_view name) {
    const std::size_t space = name.rfind(' ');
    if (space == std::string_view::npos || space == 0) return std::nullopt;
    std::string_view rest = name.substr(space + 1);
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    if (rest.empty()) return std::nullopt;
    for (char ch : rest)
        if (ch < '0' || ch > '9') return std::nullopt;
    const std::size_t first = rest.find_first_not_of('0');
    return std::pair{name.substr(0, space), first == std::string_view::npos ? std::string_view{} : rest.substr(first)};
}

// Carries from the right: "129" becomes "130", "99" becomes "100", and empty digits become "1",
// which is how the first numbered name arises.
std::string doc_decimal_increment(std::string_view digits) {
    std::string out(digits);
    for (std::size_t i = out.size(); i-- > 0;) {
        if (out[i] != '9') {
            ++out[i];
            return out;
        }
        out[i] = '0';
    }
    out.insert(out.begin(), '1');
    return out;
}

void NameNumbers::count(const Node& n, int delta) {
    auto split = doc_name_number_split(n.name);
    if (!split) return;
    auto it = used_.find(split->first);
    if (it == used_.end()) {
        // Removing a base that was never counted must not leave an empty entry behind.
        if (delta < 0) return;
        it = used_.try_emplace(std::string(split->first)).first;
    }
    auto& numbers = it->second;
    if (delta > 0) {
        ++numbers[std::string(split->second)];
        return;
    }
    auto at = numbers.find(std::string(split->second));
    if (at == numbers.end()) return;
    // Two nodes may share a number, so it disappears only when its last user does.
    if (--at->second == 0) numbers.erase(at);
    if (numbers.empty()) used_.erase(it);
}

void NameNumbers::rebuild(const Document& doc) {
    used_.clear();
    for (const auto& [id, ref] : doc.nodes)
        if (ref) count(*ref, +1);
}

void NameNumbers::catch_up(const Document& doc) {
    std::optional<std::vector<NodeId>> differ;
    if (seen_)
        differ = doc.nodes.diff(*seen_, kCatchUpLimit, [](const NodeRef& a, const NodeRef& b) {
            if (a.same(b)) return true;
            // Nodes with an unchanged name count as equal, so moving or recolouring a layer causes
            // no recount.
            return a && b && a->name == b->name;
        });
    if (!differ) {
        rebuild(doc);
    } else {
        for (NodeId id : *differ) {
            // The old name comes from the earlier table, so seen_ may be replaced only after this
            // loop.
            if (const Node* old = doc_nodes_get(*seen_, id)) count(*old, -1);
            if (const Node* now = doc_node(doc, id)) count(*now, +1);
        }
    }
    seen_ = doc.nodes;
}

std::string NameNumbers::largest(const Document& doc, std::string_view base) {
    catch_up(doc);
    auto it = used_.find(base);
    // Relies on the inner map ordering digits by value; plain text order would put "9" after "10".
    return it != used_.end() && !it->second.empty() ? it->second.rbegin()->first : std::string();
}

std::string doc_next_numbered_name(const Document& doc, std::string_view base, NameNumbers* numbers) {
    NameNumbers once;
    // Numbers of any length count: the next one is the largest plus one, written exactly.
    return fmt::format("{} {}", base, doc_decimal_increment((numbers ? *numbers : once).largest(doc, base)));
}

}  // namespace zelto
