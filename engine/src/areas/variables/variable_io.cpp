// variable.export and variable.import: collections as the local variables JSON or as CSS custom
// properties, and the JSON merged back by collection, mode and variable names.
#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <set>
#include <unordered_map>

#include "variable.hpp"
#include "zelto/base/file_io.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/document/variable_cycles.hpp"
#include "shared/cmd_result.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/document/entry_ids.hpp"
#include "zelto/engine/args.hpp"
#include "areas/variables/binding_routines.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/variables/var_rules.hpp"
#include "areas/variables/variables_json.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

CmdResult cmd_variable_export(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "variable.export";
    const Document& doc = *ctx.tab->document;
    const Variables& store = *doc.variables;
    std::vector<const Collection*> chosen;
    const Json* list = cmd_arg_value_opt(args, "collections");
    if (!list) {
        for (const Collection& c : store.collections)
            if (!var_is_library_copy(doc, c.id)) chosen.push_back(&c);
    } else if (list->is_array()) {
        for (const Json& entry : *list) {
            auto c = var_export_collection_ref(entry, doc);
            if (!c) return std::unexpected(c.error());
            chosen.push_back(*c);
        }
    } else {
        return std::unexpected(cmd_error(cmd, "collections: [collection ids or names]"));
    }
    const std::string format = cmd_arg_str_opt(args, "format").value_or("json");
    if (format != "json" && format != "css") return std::unexpected(cmd_error(cmd, "format: json|css"));
    const std::string text = format == "json" ? var_json_text_pretty(rest_variables_json_write(store, chosen))
                                              : var_css_text(store, chosen);
    Json out = Json::object();
    auto path = cmd_arg_text_given(cmd, args, "path");
    if (!path) return std::unexpected(path.error());
    if (*path) {
        const std::string& to = **path;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        if (auto w = file_write_atomic(to, std::span(bytes, text.size())); !w)
            return std::unexpected(CmdError::message(std::move(w.error())));
        out["path"] = to;
        return out;
    }
    out["text"] = text;
    return out;
}

namespace {

struct CollectionMap {
    std::string collection;
    std::unordered_map<std::string, std::string> modes;  // imported mode id -> document mode id
};

// The first variable of a collection with a name, by "collection\0name", and whether this import
// has named it already (a later variable of that name is skipped).
struct NamedVariable {
    std::size_t at = 0;
    bool imported = false;
};
using NameIndex = std::unordered_map<std::string, NamedVariable>;

std::string name_key(std::string_view collection, std::string_view name) {
    std::string key;
    key.reserve(collection.size() + 1 + name.size());
    key.append(collection).push_back('\0');
    key.append(name);
    return key;
}

// `variables` holds the JSON (an object, its text or a path to a file of it), as for `file.open`;
// `path` always names a file, so a file name that starts with "{" still reads as one. Either way a
// file is read with the one limit of variables files. A given object is read where it is (a copy of
// a large one costs as much as the import); text and files are parsed into `owned`.
std::expected<const Json*, CmdError> import_input(std::string_view cmd, const Json& args, Json& owned) {
    // A file name is text: a number or a flag is a wrong argument, never a file name spelt from it.
    const Json* path = cmd_arg_value_opt(args, "path");
    if (path && !path->is_string()) return std::unexpected(cmd_error(cmd, "`path` must be a string"));
    const Json* given = cmd_arg_value_opt(args, "variables");
    if (path && given) return std::unexpected(cmd_error(cmd, "pass `variables` or `path`, not both"));
    if (given && given->is_object()) {
        if (auto shape = file_variables_shape(cmd, *given); !shape) return std::unexpected(shape.error());
        return given;
    }
    if (path) {
        auto text = variables_file_text(path->get_ref<const std::string&>());
        if (!text) return std::unexpected(text.error());
        auto parsed = codec_parse_json(*text);
        if (!parsed) return std::unexpected(file_variables_arg_error(cmd, variables_quote_input(parsed.error().text)));
        if (auto shape = file_variables_shape(cmd, *parsed); !shape) return std::unexpected(shape.error());
        owned = std::move(*parsed);
        return &owned;
    }
    auto read = file_variables_arg(cmd, args);
    if (!read) return std::unexpected(read.error());
    if (!*read) return std::unexpected(cmd_error(cmd, "`variables` (the variables JSON: an object, JSON text or a path) required"));
    owned = std::move(**read);
    return &owned;
}

// New variable ids for a whole import: the numbers in use are read once, not again for every id.
// Only the highest counts while there is room above it.
class VariableIds {
    std::vector<std::uint64_t> used_;

public:
    explicit VariableIds(const Document& doc) : used_(doc_variable_id_numbers(doc.variables->variables)) {
        if (used_.empty()) return;
        const std::uint64_t top = *std::max_element(used_.begin(), used_.end());
        if (top < std::numeric_limits<std::uint64_t>::max()) used_ = {top};
    }
    std::string next(Document& doc) {
        std::string id = doc_new_prefixed_id(doc, kVariableIdPrefix, used_);
        if (auto n = doc_id_number_after_prefix(id, kVariableIdPrefix)) {
            if (used_.size() == 1 && *n > used_.front()) used_.front() = *n;
            else used_.push_back(*n);
        }
        return id;
    }
};

// "alias cycle: `A`, `B`, `C`" with the first few names of the loop, in alias order.
std::string alias_loop_message(const Variables& store, const std::vector<std::size_t>& loop) {
    constexpr std::size_t kNamesShown = 5;
    std::string names;
    for (std::size_t i = 0; i < loop.size() && i < kNamesShown; ++i)
        names += fmt::format("{}`{}`", i ? ", " : "", variables_quote_input(store.variables[loop[i]].name));
    if (loop.size() > kNamesShown) names += fmt::format(" and {} more", loop.size() - kNamesShown);
    return "alias cycle: " + names;
}

}  // namespace

CmdResult cmd_variable_import(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "variable.import";
    Json owned;
    auto given = import_input(cmd, args, owned);
    if (!given) return std::unexpected(given.error());
    auto read = rest_variables_json_read(**given);
    if (!read) return std::unexpected(cmd_error(cmd, "not a variables JSON"));
    Document& doc = ctx.doc();
    std::vector<std::string> warnings = std::move(read->warnings);
    std::uint64_t added_collections = 0, added_variables = 0, updated = 0;

    std::unordered_map<std::string, CollectionMap> collections;
    for (const Collection& ic : read->store.collections) {
        std::optional<std::size_t> at;
        const auto& cols = doc.variables->collections;
        for (std::size_t i = 0; i < cols.size() && !at; ++i)
            if (cols[i].name == ic.name && !cols[i].extends && !var_is_library_copy(doc, cols[i].id)) at = i;
        if (!at) {
            Collection c;
            c.id = doc_new_prefixed_id(doc, "VariableCollectionId:", doc_collection_id_numbers(doc.variables->collections));
            c.name = var_unique_collection_name(doc, ic.name);
            doc.variables.mut().collections.push_back(std::move(c));
            at = doc.variables->collections.size() - 1;
            ++added_collections;
        }
        CollectionMap map;
        map.collection = doc.variables->collections[*at].id;
        std::set<std::string_view> mode_names;
        for (const Mode& im : ic.modes) {
            if (!mode_names.insert(im.name).second) {
                warnings.push_back(fmt::format("mode `{}` appears more than once in `{}`: the later one was skipped",
                                               variables_quote_input(im.name), variables_quote_input(ic.name)));
                continue;
            }
            const auto& modes = doc.variables->collections[*at].modes;
            auto found = std::find_if(modes.begin(), modes.end(), [&](const Mode& m) { return m.name == im.name; });
            if (found != modes.end()) {
                map.modes[im.id] = found->id;
                continue;
            }
            auto id = doc_new_mode_id(doc, map.collection);
            if (!id) continue;
            Variables& w = doc.variables.mut();
            Collection& c = w.collections[*at];
            const std::optional<std::string> first = c.modes.empty() ? std::nullopt : std::optional(c.modes.front().id);
            c.modes.push_back({*id, im.name});
            if (first)
                w.variables.edit_if(
                    [&](const Variable& v) { return v.collection == map.collection && v.values.contains(*first); },
                    [&](Variable& v) { v.values[*id] = VariableValue(v.values.at(*first)); });
            map.modes[im.id] = *id;
        }
        collections.insert_or_assign(ic.id, std::move(map));
    }

    const VariableList& imported = read->store.variables;
    NameIndex names;
    names.reserve(doc.variables->variables.size() + imported.size());
    for (std::size_t i = 0; i < doc.variables->variables.size(); ++i) {
        const Variable& v = doc.variables->variables[i];
        names.try_emplace(name_key(v.collection, v.name), NamedVariable{i, false});
    }
    // Imported id -> index in the store; the keys view the read store, kept to the end.
    std::unordered_map<std::string_view, std::size_t> placed;
    placed.reserve(imported.size());
    VariableIds new_ids(doc);
    for (const Variable& iv : imported) {
        auto cm = collections.find(iv.collection);
        if (cm == collections.end()) continue;
        auto [found, added] = names.try_emplace(name_key(cm->second.collection, iv.name));
        if (!added && found->second.imported) {
            warnings.push_back(fmt::format("`{}` appears more than once in a collection: the later one was skipped",
                                           variables_quote_input(iv.name)));
            continue;
        }
        found->second.imported = true;
        if (!added) {
            const Variable& d = doc.variables->variables[found->second.at];
            if (d.resolvedType == iv.resolvedType) {
                placed[iv.id] = found->second.at;
                ++updated;
            } else {
                warnings.push_back(fmt::format("`{}` is a {} variable in this file: the {} one was skipped", iv.name,
                                               doc_variable_type_name(d.resolvedType),
                                               doc_variable_type_name(iv.resolvedType)));
            }
            continue;
        }
        Variable v;
        v.id = new_ids.next(doc);
        v.name = iv.name;
        v.description = iv.description;
        v.scopes = iv.scopes;
        v.hiddenFromPublishing = iv.hiddenFromPublishing;
        v.resolvedType = iv.resolvedType;
        v.codeSyntax = iv.codeSyntax;
        v.collection = cm->second.collection;
        auto& list = doc.variables.mut().variables;
        list.push_back(std::move(v));
        found->second.at = list.size() - 1;
        placed[iv.id] = list.size() - 1;
        ++added_variables;
    }

    // Names and ids stay as they are from here on; only values are written, in place. Loops are
    // looked for once, over every alias written: checking each alias on its own walks the chain
    // behind it again and again.
    Variables& store = doc.variables.mut();
    std::vector<std::pair<std::size_t, std::size_t>> links;  // (holder, target) store indexes
    for (const Variable& iv : imported) {
        auto mapped = placed.find(iv.id);
        if (mapped == placed.end()) continue;
        const CollectionMap& cm = collections.at(iv.collection);
        const std::size_t at = mapped->second;
        for (const auto& [mode, value] : iv.values) {
            auto m = cm.modes.find(mode);
            if (m == cm.modes.end()) continue;
            VariableValue stored = value;
            if (const auto* a = std::get_if<VariableAlias>(&value)) {
                auto target = placed.find(a->id);
                if (target == placed.end()) {
                    warnings.push_back(fmt::format("`{}`: its alias target wasn't imported", iv.name));
                    continue;
                }
                const std::size_t to = target->second;
                if (store.variables[to].resolvedType != store.variables[at].resolvedType) {
                    warnings.push_back(fmt::format("`{}`: can't alias a {} variable to a {} one",
                                                   variables_quote_input(iv.name),
                                                   doc_variable_type_name(store.variables[at].resolvedType),
                                                   doc_variable_type_name(store.variables[to].resolvedType)));
                    continue;
                }
                links.emplace_back(at, to);
                stored = VariableAlias{store.variables[to].id};
            }
            // A value the variable holds already leaves its record shared with the version before.
            const auto& held = store.variables[at].values;
            if (auto h = held.find(m->second); h == held.end() || !(h->second == stored))
                store.variables.mut(at).values[m->second] = std::move(stored);
        }
        const Variable& d = store.variables[at];
        const Collection* c = doc_collection_find(store.collections, d.collection);
        if (!c) continue;
        if (std::all_of(c->modes.begin(), c->modes.end(), [&](const Mode& mode) { return d.values.contains(mode.id); }))
            continue;
        std::optional<VariableValue> fill;
        for (const Mode& mode : c->modes)
            if (auto it = d.values.find(mode.id); it != d.values.end()) {
                fill = it->second;
                break;
            }
        if (!fill) fill = var_default_value(d.resolvedType);
        Variable& w = store.variables.mut(at);
        for (const Mode& mode : c->modes) w.values.try_emplace(mode.id, *fill);
    }

    if (const std::vector<std::size_t> loop = doc_alias_loop_through(store, links); !loop.empty())
        return std::unexpected(cmd_error_owned(cmd, alias_loop_message(store, loop)));

    Json out = Json::object();
    out["collections"] = added_collections;
    out["variables"] = added_variables;
    out["updated"] = updated;
    Json list = Json::array();
    for (std::string& w : warnings) list.push_back(std::move(w));
    out["warnings"] = std::move(list);
    return out;
}

}  // namespace zelto
