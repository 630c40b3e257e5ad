// Variables JSON into the import's document within fixed limits; what can't be used is counted as
// warnings.
#include "zelto/format/rest/rest_variables.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/var_scopes.hpp"
#include "rest/rest_json.hpp"
#include "rest/rest_variable_values.hpp"

namespace zelto {
namespace {

// The limits on collections, variables, values and code syntax count the entries looked at,
// skipped ones included, so they bound the work and not just the result.
constexpr std::size_t kCollectionsMax = 10'000;
constexpr std::size_t kModesMax = 256;
constexpr std::size_t kVariablesMax = 100'000;
constexpr std::size_t kValuesMax = 1'000;
constexpr std::size_t kOrderMax = 256;
constexpr std::size_t kCodeSyntaxMax = 16;
// Each pass can remove one more link of an alias chain, so this bounds how far a removal spreads.
constexpr int kAliasPasses = 8;

// A text with a character that is not white space, cut; else none.
std::optional<std::string> usable_name(FlatValue o, std::string_view key) {
    auto s = rest_get_text(o, key);
    if (!s || utf8_trim_white_space(*s).empty()) return std::nullopt;
    return rest_cut_text(*s);
}

// An "id" text wins over the entry's key even when it is empty; the callers then skip the entry.
std::string entry_id(const std::string& key, FlatValue value) {
    auto id = rest_get_text(value, "id");
    return rest_cut_text(id ? *id : std::string_view(key));
}

std::optional<VariableType> type_of(FlatValue v) {
    auto s = rest_get_text(v, "resolvedType");
    if (s == "COLOR") return VariableType::color;
    if (s == "FLOAT") return VariableType::number;
    if (s == "STRING") return VariableType::string;
    if (s == "BOOLEAN") return VariableType::boolean;
    return std::nullopt;
}

std::map<std::string, std::string> code_syntax(FlatValue o) {
    std::map<std::string, std::string> out;
    std::size_t seen = 0;
    for (const auto& [key, value] : o.items()) {
        // Keys that are not accepted count too: a "WEB" entry in seventeenth place is not reached.
        if (seen++ >= kCodeSyntaxMax) break;
        if (key != "WEB" && key != "ANDROID" && key != "iOS") continue;
        if (!value.is_string() || utf8_trim_white_space(value.text()).empty()) continue;
        out[key] = rest_cut_text(value.text());
    }
    return out;
}

using TypeOf = std::unordered_map<std::string, VariableType>;

// Plain values pass. An alias is bad when its target is unknown or has a type other than `own`.
bool bad_alias(const VariableValue& value, VariableType own, const TypeOf& types) {
    const auto* a = std::get_if<VariableAlias>(&value);
    if (!a) return false;
    auto it = types.find(a->id);
    return it == types.end() || it->second != own;
}

// Position of each listed id among the first 256 elements' texts; a repeated id takes its last.
std::unordered_map<std::string, std::size_t> order_of(FlatValue source, std::string_view key) {
    std::unordered_map<std::string, std::size_t> out;
    std::size_t position = 0;
    // Elements that are no text take no position: ["a", 3, "b"] gives a 0 and b 1. With ["a", "b",
    // "a"], a ends at 2, behind b at 1.
    for (FlatValue el : rest_get_array(source, key, kOrderMax))
        if (el.is_string()) out[el.get<std::string>()] = position++;
    return out;
}

template <class T>
void sort_by_order(std::vector<T>& list, const std::unordered_map<std::string, std::size_t>& order) {
    if (order.empty() || list.size() < 2) return;
    const auto rank = [&](const T& t) {
        auto it = order.find(t.id);
        // Ids missing from the order go last, and the stable sort keeps them in their found order:
        // a, b, c, d with the order c, a gives c, a, b, d.
        return it == order.end() ? SIZE_MAX : it->second;
    };
    std::stable_sort(list.begin(), list.end(), [&](const T& a, const T& b) { return rank(a) < rank(b); });
}

// Stores each usable collection and records its mode ids in `im.collection_modes`. read_variable
// looks collections up there, so this must run before any variable is read.
void import_collections(RestImport& im, FlatValue source) {
    FlatValue collections = rest_get_object(source, "variableCollections");
    if (!collections) return;
    std::size_t taken = 0;
    for (const auto& [key, c] : collections->items()) {
        if (taken++ >= kCollectionsMax) break;
        Collection col;
        col.id = entry_id(key, c);
        // The first collection with an id wins, also over one that an earlier import into the same
        // state brought in.
        if (col.id.empty() || im.collection_modes.contains(col.id)) continue;
        for (FlatValue m : rest_get_array(c, "modes", kModesMax)) {
            auto mid = rest_get_text(m, "modeId");
            if (!mid || mid->empty()) continue;
            std::string id = rest_cut_text(*mid);
            if (std::any_of(col.modes.begin(), col.modes.end(), [&](const Mode& k) { return k.id == id; })) continue;
            // The fallback number counts the modes kept so far, so after two kept modes the next
            // unnamed one is "Mode 3", whatever its place in the JSON.
            std::string name = usable_name(m, "name").value_or(fmt::format("Mode {}", col.modes.size() + 1));
            col.modes.push_back({std::move(id), std::move(name)});
        }
        if (col.modes.empty()) {
            rest_import_warn(im, "variable collections without modes were skipped");
            continue;
        }
        if (auto d = rest_get_text(c, "defaultModeId")) {
            auto it = std::find_if(col.modes.begin(), col.modes.end(), [&](const Mode& m) { return m.id == *d; });
            // Puts the default mode first and keeps the others in order: a, b, c with default c
            // becomes c, a, b. rest_import_variables takes the front mode as the default. An
            // unknown default id leaves the first listed mode there.
            if (it != col.modes.end()) std::rotate(col.modes.begin(), it, it + 1);
        }
        col.name = usable_name(c, "name").value_or("Collection");
        std::vector<std::string> ids;
        // The ids are gathered after the rotation, so the recorded list has the default mode in
        // front as well.
        for (const Mode& m : col.modes) ids.push_back(m.id);
        im.collection_modes.emplace(col.id, std::move(ids));
        im.document.variables.mut().collections.push_back(std::move(col));
    }
}

// Reads one variable without storing it. A result has a known type, a known collection and at
// least one value, which the later steps rely on.
std::optional<Variable> read_variable(RestImport& im, const std::string& key, FlatValue v) {
    Variable var;
    var.id = entry_id(key, v);
    // This catches ids from earlier imports. Repeats within the current JSON are caught by
    // `listed` in rest_import_variables, since types are recorded only at the end.
    if (var.id.empty() || im.variable_types.contains(var.id)) return std::nullopt;
    auto type = type_of(v);
    if (!type) {
        rest_import_warn(im, "variables of unknown types were skipped");
        return std::nullopt;
    }
    var.resolvedType = *type;
    auto cid = rest_get_text(v, "variableCollectionId");
    auto modes = cid ? im.collection_modes.find(*cid) : im.collection_modes.end();
    if (modes == im.collection_modes.end()) {
        rest_import_warn(im, "variables whose collection isn't in the variables JSON were skipped");
        return std::nullopt;
    }
    var.collection = modes->first;
    // One flag for the variable, so several unreadable values add a single warning.
    bool dropped = false;
    if (FlatValue values = rest_get_object(v, "valuesByMode")) {
        std::size_t seen = 0;
        for (const auto& [mode, val] : values->items()) {
            if (seen++ >= kValuesMax) break;
            // Values under modes the collection doesn't have are passed over without a warning.
            if (std::find(modes->second.begin(), modes->second.end(), mode) == modes->second.end()) continue;
            if (auto read = rest_read_variable_value(*type, val)) var.values.emplace(mode, std::move(*read));
            else dropped = true;
        }
    }
    if (dropped) rest_import_warn(im, "variable values that don't match their type (or composed colours) were skipped");
    if (var.values.empty()) {
        rest_import_warn(im, "variables without readable values were skipped");
        return std::nullopt;
    }
    // Scopes that are missing or no array leave the field as it was built; rest_read_scopes itself
    // gives none for "no restriction".
    if (FlatValue s = rest_member(v, "scopes"); s && s->is_array()) var.scopes = rest_read_scopes(*type, *s);
    var.name = usable_name(v, "name").value_or("Variable");
    if (auto d = rest_get_text(v, "description")) var.description = utf8_prefix(*d, kRestLongTextMax);
    var.hiddenFromPublishing = rest_get_bool(v, "hiddenFromPublishing").value_or(false);
    if (FlatValue cs = rest_get_object(v, "codeSyntax")) var.codeSyntax = code_syntax(*cs);
    return var;
}

// Alias values to unknown variables or to ones of another type go, a few passes deep: a variable
// left without values goes too, which can make aliases to it faulty.
void drop_bad_aliases(RestImport& im, std::vector<Variable>& list) {
    bool removed = false;
    for (int pass = 0; pass < kAliasPasses; ++pass) {
        // The types are rebuilt in each pass because the list may have shrunk. Variables of
        // earlier imports are included, so aliases to them hold.
        TypeOf types(im.variable_types.begin(), im.variable_types.end());
        for (const Variable& v : list) types.emplace(v.id, v.resolvedType);
        bool any = false;
        for (Variable& v : list) {
            if (std::none_of(v.values.begin(), v.values.end(),
                             [&](const auto& e) { return bad_alias(e.second, v.resolvedType, types); }))
                continue;
            any = true;
            std::erase_if(v.values, [&](const auto& e) { return bad_alias(e.second, v.resolvedType, types); });
        }
        if (!any) break;
        // Take A as an alias to B, and B as an alias to an unknown id. The first pass empties and
        // removes B, and the second finds A's target gone and removes A.
        std::erase_if(list, [](const Variable& v) { return v.values.empty(); });
        removed = true;
    }
    if (removed) rest_import_warn(im, "variable aliases to variables that aren't in the variables JSON (or of another type) were skipped");
}

}  // namespace

// A "meta" object is used only if it holds the collections; otherwise the value itself must hold
// them, else the result is null. Both the wrapped and the bare form are thus read.
FlatValue rest_variables_source(FlatValue value) {
    if (FlatValue meta = rest_get_object(value, "meta"); meta && rest_get_object(*meta, "variableCollections"))
        return meta;
    if (rest_get_object(value, "variableCollections")) return value;
    return nullptr;
}

// None means that no restriction applies, while an empty list means that no listed scope was
// recognised. Unknown and repeated scopes are dropped.
std::optional<std::vector<std::string>> rest_read_scopes(VariableType type, FlatValue elements) {
    if (!elements.is_array()) return std::nullopt;
    const auto table = var_scope_table(type);
    const auto listed = [&](std::string_view id) {
        return std::any_of(table.begin(), table.end(), [&](const ScopeEntry& e) { return e.id == id; });
    };
    std::vector<std::string> out;
    for (FlatValue el : elements) {
        if (!el.is_string()) continue;
        const std::string_view id = el.text();
        // The two collective scopes are tested apart from the table, and "ALL_FILLS" counts for
        // colours alone.
        const bool ok = id == "ALL_SCOPES" || (id == "ALL_FILLS" && type == VariableType::color) || listed(id);
        if (ok && std::find(out.begin(), out.end(), id) == out.end()) out.emplace_back(id);
    }
    if (std::find(out.begin(), out.end(), "ALL_SCOPES") != out.end()) return std::nullopt;
    // Naming every scope of the table amounts to no restriction. The test for an empty table is
    // needed because std::all_of is true on an empty range and would turn every list into none.
    if (!table.empty() && std::all_of(table.begin(), table.end(), [&](const ScopeEntry& e) {
            return std::find(out.begin(), out.end(), e.id) != out.end();
        }))
        return std::nullopt;
    return out;
}

// The order of steps matters: collections, variables, removal of bad aliases, filling of modes,
// recording of types, then sorting and storing.
void rest_import_variables(RestImport& im, FlatValue source) {
    if (!source.is_object()) return;
    import_collections(im, source);
    std::vector<Variable> list;
    std::unordered_set<std::string> listed;
    if (FlatValue vars = rest_get_object(source, "variables")) {
        std::size_t taken = 0;
        for (const auto& [key, v] : vars->items()) {
            if (taken++ >= kVariablesMax) break;
            auto var = read_variable(im, key, v);
            // The first variable with an id wins; later ones are dropped without a warning.
            if (var && listed.insert(var->id).second) list.push_back(std::move(*var));
        }
    }
    // This runs before the filling below, so a bad alias isn't copied into other modes. It also
    // removes variables left without values, which keeps `v.values.begin()` valid there.
    drop_bad_aliases(im, list);
    // A mode without a value takes the default mode's, else the one under the smallest mode id.
    for (Variable& v : list) {
        // The lookup can't fail, because read_variable accepts only variables whose collection is
        // recorded, and collections without modes are not recorded.
        const auto& modes = im.collection_modes.find(v.collection)->second;
        auto first = v.values.find(modes.front());
        const VariableValue fill = first != v.values.end() ? first->second : v.values.begin()->second;
        // Values already present stay. With modes a, b, c and a value under b alone, a and c get
        // b's value.
        for (const std::string& mode : modes) v.values.try_emplace(mode, fill);
    }
    // Types are recorded only for the variables that remain, so a later import can't resolve an
    // alias to one removed here.
    for (const Variable& v : list) im.variable_types.emplace(v.id, v.resolvedType);
    Variables& store = im.document.variables.mut();
    // The collections are sorted within the whole store, earlier ones included. The variables are
    // sorted as a batch and then appended behind those already stored.
    sort_by_order(store.collections, order_of(source, "collectionOrder"));
    sort_by_order(list, order_of(source, "variableOrder"));
    for (Variable& v : list) store.variables.push_back(std::move(v));
}

std::optional<VariablesJsonRead> rest_variables_json_read(const Json& value) {
    FlatJson tree;
    const FlatValue root(tree, flat_from_json(tree, value));
    FlatValue source = rest_variables_source(root);
    if (!source) return std::nullopt;
    // A fresh import state means that aliases resolve within this JSON alone and that the warnings
    // returned are its own.
    RestImport im;
    rest_import_variables(im, source);
    return VariablesJsonRead{std::move(im.document.variables.mut()), std::move(im.warnings).into_messages()};
}

bool rest_is_variables_json(const Json& value) {
    if (!value.is_object()) return false;
    auto meta = value.find("meta");
    // Stricter than rest_variables_source: both members must be under "meta", so the bare form
    // gives false here although the reader takes it.
    return meta != value.end() && meta->is_object() && meta->contains("variableCollections") && meta->contains("variables");
}

}  // namespace zelto
