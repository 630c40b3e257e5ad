// variable.export and variable.import: collections as the local variables JSON or as CSS custom
// properties, and the JSON merged back by collection, mode and variable names.
#include <fmt/format.h>

#include <unordered_map>

#include "variable.hpp"
#include "zelto/base/file_io.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/document/entry_ids.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/engine.hpp"
#include "areas/variables/binding_routines.hpp"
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
    if (auto path = cmd_arg_str_opt(args, "path")) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        if (auto w = file_write_atomic(*path, std::span(bytes, text.size())); !w)
            return std::unexpected(CmdError::message(std::move(w.error())));
        out["path"] = *path;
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

// First variable of the collection with the name, by (collection, name).
using NameIndex = std::map<std::pair<std::string, std::string>, std::size_t>;

void index_name(NameIndex& index, const Variable& v, std::size_t at) {
    index.emplace(std::make_pair(v.collection, v.name), at);
}

}  // namespace

CmdResult cmd_variable_import(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "variable.import";
    auto given = file_variables_arg(cmd, args);
    if (!given) return std::unexpected(given.error());
    if (!*given) return std::unexpected(cmd_error(cmd, "`variables` (the variables JSON: an object, JSON text or a path) required"));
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
        for (const Mode& im : ic.modes) {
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
                for (Variable& v : w.variables)
                    if (v.collection == map.collection)
                        if (auto it = v.values.find(*first); it != v.values.end()) v.values[*id] = VariableValue(it->second);
            map.modes[im.id] = *id;
        }
        collections.insert_or_assign(ic.id, std::move(map));
    }

    NameIndex names;
    for (std::size_t i = 0; i < doc.variables->variables.size(); ++i) index_name(names, doc.variables->variables[i], i);
    std::unordered_map<std::string, std::string> variables;  // imported id -> document id
    std::unordered_map<std::string, std::size_t> position;    // document id -> index in the store
    for (const Variable& iv : read->store.variables) {
        auto cm = collections.find(iv.collection);
        if (cm == collections.end()) continue;
        auto found = names.find(std::make_pair(cm->second.collection, iv.name));
        if (found != names.end()) {
            const Variable& d = doc.variables->variables[found->second];
            if (d.resolvedType == iv.resolvedType) {
                variables[iv.id] = d.id;
                position[d.id] = found->second;
                ++updated;
            } else {
                warnings.push_back(fmt::format("`{}` is a {} variable in this file: the {} one was skipped", iv.name,
                                               doc_variable_type_name(d.resolvedType),
                                               doc_variable_type_name(iv.resolvedType)));
            }
            continue;
        }
        Variable v;
        v.id = doc_new_variable_id(doc);
        v.name = iv.name;
        v.description = iv.description;
        v.scopes = iv.scopes;
        v.hiddenFromPublishing = iv.hiddenFromPublishing;
        v.resolvedType = iv.resolvedType;
        v.codeSyntax = iv.codeSyntax;
        v.collection = cm->second.collection;
        auto& list = doc.variables.mut().variables;
        list.push_back(std::move(v));
        index_name(names, list.back(), list.size() - 1);
        variables[iv.id] = list.back().id;
        position[list.back().id] = list.size() - 1;
        ++added_variables;
    }

    // Names and ids stay as they are from here on; only values are written, in place.
    Variables& store = doc.variables.mut();
    const VarIndex index(store);
    for (const Variable& iv : read->store.variables) {
        auto mapped = variables.find(iv.id);
        if (mapped == variables.end()) continue;
        const CollectionMap& cm = collections.at(iv.collection);
        const std::size_t at = position.at(mapped->second);
        for (const auto& [mode, value] : iv.values) {
            auto m = cm.modes.find(mode);
            if (m == cm.modes.end()) continue;
            VariableValue stored = value;
            if (const auto* a = std::get_if<VariableAlias>(&value)) {
                auto target = variables.find(a->id);
                if (target == variables.end()) {
                    warnings.push_back(fmt::format("`{}`: its alias target wasn't imported", iv.name));
                    continue;
                }
                auto ok = var_alias_check(index, store.variables[at], target->second);
                if (!ok) {
                    warnings.push_back(fmt::format("`{}`: {}", iv.name, ok.error()));
                    continue;
                }
                stored = VariableAlias{target->second};
            }
            store.variables[at].values[m->second] = std::move(stored);
        }
        Variable& d = store.variables[at];
        const Collection* c = doc_collection_find(store.collections, d.collection);
        if (!c) continue;
        std::optional<VariableValue> fill;
        for (const Mode& mode : c->modes)
            if (auto it = d.values.find(mode.id); it != d.values.end()) {
                fill = it->second;
                break;
            }
        if (!fill) fill = var_default_value(d.resolvedType);
        for (const Mode& mode : c->modes) d.values.try_emplace(mode.id, *fill);
    }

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
