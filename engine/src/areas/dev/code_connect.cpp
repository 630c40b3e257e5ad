// The code connection area: linking components to code and moving the links in and out.
#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <map>

#include "core/area_rows.hpp"
#include "zelto/base/file_io.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/code/code_connect.hpp"
#include "shared/cmd_result.hpp"
#include "shared/command_rules.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/unicode_space.hpp"
#include "areas/variables/variables_json.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// Links components to their code counterparts and carries those links in and out as JSON. Set and
// remove start from one chosen layer, which connect_target resolves to the node that holds the
// links and to a model of the component. Export and import instead go through the holders of the
// whole document and identify them by name. Set and import both pass a link through
// dev_code_connect_validate before store_link writes it, so a refused link doesn't reach the
// document. The command ids appear again as literals in the table at the end, and the two must
// agree.
constexpr std::string_view kSet = "codeConnect.set";
constexpr std::string_view kRemove = "codeConnect.remove";
// Export and import are also listed by id in engine_command_touches_files, so a changed id has to
// be changed there too.
constexpr std::string_view kExport = "codeConnect.export";
constexpr std::string_view kImport = "codeConnect.import";
// A longer list fails the whole import before an entry is looked at; exactly 5000 links still
// pass.
constexpr std::size_t kImportMaxLinks = 5000;
// Applied to the finished list, so it shortens only the report: with 80 bad entries the first 50
// warnings come back, and good entries after them are still linked.
constexpr std::size_t kImportMaxWarnings = 50;
constexpr std::string_view kLanguageMessage = "language: react|leptos|swiftui|compose";

// Parsing a language isn't enough for a link: arg_language and the import both test the parsed
// value here as well. The four names are also spelled out in kLanguageMessage, in the import's
// warning and in the help texts, which must follow a change here.
bool component_language(CodeLanguage l) {
    return l == CodeLanguage::react || l == CodeLanguage::leptos || l == CodeLanguage::swiftui ||
           l == CodeLanguage::compose;
}

// A string as it is; null or missing is none; anything else is refused.
std::expected<std::optional<std::string>, CmdError> arg_text(std::string_view cmd, const Json& args,
                                                             std::string_view key) {
    // Arguments that aren't an object count as having no keys, so an optional argument falls back
    // to its default instead of failing.
    if (!args.is_object()) return std::nullopt;
    auto it = args.find(key);
    if (it == args.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) return std::unexpected(cmd_error_owned(cmd, fmt::format("{}: a string", key)));
    return it->get<std::string>();
}

// Missing or null gives react, but text that doesn't parse, or parses to a language outside the
// four, is refused and not defaulted.
std::expected<CodeLanguage, CmdError> arg_language(std::string_view cmd, const Json& args) {
    auto text = arg_text(cmd, args, "language");
    if (!text) return std::unexpected(text.error());
    if (!*text) return CodeLanguage::react;
    const auto l = dev_code_language_parse(**text);
    if (!l || !component_language(*l)) return std::unexpected(cmd_error(cmd, kLanguageMessage));
    return *l;
}

// The two ids can differ: for a variant, the set holds the link. The link is stored on `holder`,
// while the snippet is made for `selected`, the layer the user picked.
struct ConnectTarget {
    NodeId selected = 0;
    NodeId holder = 0;
    ComponentCodeModel model;
};

// Only the first target counts, even when several layers are selected.
std::expected<ConnectTarget, CmdError> connect_target(std::string_view cmd, const DocTab* tab, const Json& args) {
    const auto ids = cmd_arg_target_ids(tab, args);
    if (ids.empty()) return std::unexpected(cmd_error(cmd, "select a component or instance"));
    if (tab == nullptr) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;
    const auto holder = dev_code_link_holder(doc, ids.front());
    std::optional<ComponentCodeModel> model;
    // The model is filled only when both a holder and a component are found, so the one test below
    // covers both failures, and `*holder` is read only when it has a value.
    if (holder)
        if (const auto comp = dev_codegen_component_of(doc, ids.front())) model = dev_codegen_component_model(doc, *comp);
    if (!model) return std::unexpected(cmd_error(cmd, "not a component, set or instance"));
    return ConnectTarget{ids.front(), *holder, std::move(*model)};
}

// Keeps one link per language on a holder: a match is overwritten in place, which keeps the order,
// and a new language goes to the end. Languages are compared as stored text, so callers write them
// with dev_code_language_id and not as the user typed them.
CmdStatus store_link(Document& doc, NodeId holder, CodeLink link) {
    auto n = doc_node_mut(doc, holder);
    if (!n) return std::unexpected(CmdError::no_such_node(holder));
    auto& links = (*n)->code_links_mut();
    auto it = std::find_if(links.begin(), links.end(), [&](const CodeLink& l) { return l.language == link.language; });
    if (it != links.end())
        *it = std::move(link);
    else
        links.push_back(std::move(link));
    return {};
}

CmdResult cmd_code_connect_set(const CmdCtx& ctx, const Json& args) {
    const auto lang = arg_language(kSet, args);
    if (!lang) return std::unexpected(lang.error());
    auto target = connect_target(kSet, ctx.tab, args);
    if (!target) return std::unexpected(target.error());
    DocTab& tab = *ctx.tab;
    const Document& doc = *tab.document;
    const CodeLink* current = dev_code_link_of(doc, target->holder, *lang);
    // An empty link lets the merging below read `cur` without testing for null. It is a named
    // local because `cur` may refer to it until the end.
    const CodeLink none;
    const CodeLink& cur = current ? *current : none;
    auto name = arg_text(kSet, args, "name");
    if (!name) return std::unexpected(name.error());
    auto tmpl = arg_text(kSet, args, "template");
    if (!tmpl) return std::unexpected(tmpl.error());
    auto import = arg_text(kSet, args, "importPath");
    if (!import) return std::unexpected(import.error());
    CodeLink link;
    link.language = std::string(dev_code_language_id(*lang));
    // The argument wins whenever it was given, even if blank; otherwise a stored name that isn't
    // empty is kept, and only then is the generated one used. With "Button" stored, leaving `name`
    // out keeps "Button", and " Btn " stores "Btn".
    link.name = *name ? std::string(unicode_trim(**name)) : !cur.name.empty() ? cur.name : target->model.type_name;
    // The template isn't trimmed, so its spacing stays as written. The default is built from
    // link.name, so the name has to be settled first.
    link.template_ = *tmpl ? **tmpl
                     : !cur.template_.empty() ? cur.template_
                                              : dev_code_connect_default_template(target->model, *lang, link.name);
    link.import_path = *import ? std::string(unicode_trim(**import)) : cur.import_path;
    // Success still carries a list: the placeholder names that aren't properties. They are
    // returned in `unknown` and don't stop the link from being stored; only the error case does.
    auto unknown = dev_code_connect_validate(target->model, link, *lang);
    if (!unknown) return std::unexpected(code_connect_invalid_params(unknown.error()));
    // Made before the store, because the next statement moves `link` away. A snippet that can't be
    // made isn't an error and comes out as a null `code`.
    const auto snippet = dev_code_connect_snippet(doc, target->selected, *lang, link);
    if (auto s = store_link(doc_mut(tab), target->holder, std::move(link)); !s) return std::unexpected(s.error());
    Json out = Json::object();
    out["code"] = snippet ? Json(*snippet) : Json(nullptr);
    out["component"] = Json(static_cast<std::uint64_t>(target->holder));
    out["language"] = std::string(dev_code_language_id(*lang));
    Json names = Json::array();
    for (const std::string& u : *unknown) names.push_back(u);
    out["unknown"] = std::move(names);
    return out;
}

CmdResult cmd_code_connect_remove(const CmdCtx& ctx, const Json& args) {
    std::optional<CodeLanguage> lang;
    // Looked for before arg_language is called, since that would turn a missing language into
    // react, while here a missing one means every language.
    if (cmd_arg_value_opt(args, "language") != nullptr) {
        auto l = arg_language(kRemove, args);
        if (!l) return std::unexpected(l.error());
        lang = *l;
    }
    auto target = connect_target(kRemove, ctx.tab, args);
    if (!target) return std::unexpected(target.error());
    auto n = doc_node_mut(doc_mut(*ctx.tab), target->holder);
    if (!n) return std::unexpected(CmdError::no_such_node(target->holder));
    auto& links = (*n)->code_links_mut();
    // The count before and after tells whether anything matched: three links with one for swiftui
    // go from 3 to 2, so `removed` is 1. A count of 0 is an error and not an empty success.
    const std::size_t before = links.size();
    // Without a language the test is true for each link, which empties the list.
    std::erase_if(links, [&](const CodeLink& l) { return !lang || l.language == dev_code_language_id(*lang); });
    const std::size_t removed = before - links.size();
    if (removed == 0) return std::unexpected(cmd_error(kRemove, "the component isn't connected to code"));
    Json out = Json::object();
    out["component"] = Json(static_cast<std::uint64_t>(target->holder));
    out["removed"] = Json(static_cast<std::uint64_t>(removed));
    return out;
}

// Components outside sets and component sets: the layers that hold links.
bool own_holder(const Document& doc, const Node& n) {
    // A set holds the links for its variants, so a component directly under a set is left out, and
    // import doesn't match variants by their own names. A component without a parent, or whose
    // parent isn't found, is its own holder.
    if (n.is<ComponentSetKind>()) return true;
    if (!n.is<ComponentKind>()) return false;
    const Node* p = n.parent ? doc_node(doc, *n.parent) : nullptr;
    return p == nullptr || !p->is<ComponentSetKind>();
}

// The pointers lead into `doc`, so use them before the document is changed. Import copies the ids
// out of them and stores by id.
std::vector<const Node*> holders_by_id(const Document& doc) {
    std::vector<const Node*> out;
    for (const auto& [id, n] : doc.nodes)  // ascending ids
        if (own_holder(doc, *n)) out.push_back(&*n);
    return out;
}

// Without `path` the text itself is returned; with it the text is written to the file and the path
// is returned. The link count is given in both cases.
CmdResult cmd_code_connect_export(const CmdCtx& ctx, const Json& args) {
    auto path = arg_text(kExport, args, "path");
    if (!path) return std::unexpected(path.error());
    const Document& doc = *ctx.tab->document;
    std::vector<Json> rows;
    for (const Node* n : holders_by_id(doc)) {
        for (const CodeLink& l : n->code_links()) {
            Json o = Json::object();
            // Records carry the name and no node id, which is what lets import match them in
            // another document. Two components with the same name give records that can't be told
            // apart by `component`.
            o["component"] = n->name;
            o["language"] = l.language;
            o["importPath"] = l.import_path;
            o["name"] = l.name;
            o["template"] = l.template_;
            rows.push_back(std::move(o));
        }
    }
    // Rows are gathered in id order; sorting keeps that order from deciding the layout of the
    // file.
    code_connect_sort_records(rows);
    Json links = Json::array();
    for (Json& r : rows) links.push_back(std::move(r));
    Json file = Json::object();
    file["links"] = std::move(links);
    file["version"] = Json(std::uint64_t{1});
    // The whole text is built before anything is written, and written in one atomic step.
    const std::string text = var_json_text_pretty(file) + "\n";
    Json out = Json::object();
    // The rows have been moved from by now, but moving the elements leaves the vector's length
    // alone, so the count still holds.
    out["links"] = Json(static_cast<std::uint64_t>(rows.size()));
    if (!*path) {
        out["text"] = text;
        return out;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (auto w = file_write_atomic(**path, std::span(bytes, text.size())); !w)
        return std::unexpected(CmdError::message(std::move(w.error())));
    out["path"] = **path;
    return out;
}

std::expected<Json, CmdError> parse_connect_text(std::string_view text) {
    auto v = codec_parse_json(text);
    if (!v) return std::unexpected(cmd_error_owned(kImport, fmt::format("not JSON: {}", v.error())));
    return std::move(*v);
}

// Works in two passes: entries are checked against the document and the accepted ones gathered in
// `store`, then they are written. Wrong overall shape fails the command, while a bad entry only
// adds a warning and is skipped.
CmdResult cmd_code_connect_import(const CmdCtx& ctx, const Json& args) {
    auto path = arg_text(kImport, args, "path");
    if (!path) return std::unexpected(path.error());
    Json file;
    // `json` wins when both are given, and the file isn't read then.
    if (const Json* j = cmd_arg_value_opt(args, "json")) {
        if (j->is_string()) {
            auto v = parse_connect_text(j->get_ref<const std::string&>());
            if (!v) return std::unexpected(v.error());
            file = std::move(*v);
        } else if (j->is_object()) {
            file = *j;
        } else {
            return std::unexpected(cmd_error(kImport, "json: the connect JSON (an object or JSON text)"));
        }
    } else if (*path) {
        // Bounded before anything is read: a path naming a huge file, a folder or a device reads nothing.
        std::error_code ec;
        const auto kind = std::filesystem::status(**path, ec).type();
        // If the status query itself fails, this test is passed over and the read below reports
        // the problem.
        if (!ec && kind != std::filesystem::file_type::regular)
            return std::unexpected(
                CmdError::message(fmt::format("{}: not a file of at most {} bytes", **path, kImportFileMaxBytes)));
        auto bytes = file_read_at_most(**path, kImportFileMaxBytes);
        if (!bytes) {
            if (bytes.error().too_large)
                return std::unexpected(
                    CmdError::message(fmt::format("{}: not a file of at most {} bytes", **path, kImportFileMaxBytes)));
            return std::unexpected(CmdError::message(bytes.error().message));
        }
        auto v = parse_connect_text(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        if (!v) return std::unexpected(v.error());
        file = std::move(*v);
    } else {
        return std::unexpected(cmd_error(kImport, "pass `json` or `path`"));
    }
    if (!file.is_object() || !file.contains("links") || !file["links"].is_array())
        return std::unexpected(cmd_error(kImport, "expected {version: 1, links: [...]}"));
    // A missing version is accepted. One that is present must be the integer 1, so the text "1" is
    // refused.
    if (file.contains("version") && !(file["version"].is_number_integer() && file["version"].get<std::int64_t>() == 1))
        return std::unexpected(cmd_error_owned(kImport, fmt::format("version: only {} is supported", 1)));
    const Json& links = file["links"];
    if (links.size() > kImportMaxLinks)
        return std::unexpected(cmd_error_owned(kImport, fmt::format("at most {} links", kImportMaxLinks)));
    const Document& doc = *ctx.tab->document;
    // Several holders may share a name, and an entry goes to all of them, so a plain map would
    // lose matches.
    std::multimap<std::string, NodeId> by_name;
    for (const Node* n : holders_by_id(doc)) by_name.emplace(n->name, n->id);
    std::vector<std::string> warnings;
    std::vector<std::pair<NodeId, CodeLink>> store;
    for (std::size_t k = 0; k < links.size(); ++k) {
        const Json& entry = links[k];
        // Warnings count from one: a problem in links[0] is reported as "link 1".
        const std::size_t number = k + 1;
        // Null stands both for a missing member and for one that isn't a string. The pointers lead
        // into `file`, which lives until the function returns.
        auto text_member = [&](const char* key) -> const std::string* {
            auto it = entry.find(key);
            return it != entry.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
        };
        // The object test comes first, so an entry such as 7 gives four null pointers and falls
        // into the warning below.
        const std::string* component = entry.is_object() ? text_member("component") : nullptr;
        const std::string* language = entry.is_object() ? text_member("language") : nullptr;
        const std::string* name = entry.is_object() ? text_member("name") : nullptr;
        const std::string* tmpl = entry.is_object() ? text_member("template") : nullptr;
        std::optional<CodeLanguage> lang;
        if (language) lang = dev_code_language_parse(unicode_trim(*language));
        if (!component || !name || !tmpl || !lang || !component_language(*lang)) {
            warnings.push_back(fmt::format(
                "link {}: needs component, language (react|leptos|swiftui|compose), name and template strings", number));
            continue;
        }
        CodeLink link;
        link.language = std::string(dev_code_language_id(*lang));
        // Optional, so a missing path gives no warning and stays empty. Since store_link replaces
        // the whole link, this also clears a path stored earlier, whereas set would keep it.
        if (const std::string* ip = text_member("importPath")) link.import_path = std::string(unicode_trim(*ip));
        link.name = std::string(unicode_trim(*name));
        link.template_ = *tmpl;
        const std::string wanted(unicode_trim(*component));
        auto [lo, hi] = by_name.equal_range(wanted);
        if (lo == hi) {
            warnings.push_back(fmt::format("link {}: no component named {}", number, wanted));
            continue;
        }
        for (auto it = lo; it != hi; ++it) {
            std::optional<ComponentCodeModel> model;
            if (const auto comp = dev_codegen_component_of(doc, it->second)) model = dev_codegen_component_model(doc, *comp);
            if (!model) continue;
            // Checked for each holder, because components of one name can have different
            // properties: the same entry may be linked to one and give a warning for another.
            if (auto v = dev_code_connect_validate(*model, link, *lang); !v) {
                warnings.push_back(fmt::format("link {} ({}): {}", number, wanted, v.error()));
                continue;
            }
            // Copied and not moved, as the next holder of the same name needs `link` too.
            store.emplace_back(it->second, link);
        }
    }
    // The document is asked for in its writable form only when there is something to store.
    if (!store.empty()) {
        Document& d = ctx.doc();
        for (auto& [holder, link] : store)
            if (auto s = store_link(d, holder, std::move(link)); !s) return std::unexpected(s.error());
    }
    if (warnings.size() > kImportMaxWarnings) warnings.resize(kImportMaxWarnings);
    Json out = Json::object();
    // Counts stored pairs and not entries: one entry accepted for three components of the same
    // name adds 3.
    out["linked"] = Json(static_cast<std::uint64_t>(store.size()));
    Json w = Json::array();
    for (std::string& t : warnings) w.push_back(std::move(t));
    out["warnings"] = std::move(w);
    return out;
}

}  // namespace

std::span<const CommandSpec> code_connect_rows() {
    // Static because the returned span points into it after the call. The flag after each handler
    // is true for the three commands that change the document and false for export.
    static const CommandSpec kRows[] = {
        {"codeConnect.set", "Connect to code", R"~({id? (component, set or instance; default the selection), language?: react|leptos|swiftui|compose (default react), importPath?, name? (default the generated name), template? (default a call passing every property)}  links the component (its set, for a variant) to its code component; fields left out keep their current value. Placeholders: {property} (its name or parameter name) and {property ? "a" : "b"}; other {…} stay as written  → {component, language, code (the snippet for the layer), unknown (placeholder names that aren't properties)})~", cmd_code_connect_set, true, {}, 21110},
        {"codeConnect.remove", "Disconnect from code", R"~({id? (component, set or instance; default the selection), language? (omit: every language)}  → {component, removed})~", cmd_code_connect_remove, true, {}, 21120},
        {"codeConnect.export", "Export code connections", R"~({path? (write it there, e.g. zelto.connect.json in the code repository)}  every component's links as {version: 1, links: [{component (its name), language, importPath, name, template}]}, sorted  → {text, links} or {path, links})~", cmd_code_connect_export, false, {}, 21130},
        {"codeConnect.import", "Import code connections", R"~({json (the connect JSON as codeConnect.export writes it: an object or JSON text) | path (a zelto.connect.json)}  links each entry to every component or set of that name (replacing its link for the language); invalid entries and unknown components are skipped with a warning  → {linked, warnings})~", cmd_code_connect_import, true, {}, 21140},
    };
    return kRows;
}

}  // namespace zelto
