// Writing the local variables JSON, its pretty text, and the CSS form of collections.
#include <fmt/format.h>

#include <cmath>
#include <set>

#include "zelto/base/json.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/document/color.hpp"
#include "shared/css_names.hpp"
#include "zelto/engine/variables/var_rules.hpp"
#include "areas/variables/variables_json.hpp"

namespace zelto {
namespace {

// The switch covers the four variable types, with number becoming FLOAT. The return after it is
// reached just for a value outside the enumerators, which is then written as COLOR.
std::string_view rest_type_name(VariableType t) {
    switch (t) {
        case VariableType::color: return "COLOR";
        case VariableType::number: return "FLOAT";
        case VariableType::string: return "STRING";
        case VariableType::boolean: return "BOOLEAN";
    }
    return "COLOR";
}

// JSON has no form for NaN or infinity, so such a number is written as null instead of breaking
// the text.
Json finite_or_null(double v) { return std::isfinite(v) ? Json(v) : Json(); }

// A plain value in its JSON form; none for an alias.
std::optional<Json> plain_value(const VariableValue& v) {
    if (const Color* c = std::get_if<Color>(&v)) {
        Json o = Json::object();
        o["r"] = finite_or_null(static_cast<double>(c->r));
        o["g"] = finite_or_null(static_cast<double>(c->g));
        o["b"] = finite_or_null(static_cast<double>(c->b));
        o["a"] = finite_or_null(static_cast<double>(c->a));
        return o;
    }
    if (const double* d = std::get_if<double>(&v)) return finite_or_null(*d);
    if (const auto* s = std::get_if<std::string>(&v)) return Json(*s);
    if (const bool* b = std::get_if<bool>(&v)) return Json(*b);
    // The writer below takes an empty result to mean an alias and calls std::get for it. A new
    // alternative in VariableValue therefore needs its own branch above, or that std::get throws.
    return std::nullopt;
}

// Recursive writer with two spaces per level. The caller has already placed the start of the line,
// so the opening bracket gets no indent of its own. For an object whose member a holds [1, 2], a
// is indented by 2, the numbers by 4 and the closing square bracket by 2 again.
void pretty(std::string& out, const Json& v, int depth) {
    const auto indent = [&](int d) { out.append(static_cast<std::size_t>(d) * 2, ' '); };
    if (v.is_object() && !v.empty()) {
        out += "{\n";
        bool first = true;
        for (const auto& [key, member] : v.items()) {
            // The separator goes before each member except the first, so no comma trails the last
            // one.
            if (!first) out += ",\n";
            first = false;
            indent(depth + 1);
            json_write_string(out, key);
            out += ": ";
            pretty(out, member, depth + 1);
        }
        out += '\n';
        indent(depth);
        out += '}';
    } else if (v.is_array() && !v.empty()) {
        out += "[\n";
        bool first = true;
        for (const Json& el : v) {
            if (!first) out += ",\n";
            first = false;
            indent(depth + 1);
            pretty(out, el, depth + 1);
        }
        out += '\n';
        indent(depth);
        out += ']';
    } else {
        // Scalars land here, and so do empty objects and arrays, which would otherwise be split
        // over two lines with nothing between.
        json_write_to(out, v);
    }
}

}  // namespace

// Works in two passes: first it gathers the variables of the given collections, then it writes the
// collections and the variables. The gathering must come first, because an alias may point to a
// variable that stands later in the store.
Json rest_variables_json_write(const Variables& store, const std::vector<const Collection*>& collections) {
    std::set<std::string_view> collection_ids;
    for (const Collection* c : collections) collection_ids.insert(c->id);
    std::vector<const Variable*> exported;
    // Both sets hold views of the ids inside the store and the collections, not copies, so neither
    // may change while this function runs.
    std::set<std::string_view> exported_ids;
    for (const Variable& v : store.variables)
        if (collection_ids.contains(v.collection)) {
            exported.push_back(&v);
            exported_ids.insert(v.id);
        }
    Json cols = Json::object();
    for (const Collection* c : collections) {
        // A collection passed twice is written once, at its first place in the list.
        if (cols.contains(c->id)) continue;
        Json o = Json::object();
        o["id"] = c->id;
        o["key"] = c->id;
        o["name"] = c->name;
        Json modes = Json::array();
        for (const Mode& m : c->modes) {
            Json mo = Json::object();
            mo["modeId"] = m.id;
            mo["name"] = m.name;
            modes.push_back(std::move(mo));
        }
        o["modes"] = std::move(modes);
        // The first mode counts as the default; a collection without modes gets null here.
        o["defaultModeId"] = c->modes.empty() ? Json() : Json(c->modes.front().id);
        o["remote"] = false;
        o["hiddenFromPublishing"] = false;
        // The ids follow the order of the store, since exported was filled in that order.
        Json ids = Json::array();
        for (const Variable* v : exported)
            if (v->collection == c->id) ids.push_back(v->id);
        o["variableIds"] = std::move(ids);
        cols[c->id] = std::move(o);
    }
    Json vars = Json::object();
    for (const Variable* v : exported) {
        Json o = Json::object();
        o["id"] = v->id;
        o["key"] = v->id;
        o["name"] = v->name;
        o["variableCollectionId"] = v->collection;
        o["resolvedType"] = std::string(rest_type_name(v->resolvedType));
        Json values = Json::object();
        for (const auto& [mode, value] : v->values) {
            if (auto plain = plain_value(value)) {
                values[mode] = std::move(*plain);
                continue;
            }
            const auto& alias = std::get<VariableAlias>(value);
            // An alias stays a link when its target is in this output too. Otherwise the target's
            // value is written in its place, so no link leads to an id the reader can't find: an
            // alias to a number 8 in a collection that was not passed becomes plain 8. If no plain
            // value can be resolved, the mode is left out of valuesByMode.
            if (exported_ids.contains(alias.id)) {
                Json a = Json::object();
                a["type"] = "VARIABLE_ALIAS";
                a["id"] = alias.id;
                values[mode] = std::move(a);
            } else if (auto resolved = doc_variable_resolve(store, alias.id, {})) {
                if (auto p = plain_value(*resolved)) values[mode] = std::move(*p);
            }
        }
        o["valuesByMode"] = std::move(values);
        o["remote"] = false;
        o["description"] = v->description;
        o["hiddenFromPublishing"] = v->hiddenFromPublishing;
        Json scopes = Json::array();
        // No scope list at all means ALL_SCOPES, while a list that is present but empty is written
        // as an empty array.
        if (v->scopes)
            for (const std::string& s : *v->scopes) scopes.push_back(s);
        else
            scopes.push_back("ALL_SCOPES");
        o["scopes"] = std::move(scopes);
        Json code = Json::object();
        for (const auto& [platform, name] : v->codeSyntax) code[platform] = name;
        o["codeSyntax"] = std::move(code);
        vars[v->id] = std::move(o);
    }
    Json meta = Json::object();
    meta["variableCollections"] = std::move(cols);
    meta["variables"] = std::move(vars);
    Json root = Json::object();
    // The status and error members are constants that wrap the data like a successful reply;
    // nothing computed above changes them.
    root["status"] = static_cast<std::uint64_t>(200);
    root["error"] = false;
    root["meta"] = std::move(meta);
    return root;
}

// Starts at depth 0 and adds no newline after the last bracket.
std::string var_json_text_pretty(const Json& value) {
    std::string out;
    pretty(out, value, 0);
    return out;
}

std::string var_css_comment_safe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '*' && i + 1 < text.size() && text[i + 1] == '/') {
            out += "* /";
            // The slash has been written already as part of the replacement, so it is skipped.
            ++i;
        } else if (c == '"' || c == '\\' || c == '\n' || c == '\r' || c == '\f' || c == '\0') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// Writes one block per mode of each collection. With modes Light and Dark, Light goes under :root
// and Dark under an attribute selector whose value is Dark.
std::string var_css_text(const Variables& store, const std::vector<const Collection*>& collections) {
    std::string out;
    const VarIndex index(store);
    for (const Collection* c : collections) {
        std::string word = dev_css_ident(c->name);
        // The selector already supplies the hyphen after data, so leading hyphens of the
        // identifier are dropped.
        word.erase(0, word.find_first_not_of('-'));
        for (std::size_t m = 0; m < c->modes.size(); ++m) {
            const Mode& mode = c->modes[m];
            out += fmt::format("/* {} \u00b7 {} */\n", var_css_comment_safe(c->name), var_css_comment_safe(mode.name));
            out += m == 0 ? std::string(":root") : fmt::format("[data-{}=\"{}\"]", word, var_css_comment_safe(mode.name));
            out += " {\n";
            for (const Variable& v : store.variables) {
                if (v.collection != c->id) continue;
                auto it = v.values.find(mode.id);
                // A variable with no value for this mode gets no declaration in the block.
                if (it == v.values.end()) continue;
                // An alias becomes a var() reference to its target's name, not the target's value.
                // When the store has no such target, the whole declaration is skipped.
                std::string value;
                const VariableValue& val = it->second;
                if (const Color* col = std::get_if<Color>(&val)) value = doc_color_css(*col);
                else if (const double* d = std::get_if<double>(&val)) value = doc_number_text_2dp(*d);
                else if (const auto* s = std::get_if<std::string>(&val)) value = "\"" + var_css_comment_safe(*s) + "\"";
                else if (const bool* b = std::get_if<bool>(&val)) value = *b ? "true" : "false";
                else if (const Variable* target = index.find(std::get<VariableAlias>(val).id))
                    value = "var(" + dev_css_var_name(*target) + ")";
                else continue;
                out += fmt::format("  {}: {};\n", dev_css_var_name(v), value);
            }
            out += "}\n";
        }
    }
    return out;
}

}  // namespace zelto
