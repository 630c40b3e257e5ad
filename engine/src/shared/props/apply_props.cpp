/*
 * Applies a JSON object of properties to one node: each key is looked up in the property table,
 * the pairs are sorted into the table's order, and each row's function then writes to the
 * document. Keys without a row are gathered and refused together once the known ones have run. If
 * the node has a source, the override groups of the given keys are recorded on it last. Two
 * spelling helpers sit beside this, one folding enum words and one rewriting member keys, for use
 * by the functions that read values.
 */
#include "zelto/engine/props/apply_props.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <vector>

#include "zelto/base/json.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/routines/component_queries.hpp"
#include "shared/props/prop_table.hpp"
#include "shared/command_rules.hpp"

namespace zelto {

namespace {

CmdError bad(std::string_view cmd, std::string msg) { return CmdError::invalid_params(std::string(cmd), std::move(msg)); }

}  // namespace

CmdStatus cmd_apply_props(std::string_view cmd, Document& doc, NodeId id, const Json& props,
                          const EngineServices& services) {
    struct Pair {
        std::string key;
        // Points into `props`, so the pairs must not outlive that object.
        const Json* value;
        const PropKey* row;  // null: unknown
    };
    std::vector<Pair> pairs;
    // Props that are no object yield no pairs; the call then succeeds without a change, provided
    // the node exists.
    if (props.is_object()) {
        pairs.reserve(props.size());
        for (auto it = props.begin(); it != props.end(); ++it) pairs.push_back({it.key(), &it.value(), prop_key_find(it.key())});
    }
    // The order keys were written in must not decide the result, so the table's order does; the
    // stable sort keeps ties in iteration order.
    std::ranges::stable_sort(pairs, [](const Pair& a, const Pair& b) { return prop_key_order(a.key, b.key); });
    std::vector<std::string> unknown;
    for (const Pair& p : pairs) {
        if (!p.row) {
            unknown.push_back(p.key);
            continue;
        }
        // A row without a function changes nothing here but still counts for the overrides below.
        if (!p.row->apply) continue;
        // The first failure ends the run: keys applied before it stay applied, and no override is
        // recorded.
        if (auto r = p.row->apply(PropCall{cmd, doc, id, props, p.key, *p.value, services}); !r) return r;
    }
    if (!unknown.empty()) {
        std::string list;
        for (const auto& k : unknown) {
            if (!list.empty()) list += ", ";
            list += k;
        }
        return std::unexpected(bad(cmd, fmt::format("unknown properties: {} (known: {})", list, kNodeSetHelp)));
    }
    auto n = doc_node_mut(doc, id);
    if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
    if ((*n)->source) {
        // An instance that is not itself inside another instance records no override for
        // interactions or exports.
        const bool top_instance = (*n)->is<InstanceKind>() && !comp_is_inside_instance(doc, (*n)->id);
        for (const Pair& p : pairs) {
            const std::string_view g = p.row ? p.row->override_group : cmd_prop_override_group(p.key);
            if (g == "other") continue;
            if (top_instance && (g == "interactions" || g == "exports")) continue;
            (*n)->overrides_mut().insert(std::string(g));
        }
    }
    return {};
}

// Folds the usual spellings to lower camel case: "space-between", "SPACE_BETWEEN" and " Space
// Between " all give "spaceBetween". A value that is no string gives nothing.
std::optional<std::string> prop_enum_word(const Json& v) {
    if (!v.is_string()) return std::nullopt;
    std::string s = v.get<std::string>();
    // Trim ASCII and the common Unicode spaces encoded in UTF-8.
    auto is_ws = [](unsigned char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); };
    std::size_t b = 0, e = s.size();
    while (b < e && is_ws(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && is_ws(static_cast<unsigned char>(s[e - 1]))) --e;
    s = s.substr(b, e - b);
    bool has_lower = false;
    for (unsigned char ch : s)
        if ((ch >= 'a' && ch <= 'z') || ch >= 0x80) has_lower = has_lower || (ch >= 'a' && ch <= 'z');
    std::string out;
    bool after_sep = false;
    bool first = true;
    for (char ch : s) {
        if (ch == ' ' || ch == '-' || ch == '_') {
            after_sep = true;
            continue;
        }
        char o = ch;
        if (first) {
            if (o >= 'A' && o <= 'Z') o = static_cast<char>(o - 'A' + 'a');
        } else if (after_sep) {
            // A capital after a separator falls through unchanged, which is how the B of
            // "SPACE_BETWEEN" survives while the letters after it are lowered.
            if (o >= 'a' && o <= 'z') o = static_cast<char>(o - 'a' + 'A');
        } else if (!has_lower && o >= 'A' && o <= 'Z') {
            o = static_cast<char>(o - 'A' + 'a');
        }
        out.push_back(o);
        first = false;
        after_sep = false;
    }
    return out;
}

// Rewrites keys at every depth: "sizeJitter" becomes "size_jitter", and keys already in snake case
// stay the same. If both spellings occur, the one iterated later wins. What stands under "type" or
// "kind" is copied whole, without rewriting keys inside it.
Json json_snake_keys(const Json& v) {
    if (v.is_array()) {
        Json out = Json::array();
        for (const auto& x : v) out.push_back(json_snake_keys(x));
        return out;
    }
    if (!v.is_object()) return v;
    Json out = Json::object();
    for (auto it = v.begin(); it != v.end(); ++it) {
        std::string k;
        for (char ch : it.key()) {
            if (ch >= 'A' && ch <= 'Z') {
                k.push_back('_');
                k.push_back(static_cast<char>(ch - 'A' + 'a'));
            } else {
                k.push_back(ch);
            }
        }
        out[k] = (it.key() == "type" || it.key() == "kind") ? it.value() : json_snake_keys(it.value());
    }
    return out;
}

}  // namespace zelto
