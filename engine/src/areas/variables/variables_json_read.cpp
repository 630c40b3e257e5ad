// Reading the local variables JSON into a fresh variables store, within fixed limits; what can't
// be used is counted as warnings.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "zelto/base/file_io.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/routines/command_steps.hpp"
#include "zelto/engine/unicode_space.hpp"
#include "areas/variables/variables_json.hpp"
#include "shared/cmd_result.hpp"

namespace zelto {
namespace {

// Turns the local variables JSON into a fresh store of collections and variables, and checks the
// argument that carries such JSON. Collections are read first, because a variable is kept only if
// its collection was, and its values only for that collection's modes. Aliases are then checked
// over the whole list, gaps in the modes are filled, and the listed order is applied last. Entries
// that can't be used are left out rather than failing the read, many of them with a counted
// warning. The document itself isn't touched here; the caller merges the result.
constexpr std::size_t kCollectionsMax = 10'000;
constexpr std::size_t kModesMax = 256;
constexpr std::size_t kVariablesMax = 100'000;
constexpr std::size_t kValuesMax = 1'000;
constexpr std::size_t kOrderMax = 256;
constexpr std::size_t kCodeSyntaxMax = 16;
constexpr std::size_t kTextMax = 200;
constexpr std::size_t kLongTextMax = 10'000;
constexpr std::size_t kWarningsMax = 200;
// Bounds the rounds of alias removal, since each round can make further aliases bad.
constexpr int kAliasPasses = 8;

// Ids and the alias ids that point to them go through this same cut, so an overlong id still
// matches its aliases. Ids that agree up to the cut become one id, and the first one kept wins.
std::string cut(std::string_view s, std::size_t n = kTextMax) { return utf8_prefix(s, n); }

// Collects messages in the order they first appear, with a count for each, so a fault repeated in
// thousands of entries gives one line.
class Warnings {
    std::vector<std::pair<std::string, std::size_t>> list_;

public:
    void add(std::string_view text) {
        for (auto& [t, n] : list_)
            if (t == text) {
                ++n;
                return;
            }
        // A full list refuses new texts, but the counts of those already in it still rise.
        if (list_.size() < kWarningsMax) list_.emplace_back(std::string(text), 1);
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        // A text added three times reads "text (×3)"; one added once has no count.
        for (const auto& [t, n] : list_) out.push_back(n >= 2 ? fmt::format("{} (\u00d7{})", t, n) : t);
        return out;
    }
};

const Json* member(const Json& o, std::string_view key) {
    if (!o.is_object()) return nullptr;
    auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
}

// A string with a character that is not white space, cut; else none.
std::optional<std::string> usable_name(const Json* v) {
    if (!v || !v->is_string()) return std::nullopt;
    const std::string& s = v->get_ref<const std::string&>();
    // White space is trimmed only for this test; the name is returned with its outer spaces kept.
    if (unicode_trim(s).empty()) return std::nullopt;
    return cut(s);
}

// A string `id` inside the entry wins over the key, even when it is empty; the callers then skip
// the entry.
std::string entry_id(const std::string& key, const Json& value) {
    const Json* id = member(value, "id");
    return cut(id && id->is_string() ? id->get_ref<const std::string&>() : key);
}

std::optional<VariableType> type_of(const Json* v) {
    if (!v || !v->is_string()) return std::nullopt;
    const std::string& s = v->get_ref<const std::string&>();
    if (s == "COLOR") return VariableType::color;
    if (s == "FLOAT") return VariableType::number;
    if (s == "STRING") return VariableType::string;
    if (s == "BOOLEAN") return VariableType::boolean;
    return std::nullopt;
}

// Refuses anything that isn't a number, as well as infinities and NaN, so the clamps that follow
// work on ordinary values.
std::optional<double> finite(const Json* v) {
    if (!v || !v->is_number()) return std::nullopt;
    const double d = v->get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// An alias is looked for before the type is considered, as a variable of any type may hold one.
// Whether its target exists and has the same type can be told only when all variables are read, so
// that check comes later. None means the value doesn't fit the type.
std::optional<VariableValue> read_value(const Json& v, VariableType type) {
    if (const Json* t = member(v, "type"); t && t->is_string() && t->get_ref<const std::string&>() == "VARIABLE_ALIAS") {
        const Json* id = member(v, "id");
        // An alias without a usable id falls through to the switch, where an object can pass only
        // as a colour with its own channels.
        if (id && id->is_string() && !id->get_ref<const std::string&>().empty())
            return VariableAlias{cut(id->get_ref<const std::string&>())};
    }
    switch (type) {
        case VariableType::color: {
            auto r = finite(member(v, "r"));
            auto g = finite(member(v, "g"));
            auto b = finite(member(v, "b"));
            if (!r || !g || !b) return std::nullopt;
            const double a = finite(member(v, "a")).value_or(1.0);
            // Channels are clamped to 0 to 1 and a missing alpha is 1: r 1.2, g 0.5, b -0.1
            // becomes 1, 0.5, 0 with alpha 1.
            const auto ch = [](double x) { return static_cast<float>(std::clamp(x, 0.0, 1.0)); };
            return Color{ch(*r), ch(*g), ch(*b), ch(a)};
        }
        case VariableType::number:
            if (auto d = finite(&v)) return std::clamp(*d, -1e9, 1e9);
            return std::nullopt;
        case VariableType::string:
            if (v.is_string()) return cut(v.get_ref<const std::string&>(), kLongTextMax);
            return std::nullopt;
        case VariableType::boolean:
            if (v.is_boolean()) return v.get<bool>();
            return std::nullopt;
    }
    return std::nullopt;
}

std::map<std::string, std::string> code_syntax(const Json& o) {
    std::map<std::string, std::string> out;
    std::size_t seen = 0;
    for (const auto& [key, value] : o.items()) {
        // The limit counts the keys looked at, so unknown platforms use it up too.
        if (seen++ >= kCodeSyntaxMax) break;
        if (key != "WEB" && key != "ANDROID" && key != "iOS") continue;
        if (auto name = usable_name(&value)) out[key] = std::move(*name);
    }
    return out;
}

// True when at least one alias points to an id that isn't in `types` or to a variable of another
// type.
bool has_bad_alias(const Variable& v, const std::unordered_map<std::string, VariableType>& types) {
    for (const auto& [mode, value] : v.values)
        if (const auto* a = std::get_if<VariableAlias>(&value)) {
            auto it = types.find(a->id);
            if (it == types.end() || it->second != v.resolvedType) return true;
        }
    return false;
}

// Position of each listed id among the first 256 elements' strings; a repeated id takes its last.
std::unordered_map<std::string, std::size_t> order_of(const Json* list) {
    std::unordered_map<std::string, std::size_t> out;
    if (!list || !list->is_array()) return out;
    std::size_t taken = 0, position = 0;
    for (const Json& el : *list) {
        // An element that isn't a string uses up one of the 256 places but gets no position. For
        // ["b", "a", "b"] the result is a 1 and b 2, so a sorts first.
        if (taken++ >= kOrderMax) break;
        if (!el.is_string()) continue;
        out[el.get<std::string>()] = position++;
    }
    return out;
}

template <class T>
void sort_by_order(std::vector<T>& list, const std::unordered_map<std::string, std::size_t>& order) {
    if (order.empty()) return;
    // Entries that aren't listed share the highest position and so go last; the stable sort keeps
    // them in the order they were read.
    std::stable_sort(list.begin(), list.end(), [&](const T& a, const T& b) {
        auto ia = order.find(a.id), ib = order.find(b.id);
        const std::size_t pa = ia == order.end() ? SIZE_MAX : ia->second;
        const std::size_t pb = ib == order.end() ? SIZE_MAX : ib->second;
        return pa < pb;
    });
}

}  // namespace

// None stands for no restriction: it is returned for ALL_SCOPES, for a list that names the type's
// whole table, and for a value that isn't an array. An array without a usable name gives an empty
// list instead, which is not the same. Repeated names are kept once.
std::optional<std::vector<std::string>> rest_read_scopes(VariableType type, const Json& elements) {
    std::vector<std::string> out;
    if (!elements.is_array()) return std::nullopt;
    for (const Json& el : elements) {
        if (!el.is_string()) continue;
        const std::string& id = el.get_ref<const std::string&>();
        auto table = var_scope_table(type);
        // ALL_FILLS is let through by name for colours, whether or not the type's table has it.
        const bool ok = id == "ALL_SCOPES" || (id == "ALL_FILLS" && type == VariableType::color) ||
                        std::any_of(table.begin(), table.end(), [&](const ScopeEntry& e) { return e.id == id; });
        if (ok && std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
    }
    if (std::find(out.begin(), out.end(), "ALL_SCOPES") != out.end()) return std::nullopt;
    auto table = var_scope_table(type);
    // `all_of` is true for an empty table, so without the first test a type with no scopes would
    // always give none.
    if (!table.empty() && std::all_of(table.begin(), table.end(), [&](const ScopeEntry& e) {
            return std::find(out.begin(), out.end(), e.id) != out.end();
        }))
        return std::nullopt;
    return out;
}

// Accepts the collections under `meta` or, failing that, at the top level; none is returned only
// when neither place has them as an object.
std::optional<VariablesJsonRead> rest_variables_json_read(const Json& value) {
    const Json* source = nullptr;
    if (const Json* meta = member(value, "meta"); meta && meta->is_object()) {
        const Json* vc = member(*meta, "variableCollections");
        if (vc && vc->is_object()) source = meta;
    }
    if (!source) {
        const Json* vc = member(value, "variableCollections");
        if (vc && vc->is_object()) source = &value;
    }
    if (!source) return std::nullopt;
    Warnings warn;
    VariablesJsonRead out;
    // The modes of each kept collection by its id. It decides which variables and values are
    // accepted below, and later which modes need filling.
    std::unordered_map<std::string, std::vector<std::string>> collection_modes;
    std::size_t taken = 0;
    for (const auto& [key, c] : (*source)["variableCollections"].items()) {
        // This limit and the ones below count entries looked at, not entries kept, so skipped ones
        // bring the end nearer.
        if (taken++ >= kCollectionsMax) break;
        Collection col;
        col.id = entry_id(key, c);
        // The first collection with an id wins; a later one is passed over without a warning.
        if (col.id.empty() || collection_modes.contains(col.id)) continue;
        if (const Json* modes = member(c, "modes"); modes && modes->is_array()) {
            std::size_t seen = 0;
            for (const Json& m : *modes) {
                if (seen++ >= kModesMax) break;
                const Json* mid = member(m, "modeId");
                if (!mid || !mid->is_string() || mid->get_ref<const std::string&>().empty()) continue;
                std::string id = cut(mid->get_ref<const std::string&>());
                if (std::any_of(col.modes.begin(), col.modes.end(), [&](const Mode& k) { return k.id == id; })) continue;
                // The fallback number follows the modes kept so far: a nameless mode after one
                // kept mode becomes "Mode 2", even if others were skipped between them.
                std::string name = usable_name(member(m, "name")).value_or(fmt::format("Mode {}", col.modes.size() + 1));
                col.modes.push_back({std::move(id), std::move(name)});
            }
        }
        // A collection dropped here never reaches `collection_modes`, so its variables are skipped
        // further down with a warning of their own.
        if (col.modes.empty()) {
            warn.add("variable collections without modes were skipped");
            continue;
        }
        if (const Json* d = member(c, "defaultModeId"); d && d->is_string()) {
            auto it = std::find_if(col.modes.begin(), col.modes.end(),
                                   [&](const Mode& m) { return m.id == d->get_ref<const std::string&>(); });
            // Moves the default mode to the front and keeps the rest in order: a, b, c with
            // default c becomes c, a, b. The first mode counts as the default elsewhere, for
            // instance when `variable.set` is given no mode.
            if (it != col.modes.end()) std::rotate(col.modes.begin(), it, it + 1);
        }
        col.name = usable_name(member(c, "name")).value_or("Collection");
        std::vector<std::string> ids;
        for (const Mode& m : col.modes) ids.push_back(m.id);
        // Must come before the collection is moved into the store, as its id is still read here.
        collection_modes.emplace(col.id, std::move(ids));
        out.store.collections.push_back(std::move(col));
    }
    std::vector<Variable> list;
    std::unordered_set<std::string> kept_ids;
    if (const Json* vars = member(*source, "variables"); vars && vars->is_object()) {
        taken = 0;
        for (const auto& [key, v] : vars->items()) {
            if (taken++ >= kVariablesMax) break;
            Variable var;
            var.id = entry_id(key, v);
            if (var.id.empty()) continue;
            auto type = type_of(member(v, "resolvedType"));
            if (!type) {
                warn.add("variables of unknown types were skipped");
                continue;
            }
            var.resolvedType = *type;
            const Json* cid = member(v, "variableCollectionId");
            auto modes = cid && cid->is_string() ? collection_modes.find(cid->get<std::string>()) : collection_modes.end();
            if (modes == collection_modes.end()) {
                warn.add("variables whose collection isn't in the variables JSON were skipped");
                continue;
            }
            var.collection = modes->first;
            bool dropped = false;
            if (const Json* values = member(v, "valuesByMode"); values && values->is_object()) {
                std::size_t seen = 0;
                for (const auto& [mode, val] : values->items()) {
                    if (seen++ >= kValuesMax) break;
                    // A value for a mode the collection doesn't have is ignored without a warning,
                    // unlike one that doesn't fit the type.
                    if (std::find(modes->second.begin(), modes->second.end(), mode) == modes->second.end()) continue;
                    if (auto read = read_value(val, *type)) var.values.emplace(mode, std::move(*read));
                    else dropped = true;
                }
            }
            // Counted once per variable, however many of its values were dropped.
            if (dropped) warn.add("variable values that don't match their type (or composed colours) were skipped");
            // From here on each variable in the list has at least one value, which the filling
            // step below relies on.
            if (var.values.empty()) {
                warn.add("variables without readable values were skipped");
                continue;
            }
            if (const Json* s = member(v, "scopes"); s && s->is_array()) var.scopes = rest_read_scopes(*type, *s);
            var.name = usable_name(member(v, "name")).value_or("Variable");
            if (const Json* d = member(v, "description"); d && d->is_string())
                var.description = cut(d->get_ref<const std::string&>(), kLongTextMax);
            if (const Json* h = member(v, "hiddenFromPublishing"); h && h->is_boolean()) var.hiddenFromPublishing = h->get<bool>();
            if (const Json* cs = member(v, "codeSyntax"); cs && cs->is_object()) var.codeSyntax = code_syntax(*cs);
            // The id is claimed only once the variable has passed every check, so a skipped entry
            // doesn't block a later usable one with the same id.
            if (!kept_ids.insert(var.id).second) continue;
            list.push_back(std::move(var));
        }
    }
    bool aliases_removed = false;
    // Removing a variable can break aliases to it, so the check is repeated until a round finds
    // nothing. If a points to b and b to a missing c, the first round empties and erases b, the
    // second does the same to a, and the third stops. Loops of aliases aren't looked for here.
    for (int pass = 0; pass < kAliasPasses; ++pass) {
        // Rebuilt in each round, because the round before may have erased variables.
        std::unordered_map<std::string, VariableType> types;
        for (const Variable& v : list) types.emplace(v.id, v.resolvedType);
        bool any = false;
        for (Variable& v : list) {
            if (!has_bad_alias(v, types)) continue;
            any = true;
            std::erase_if(v.values, [&](const auto& e) {
                const auto* a = std::get_if<VariableAlias>(&e.second);
                if (!a) return false;
                auto it = types.find(a->id);
                return it == types.end() || it->second != v.resolvedType;
            });
        }
        if (!any) break;
        // Erases what the round left without values, so `values.begin()` below is valid.
        std::erase_if(list, [](const Variable& v) { return v.values.empty(); });
        aliases_removed = true;
    }
    if (aliases_removed) warn.add("variable aliases to variables that aren't in the variables JSON (or of another type) were skipped");
    for (Variable& v : list) {
        const VariableValue first = v.values.begin()->second;
        // Modes without a value get the first one the variable's map holds, which need not be the
        // default mode's. Afterwards each variable has a value for every mode of its collection.
        for (const std::string& mode : collection_modes[v.collection]) v.values.try_emplace(mode, first);
    }
    // Ordering can wait until now because variables and collections refer to each other by id, not
    // by position.
    sort_by_order(list, order_of(member(*source, "variableOrder")));
    sort_by_order(out.store.collections, order_of(member(*source, "collectionOrder")));
    out.store.variables = std::move(list);
    out.warnings = warn.texts();
    return out;
}

// Stricter than the reader about the place, as both members must be under `meta`, but looser about
// their content, as their types aren't checked. A value that passes can still be refused by the
// reader.
bool rest_is_variables_json(const Json& value) {
    if (!value.is_object()) return false;
    auto meta = value.find("meta");
    return meta != value.end() && meta->is_object() && meta->contains("variableCollections") &&
           meta->contains("variables");
}

std::string variables_quote_input(std::string_view input) {
    constexpr std::size_t kQuoteMax = 80;
    std::string out = utf8_prefix(input, kQuoteMax);
    // The sizes are compared in bytes; a shorter result means the text was cut, and only then is
    // the ellipsis added.
    if (out.size() < input.size()) out += "\u2026";
    return out;
}

// A missing argument is no error and gives an empty optional, so a command that needs it must
// check for that itself.
std::expected<std::optional<Json>, CmdError> file_variables_arg(std::string_view cmd, const Json& args) {
    const Json* v = cmd_arg_value_opt(args, "variables");
    if (!v) return std::optional<Json>{};
    Json value;
    if (v->is_object()) {
        value = *v;
    } else if (v->is_string()) {
        const std::string& text = v->get_ref<const std::string&>();
        std::string json_text;
        const std::size_t first = text.find_first_not_of(" \t\n\r\f\v");
        // Text whose first character after white space is "{" is JSON; all other text, an empty
        // string included, is taken as a path.
        if (first != std::string::npos && text[first] == '{') {
            json_text = text;
        } else {
            // A regular file of at most 256 MiB: a variables file is never larger.
            auto bytes = file_read_at_most(text, kVariablesFileMaxBytes);
            if (!bytes) {
                std::string_view why = bytes.error().message;
                // Drops the full path from the front of the message, since the quoted, shortened
                // one is put there instead.
                if (why.starts_with(text + ": ")) why.remove_prefix(text.size() + 2);
                return std::unexpected(CmdError::message(fmt::format("{}: {}", variables_quote_input(text), why)));
            }
            json_text.assign(bytes->begin(), bytes->end());
        }
        auto parsed = codec_parse_json(json_text);
        if (!parsed) return std::unexpected(file_variables_arg_error(cmd, variables_quote_input(parsed.error())));
        value = std::move(*parsed);
    } else {
        return std::unexpected(file_variables_arg_error(cmd, "the local variables JSON (an object, JSON text or a path)"));
    }
    // One check for all three forms, so an object, JSON text and a file are held to the same
    // shape.
    if (auto shape = file_variables_shape(cmd, value); !shape) return std::unexpected(shape.error());
    return std::optional<Json>{std::move(value)};
}

std::expected<void, CmdError> file_variables_shape(std::string_view cmd, const Json& value) {
    if (rest_is_variables_json(value)) return {};
    return std::unexpected(
        file_variables_arg_error(cmd, "expected the local variables JSON (`meta.variableCollections` and `meta.variables`)"));
}

}  // namespace zelto
