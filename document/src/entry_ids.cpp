/*
 * Hands out ids for new variables, collections, styles, modes and comments. The high 32 bits of a
 * number name its id space, matched against doc.client, and the low 32 bits count within that
 * space. Each doc_new function finds the numbers its own kind already uses and then draws from
 * doc.next_id, the one counter they share; a successful draw moves the counter even if the id is
 * then dropped. With client 0, or once the space is used up, the draw yields nothing and the
 * caller falls back to plain numbering.
 */
#include "zelto/document/entry_ids.hpp"

#include <algorithm>
#include <limits>
#include <set>

#include "zelto/base/saturate.hpp"

namespace zelto {

namespace {

constexpr std::uint64_t kMaxIdNumber = std::numeric_limits<std::uint64_t>::max();

std::optional<std::uint64_t> read_digits(std::string_view s) {
    if (s.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return std::nullopt;
        std::uint64_t d = static_cast<std::uint64_t>(ch - '0');
        // The test comes before the multiplication, so v * 10 + d cannot wrap:
        // 18446744073709551615 is read, 18446744073709551616 gives nullopt.
        if (v > (kMaxIdNumber - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

// Numbering without an id space: one above the largest used number. When that would pass the
// largest number, the smallest positive number not in use, so an id is never given twice.
std::uint64_t fallback_number(std::vector<std::uint64_t> used) {
    if (used.empty()) return 1;
    std::uint64_t top = *std::max_element(used.begin(), used.end());
    if (top < kMaxIdNumber) return top + 1;
    std::sort(used.begin(), used.end());
    std::uint64_t want = 1;
    for (std::uint64_t u : used) {
        // Zeros and duplicates lie below want and are skipped: for 1, 2, 2, 4 and the largest
        // number, want is 3 when the 4 ends the loop.
        if (u < want) continue;
        if (u > want) break;
        ++want;
    }
    return want;
}

}  // namespace

std::optional<std::uint64_t> doc_id_number_after_prefix(std::string_view text, std::string_view prefix) {
    if (text.size() <= prefix.size() || !text.starts_with(prefix)) return std::nullopt;
    return read_digits(text.substr(prefix.size()));
}

std::optional<std::uint64_t> doc_mode_number(std::string_view mode_id) {
    // The last marker counts, since the text in front of the mode's number may contain the marker
    // too.
    std::size_t at = mode_id.rfind(kModeIdMarker);
    if (at == std::string_view::npos) return std::nullopt;
    return read_digits(mode_id.substr(at + kModeIdMarker.size()));
}

// Tops only rise here, and an id that is not the prefix followed by digits changes nothing.
void VariableIdTops::add(const Variable& v) {
    auto n = doc_id_number_after_prefix(v.id, kVariableIdPrefix);
    if (!n) return;
    if (!top || *n > *top) top = *n;
    const auto space = static_cast<std::uint32_t>(*n >> 32);
    for (auto& [s, best] : spaces)
        if (s == space) {
            best = std::max(best, *n);
            return;
        }
    spaces.emplace_back(space, *n);
}

std::optional<std::uint64_t> VariableIdTops::top_in(std::uint32_t space) const {
    for (const auto& [s, best] : spaces)
        if (s == space) return best;
    return std::nullopt;
}

std::vector<std::uint64_t> doc_variable_id_numbers(const VariableList& variables) {
    std::vector<std::uint64_t> out;
    for (const Variable& v : variables)
        if (auto n = doc_id_number_after_prefix(v.id, kVariableIdPrefix)) out.push_back(*n);
    return out;
}

std::vector<std::uint64_t> doc_collection_id_numbers(const std::vector<Collection>& collections) {
    std::vector<std::uint64_t> out;
    for (const Collection& c : collections)
        if (auto n = doc_id_number_after_prefix(c.id, kCollectionIdPrefix)) out.push_back(*n);
    return out;
}

std::vector<std::uint64_t> doc_style_id_numbers(const std::vector<Style>& styles) {
    std::vector<std::uint64_t> out;
    for (const Style& s : styles)
        if (auto n = doc_id_number_after_prefix(s.id, kStyleIdPrefix)) out.push_back(*n);
    return out;
}

std::vector<std::uint64_t> doc_mode_id_numbers(const std::vector<Collection>& collections) {
    std::vector<std::uint64_t> out;
    for (const Collection& c : collections)
        for (const Mode& m : c.modes)
            if (auto n = doc_mode_number(m.id)) out.push_back(*n);
    return out;
}

// The used numbers may come from several spaces; only those of the document's own count, so client
// 2 ignores 0x300000009.
std::optional<std::uint64_t> doc_next_number_in_space(Document& doc, std::vector<std::uint64_t> used) {
    std::uint32_t c = doc.client;
    if (c == 0) return std::nullopt;
    std::optional<std::uint64_t> e;
    for (std::uint64_t u : used)
        if ((u >> 32) == c && (!e || u > *e)) e = u;
    return doc_next_number_above(doc, e);
}

// Here e is the largest number in use in the client's space, or empty if there is none. With
// client 2, next_id 0x200000003 and e 0x200000005, the counter first jumps to 0x200000006, which
// is returned, and is left at 0x200000007. The jump past e stays in place even when the result is
// nullopt.
std::optional<std::uint64_t> doc_next_number_above(Document& doc, std::optional<std::uint64_t> e) {
    std::uint32_t c = doc.client;
    if (c == 0) return std::nullopt;
    if (e && *e >= doc.next_id) doc.next_id = saturating_add<std::uint64_t>(*e, 1);
    std::uint64_t n = doc.next_id;
    bool in_space = (n >> 32) == c;
    // The counter must move past n inside the space; the space's last number is never handed out,
    // since the counter could not leave it and the next draw would give it again.
    bool can_advance = in_space && (n & 0xFFFFFFFFu) != 0xFFFFFFFFu;
    if (can_advance) doc.next_id = n + 1;
    if (can_advance && (!e || n > *e)) return n;
    return std::nullopt;
}

std::string doc_new_prefixed_id(Document& doc, std::string_view prefix, std::vector<std::uint64_t> used) {
    // Passes a copy, because the fallback below still needs the whole list.
    std::optional<std::uint64_t> n = doc_next_number_in_space(doc, used);
    if (!n) n = fallback_number(std::move(used));
    return std::string(prefix) + std::to_string(*n);
}

// The same numbers as doc_new_prefixed_id over every variable's id, from the tops kept with the
// list; only a list whose largest number is the largest there is needs the full pass.
std::string doc_new_variable_id(Document& doc) {
    VariableList& list = doc.variables.mut().variables;
    const VariableIdTops& tops = list.summary();
    std::optional<std::uint64_t> n = doc_next_number_above(doc, doc.client ? tops.top_in(doc.client) : std::nullopt);
    if (!n && tops.top && *tops.top == kMaxIdNumber) n = fallback_number(doc_variable_id_numbers(list));
    // The + 1 cannot wrap, as a top equal to the largest number was dealt with just above.
    if (!n) n = tops.top ? *tops.top + 1 : 1;
    return std::string(kVariableIdPrefix) + std::to_string(*n);
}

std::string doc_new_collection_id(Document& doc) {
    return doc_new_prefixed_id(doc, kCollectionIdPrefix, doc_collection_id_numbers(doc.variables->collections));
}

std::string doc_new_style_id(Document& doc) {
    const std::vector<Style>& styles = *doc.styles;
    if (auto n = doc_next_number_in_space(doc, doc_style_id_numbers(styles))) return "S:" + std::to_string(*n);
    if (styles.empty()) return "S:1";
    std::set<std::string_view> taken;
    // A name blocks a candidate just as an id does. With two styles whose ids are S:1 and S:3, the
    // search starts at S:3, finds it taken and gives S:4. The set holds views into styles, so the
    // list must not change while it is in use.
    for (const Style& s : styles) {
        taken.insert(s.id);
        taken.insert(s.name);
    }
    for (std::uint64_t k = styles.size() + 1;; ++k) {
        std::string candidate = "S:" + std::to_string(k);
        if (!taken.contains(candidate)) return candidate;
    }
}

// Gives nullopt only for an unknown collection. The draw looks at the modes of all collections,
// while the fallback needs a number free in this collection alone, because the id starts with the
// collection's own id.
std::optional<std::string> doc_new_mode_id(Document& doc, std::string_view collection_id) {
    const auto& collections = doc.variables->collections;
    auto it = std::find_if(collections.begin(), collections.end(),
                           [&](const Collection& c) { return c.id == collection_id; });
    if (it == collections.end()) return std::nullopt;
    const Collection& col = *it;
    auto has_mode = [&](const std::string& id) {
        return std::any_of(col.modes.begin(), col.modes.end(), [&](const Mode& m) { return m.id == id; });
    };
    std::string base = col.id + std::string(kModeIdMarker);
    if (auto n = doc_next_number_in_space(doc, doc_mode_id_numbers(collections))) {
        std::string candidate = base + std::to_string(*n);
        if (!has_mode(candidate)) return candidate;
    }
    for (std::uint64_t k = col.modes.size() + 1;; ++k) {
        std::string candidate = base + std::to_string(k);
        if (!has_mode(candidate)) return candidate;
    }
}

std::uint64_t doc_new_comment_id(Document& doc) {
    std::vector<std::uint64_t> used;
    for (const Comment& c : *doc.comments) used.push_back(c.id);
    if (auto n = doc_next_number_in_space(doc, used)) return *n;
    return fallback_number(std::move(used));
}

// The same client keeps its counter; a new one restarts just above the bottom of its space. Client
// 3 starts at 0x300000001, and an existing node 0x300000009 lifts that to 0x30000000A. Client 0
// covers the whole range and starts at 1. Only nodes are looked at here; numbers used by the other
// kinds are passed at each draw.
void doc_set_id_space(Document& doc, std::uint32_t client) {
    std::uint64_t next = client == doc.client ? doc.next_id : 0;
    std::uint64_t lo = std::uint64_t{client} << 32;
    std::uint64_t hi = client == 0 ? kMaxIdNumber : (lo | 0xFFFFFFFFu);
    doc.next_id = std::max<std::uint64_t>(next, client == 0 ? 1 : lo + 1);
    doc.client = client;
    std::optional<NodeId> top = doc.nodes.max_key_in(lo, hi);
    if (top && *top >= doc.next_id) doc.next_id = saturating_add<std::uint64_t>(*top, 1);
}

// Returns the largest space number in use, not a whole id: 0x300000009 counts as 3. The result is
// 0 when there are no ids or none outside space 0.
std::uint32_t max_numeric_id(const Document& doc) {
    std::uint32_t best = 0;
    auto see = [&](std::uint64_t n) { best = std::max(best, static_cast<std::uint32_t>(n >> 32)); };
    // The largest key also has the largest high half, so one key is enough for all nodes.
    if (auto top = doc.nodes.max_key()) see(*top);
    for (const Comment& c : *doc.comments) see(c.id);
    for (std::uint64_t n : doc_style_id_numbers(*doc.styles)) see(n);
    for (std::uint64_t n : doc_variable_id_numbers(doc.variables->variables)) see(n);
    for (std::uint64_t n : doc_collection_id_numbers(doc.variables->collections)) see(n);
    for (std::uint64_t n : doc_mode_id_numbers(doc.variables->collections)) see(n);
    return best;
}

}  // namespace zelto
