/*
 * Holds the shared rules for variables: reading types, names and values from input, matching
 * variables to layer fields, checking aliases, and removing variables or mode choices from a
 * document. A field key is first mapped to a scope, and the scope table of a variable type then
 * decides whether that type fits. Text lookups accept an id or a name, and the first match in list
 * order wins. VarIndex answers the same lookup from a map for the alias check and for removal,
 * which ask many times. Functions that edit layers gather the affected ids before writing and pass
 * document errors on as a CmdStatus.
 */
#include "zelto/engine/variables/var_rules.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "zelto/base/utf8.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/variable_cycles.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/routines/command_steps.hpp"
#include "zelto/engine/routines/map_filters.hpp"
#include "zelto/engine/unicode_space.hpp"

namespace zelto {

// Only ASCII letters are lowered, independent of locale, so FLOAT reads as number. Surrounding
// spaces are not trimmed and make the word unknown.
std::optional<VariableType> var_type_from_word(std::string_view word) {
    std::string w(word);
    for (char& c : w)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (w == "color") return VariableType::color;
    if (w == "number" || w == "float") return VariableType::number;
    if (w == "string") return VariableType::string;
    if (w == "boolean" || w == "bool") return VariableType::boolean;
    return std::nullopt;
}

// Cleans a slash-separated name by trimming each piece and dropping the empty ones: " a / /b/ "
// becomes "a/b". A name with nothing left gives nullopt.
std::optional<std::string> var_clean_name(std::string_view text) {
    std::string out;
    // The start may equal the size, where substr still yields an empty piece; this is how empty
    // text or a trailing slash ends. The last piece sets start to size + 1, which stops the loop.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t slash = text.find('/', start);
        if (slash == std::string_view::npos) slash = text.size();
        const std::string_view piece = unicode_trim(text.substr(start, slash - start));
        start = slash + 1;
        if (piece.empty()) continue;
        if (!out.empty()) out += '/';
        out += piece;
    }
    if (out.empty()) return std::nullopt;
    // The limit applies to the joined name, not to each piece.
    return utf8_prefix(out, 500);
}

// Trimming comes first so that leading spaces do not use up the limit.
std::string var_trim_cut(std::string_view text, std::size_t max_chars) {
    return utf8_prefix(unicode_trim(text), max_chars);
}

bool var_scope_in_table(VariableType type, std::string_view id) {
    auto table = var_scope_table(type);
    return std::any_of(table.begin(), table.end(), [&](const ScopeEntry& e) { return e.id == id; });
}

// Nullopt stands for every scope, and an empty list for none; callers must keep the two apart.
// Duplicates are dropped in favour of their first position.
std::optional<std::vector<std::string>> var_normalize_scopes(VariableType type, const std::vector<std::string>& ids) {
    std::vector<std::string> kept;
    for (const std::string& id : var_scope_filter(type, ids))
        if (std::find(kept.begin(), kept.end(), id) == kept.end()) kept.push_back(id);
    // Returned ahead of the tests below so that an empty selection stays an empty list.
    if (kept.empty()) return kept;
    if (std::find(kept.begin(), kept.end(), "ALL_SCOPES") != kept.end()) return std::nullopt;
    auto table = var_scope_table(type);
    // Naming each scope of the table one by one counts the same as ALL_SCOPES. The check for an
    // empty table matters because all_of is true on an empty range and would turn any kept list
    // into nullopt.
    if (!table.empty() && std::all_of(table.begin(), table.end(), [&](const ScopeEntry& e) {
            return std::find(kept.begin(), kept.end(), e.id) != kept.end();
        }))
        return std::nullopt;
    return kept;
}

// Plain keys are looked up in the table, then list keys are judged by their list. The layer
// matters for fills alone. Keys without a scope, such as visible or those of layoutGrids, give
// nullopt.
std::optional<std::string> var_scope_for_field(const Document& doc, NodeId layer, std::string_view key) {
    struct Row {
        std::string_view scope;
        std::initializer_list<std::string_view> keys;
    };
    static const Row kRows[] = {
        {"GAP", {"gap", "rowGap", "crossGap", "columnGap", "padding", "paddingTop", "paddingRight", "paddingBottom",
                 "paddingLeft", "paddingVertical", "paddingHorizontal"}},
        {"WIDTH_HEIGHT", {"width", "height", "minWidth", "maxWidth", "minHeight", "maxHeight"}},
        {"OPACITY", {"opacity"}},
        {"CORNER_RADIUS", {"cornerRadius", "topLeftRadius", "topRightRadius", "bottomLeftRadius", "bottomRightRadius"}},
        {"STROKE_FLOAT",
         {"strokeWeight", "strokeTopWeight", "strokeRightWeight", "strokeBottomWeight", "strokeLeftWeight"}},
        {"FONT_SIZE", {"fontSize"}},
        {"FONT_WEIGHT", {"fontWeight"}},
        {"FONT_FAMILY", {"fontFamily"}},
        {"FONT_STYLE", {"fontStyle"}},
        {"LINE_HEIGHT", {"lineHeight"}},
        {"LETTER_SPACING", {"letterSpacing"}},
        {"PARAGRAPH_SPACING", {"paragraphSpacing"}},
        {"PARAGRAPH_INDENT", {"paragraphIndent"}},
        {"TEXT_CONTENT", {"characters"}},
    };
    for (const Row& row : kRows)
        if (std::find(row.keys.begin(), row.keys.end(), key) != row.keys.end()) return std::string(row.scope);
    auto b = var_parse_bound_field(key);
    if (!b) return std::nullopt;
    if (b->list == "fills") {
        // A layer that is not found is treated like a plain shape and gets SHAPE_FILL.
        const Node* n = doc_node(doc, layer);
        if (n && n->is<TextData>()) return "TEXT_FILL";
        if (n && (n->is<FrameKind>() || n->is<ComponentKind>() || n->is<ComponentSetKind>() || n->is<InstanceKind>()))
            return "FRAME_FILL";
        return "SHAPE_FILL";
    }
    if (b->list == "strokes") return "STROKE_COLOR";
    if (b->list == "effects") return b->field == "color" ? "EFFECT_COLOR" : "EFFECT_FLOAT";
    return std::nullopt;
}

// Fields that have a scope accept the types whose table lists it: opacity needs a type offering
// OPACITY. Of those without one, visible takes booleans and layout grid fields take numbers, while
// other keys accept any type.
bool var_field_accepts_type(const Document& doc, NodeId layer, std::string_view key, VariableType type) {
    if (key == "visible") return type == VariableType::boolean;
    auto scope = var_scope_for_field(doc, layer, key);
    if (!scope) {
        auto b = var_parse_bound_field(key);
        if (b && b->list == "layoutGrids") return type == VariableType::number;
        return true;
    }
    return var_scope_in_table(type, *scope);
}

// Ids and names share one map, and emplace keeps the earlier entry. If variable 0 is named x and
// variable 1 has the id x, then x finds variable 0, as in var_find_variable_index. The index
// stores a pointer to vars and positions in its list, so vars must outlive it and the list must
// not change while it is in use.
VarIndex::VarIndex(const Variables& vars) : vars_(&vars) {
    first_.reserve(vars.variables.size() * 2);
    for (std::size_t i = 0; i < vars.variables.size(); ++i) {
        first_.emplace(vars.variables[i].id, i);
        first_.emplace(vars.variables[i].name, i);
    }
}

const Variable* VarIndex::find(std::string_view text) const {
    auto it = first_.find(text);
    return it == first_.end() ? nullptr : &vars_->variables[it->second];
}

// Takes the chain's length in variables and reports it in aliases, which is one less: 5 variables
// are joined by 4 aliases.
std::string var_alias_chain_message(std::size_t variables) {
    return fmt::format("the alias would make a chain of {} aliases: at most {} resolve", variables - 1,
                       kAliasChainVariables - 1);
}

// Builds an index for this single check; a caller with several checks can build one and use the
// other overload.
std::expected<std::string, std::string> var_alias_check(const Variables& vars, const Variable& holder,
                                                        std::string_view target) {
    return var_alias_check(VarIndex(vars), holder, target);
}

// Tests whether holder may alias target, given by id or name. The target must exist, have the
// holder's type, not lead back to the holder and not make the chain too long. Nothing is written;
// success returns the target's id, even when it was given by name.
std::expected<std::string, std::string> var_alias_check(const VarIndex& index, const Variable& holder,
                                                        std::string_view target) {
    const Variable* t = index.find(target);
    if (!t) return std::unexpected(fmt::format("no variable `{}` to alias", target));
    if (t->resolvedType != holder.resolvedType)
        return std::unexpected(fmt::format("can't alias a {} variable to a {} one",
                                           doc_variable_type_name(holder.resolvedType),
                                           doc_variable_type_name(t->resolvedType)));
    // Every variable is walked at most once, so a loop of any length is found.
    std::vector<std::string_view> stack{t->id};
    // The walk starts at the target and follows the aliases of every mode, since one mode is
    // enough to close a loop. For holder A and target B, where B aliases C and C aliases A, it
    // visits B and C and refuses at A. Aliasing a variable to itself is refused on the first step.
    std::set<std::string_view> visited;
    while (!stack.empty()) {
        const std::string_view y = stack.back();
        stack.pop_back();
        if (y == holder.id) return std::unexpected(std::string("the alias would refer back to itself"));
        if (!visited.insert(y).second) continue;
        const Variable* v = index.find(y);
        // An alias whose target is not in the index ends that branch without an error.
        if (!v) continue;
        for (const auto& [mode, value] : v->values)
            if (const auto* a = std::get_if<VariableAlias>(&value))
                if (const Variable* next = index.find(a->id)) stack.push_back(next->id);
    }
    // A chain too long to resolve is refused as a loop is: it would give nothing where it is used.
    const Variables& vars = index.vars();
    // The chain lengths work on list positions, so holder and target are located by id. A holder
    // that is not in the list has no position, and the length check is skipped for it.
    std::optional<std::size_t> from, to;
    for (std::size_t i = 0; i < vars.variables.size() && (!from || !to); ++i) {
        if (!from && vars.variables[i].id == holder.id) from = i;
        if (!to && vars.variables[i].id == t->id) to = i;
    }
    if (from && to)
        if (const std::size_t chain = AliasChainLengths(vars).through(*from, *to);
            chain > static_cast<std::size_t>(kAliasChainVariables))
            return std::unexpected(var_alias_chain_message(chain));
    return t->id;
}

// Reads a JSON value as the given type, with nullopt when it does not fit.
std::optional<VariableValue> var_read_value(const Json& value, VariableType type) {
    if (value.is_object()) {
        // An object with a text alias is taken as an alias whatever the type. Whether its target
        // exists or matches is not checked here; that is the work of var_alias_check.
        auto a = value.find("alias");
        if (a != value.end() && a->is_string()) return VariableAlias{a->get<std::string>()};
    }
    switch (type) {
        case VariableType::number:
            if (auto n = cmd_json_number(value)) return *n;
            return std::nullopt;
        case VariableType::string:
            if (value.is_string()) return value.get<std::string>();
            // A string variable accepts any JSON by keeping its written form, so the number 12
            // becomes the text 12.
            return json_write(value);
        case VariableType::boolean:
            if (value.is_boolean()) return value.get<bool>();
            return std::nullopt;
        case VariableType::color:
            if (auto c = cmd_json_color(value)) return *c;
            return std::nullopt;
    }
    return std::nullopt;
}

VariableValue var_default_value(VariableType type) { return doc_variable_default_value(type); }

const Mode* var_find_mode(const Collection& collection, std::string_view text) {
    for (const Mode& m : collection.modes)
        if (m.id == text || m.name == text) return &m;
    return nullptr;
}

// Scans the list in order, so an earlier collection with this name wins over a later one with this
// id.
std::optional<std::size_t> var_find_collection_index(const Variables& vars, std::string_view text) {
    for (std::size_t i = 0; i < vars.collections.size(); ++i)
        if (vars.collections[i].id == text || vars.collections[i].name == text) return i;
    return std::nullopt;
}

// Gives the position VarIndex::find would point to, without building a map, which suits a single
// lookup.
std::optional<std::size_t> var_find_variable_index(const Variables& vars, std::string_view text) {
    for (std::size_t i = 0; i < vars.variables.size(); ++i)
        if (vars.variables[i].id == text || vars.variables[i].name == text) return i;
    return std::nullopt;
}

// Removes the variables in three steps: aliases to them are replaced by the values they resolve
// to, the variables are erased, and layers drop their bindings to them. The first step has to
// precede the second because resolving needs the removed variables still in the store.
CmdStatus var_remove_variables(Document& doc, const std::set<std::string>& ids) {
    if (ids.empty()) return {};
    {
        const Variables& store = *doc.variables;
        const VarIndex index(store);
        // Every replacement is read from the store as it was before any is written.
        std::vector<std::tuple<std::string, std::string, VariableValue>> replacements;
        for (const Variable& v : store.variables) {
            // A variable that is being removed needs no replacement values.
            if (ids.contains(v.id)) continue;
            for (const auto& [mode, value] : v.values) {
                const auto* a = std::get_if<VariableAlias>(&value);
                if (!a) continue;
                const Variable* target = index.find(a->id);
                if (!target || !ids.contains(target->id)) continue;
                const Collection* c = doc_collection_find(store.collections, target->collection);
                // The alias is resolved in the mode it is stored under, by choosing that mode for
                // the target's collection. A value held under dark thus becomes what the target
                // gives for dark.
                ModeChoices choice{{c ? c->id : target->collection, mode}};
                if (auto r = doc_variable_resolve(store, target->id, choice))
                    replacements.emplace_back(v.id, mode, std::move(*r));
            }
        }
        // Write access is taken once the reads are finished; store and index describe the state
        // before it and are not used from here on.
        Variables& w = doc.variables.mut();
        for (auto& [id, mode, value] : replacements)
            for (std::size_t i = 0; i < w.variables.size(); ++i)
                if (w.variables[i].id == id) {
                    w.variables.mut(i).values[mode] = std::move(value);
                    break;
                }
        w.variables.erase_if([&](const Variable& v) { return ids.contains(v.id); });
    }
    // The ids are collected before any layer is opened for writing, so doc.nodes is not changed
    // while it is being iterated. The break lists a layer once, however many of its bindings
    // match.
    std::vector<NodeId> bound;
    for (const auto& [id, record] : doc.nodes)
        for (const auto& [key, ref] : record->bound())
            if (ids.contains(ref)) {
                bound.push_back(id);
                break;
            }
    for (NodeId id : bound) {
        auto n = doc_node_mut(doc, id);
        // The variables are already erased at this point, so an error returned here leaves doc
        // partly changed.
        if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
        filter_deleted_variables((*n)->bound_mut(), ids);
    }
    return {};
}

// Removes the layers' mode choice for a collection. With a mode given, only layers that chose that
// mode are touched; without one, the choice goes whatever it is.
CmdStatus var_clear_layer_modes(Document& doc, std::string_view collection, std::optional<std::string_view> mode) {
    // Gathered first for the same reason as in var_remove_variables: the erase below writes to the
    // nodes.
    std::vector<NodeId> hits;
    for (const auto& [id, record] : doc.nodes) {
        auto it = record->var_modes().find(std::string(collection));
        if (it != record->var_modes().end() && (!mode || it->second == *mode)) hits.push_back(id);
    }
    for (NodeId id : hits) {
        auto n = doc_node_mut(doc, id);
        if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
        (*n)->var_modes_mut().erase(std::string(collection));
    }
    return {};
}

// A collection counts as a library copy when an imported record names it as its local id.
bool var_is_library_copy(const Document& doc, std::string_view collection_id) {
    const auto& records = doc.libraries->collections;
    return std::any_of(records.begin(), records.end(), [&](const ImportedRecord& r) { return r.local == collection_id; });
}

// Keeps a free name and otherwise tries numbers from 2 up: with Theme and Theme 2 taken, the
// result is Theme 3. The comparison is exact, so theme and Theme do not clash. If every candidate
// through 999 is taken, the name comes back as given.
std::string var_unique_collection_name(const Document& doc, std::string_view name) {
    const auto& cols = doc.variables->collections;
    auto taken = [&](std::string_view n) {
        return std::any_of(cols.begin(), cols.end(), [&](const Collection& c) { return c.name == n; });
    };
    if (!taken(name)) return std::string(name);
    for (int n = 2; n <= 999; ++n) {
        std::string candidate = fmt::format("{} {}", name, n);
        if (!taken(candidate)) return candidate;
    }
    return std::string(name);
}

}  // namespace zelto
