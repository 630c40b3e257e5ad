/*
 * Forms the next name "base N" from a tally, per base, of how many nodes use each number. A query
 * first brings the tally level with the document, by a full read the first time and by a diff
 * against the last seen node map later, then takes the largest number plus one. A caller that
 * passes its own NameNumbers keeps the tally between calls; without one, each call reads the whole
 * document.
 */
#include "zelto/doc/numbered_names.hpp"

#include <cstdint>
#include <limits>

#include <fmt/format.h>

namespace zelto {

namespace {

// More differing records than this are read again from scratch: one pass costs about the same.
constexpr std::uint64_t kCatchUpLimit = 4096;

}  // namespace

// Splits at the last space: "Card 12" gives "Card" and 12, "Card +07" gives 7, while "Card", "Card
// x" and " 5" give nothing. The base is a view into name and lives no longer than that text.
std::optional<std::pair<std::string_view, std::uint64_t>> doc_name_number_split(std::string_view name) {
    const std::size_t space = name.rfind(' ');
    if (space == std::string_view::npos || space == 0) return std::nullopt;
    std::string_view rest = name.substr(space + 1);
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    if (rest.empty()) return std::nullopt;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t n = 0;
    for (char ch : rest) {
        if (ch < '0' || ch > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(ch - '0');
        // Tested before multiplying, so n * 10 + digit can't wrap round.
        if (n > (kMax - digit) / 10) return std::nullopt;
        n = n * 10 + digit;
    }
    return std::pair{name.substr(0, space), n};
}

void NameNumbers::count(const Node& n, int delta) {
    auto split = doc_name_number_split(n.name);
    if (!split) return;
    auto it = used_.find(split->first);
    if (it == used_.end()) {
        if (delta < 0) return;
        it = used_.emplace(std::string(split->first), std::map<std::uint64_t, std::uint32_t>{}).first;
    }
    auto& numbers = it->second;
    if (delta > 0) {
        ++numbers[split->second];
        return;
    }
    auto at = numbers.find(split->second);
    if (at == numbers.end()) return;
    // Several nodes may share a name: with two called "Card 3", removing one leaves 3 in use.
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
            // Only the name matters to the tally, so a moved or recoloured node isn't recounted.
            return a && b && a->name == b->name;
        });
    if (!differ) {
        rebuild(doc);
    } else {
        for (NodeId id : *differ) {
            // Old name out, new name in: this covers added, deleted and renamed nodes alike. The
            // old name is read from seen_, so seen_ may be replaced only after the loop.
            if (const Node* old = doc_nodes_get(*seen_, id)) count(*old, -1);
            if (const Node* now = doc_node(doc, id)) count(*now, +1);
        }
    }
    seen_ = doc.nodes;
}

std::uint64_t NameNumbers::largest(const Document& doc, std::string_view base) {
    catch_up(doc);
    auto it = used_.find(base);
    // The map is ordered, so its last key is the largest. An unused base gives 0, which makes the
    // first name "base 1".
    return it != used_.end() && !it->second.empty() ? it->second.rbegin()->first : 0;
}

// Gaps aren't filled: with "Card 2" and "Card 7" present the result is "Card 8".
std::string doc_next_numbered_name(const Document& doc, std::string_view base, NameNumbers* numbers) {
    NameNumbers once;
    const std::uint64_t best = (numbers ? *numbers : once).largest(doc, base);
    // One past the largest 64-bit number is still written exactly.
    if (best == std::numeric_limits<std::uint64_t>::max()) return fmt::format("{} 18446744073709551616", base);
    return fmt::format("{} {}", base, best + 1);
}

}  // namespace zelto
