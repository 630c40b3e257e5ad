/*
 * Turns a plugin manifest and its parts into JSON, as value trees and as compact or indented text.
 * Each record first becomes an insertion-ordered tree. The value functions copy that tree into a
 * Json through sorted_of, while the two text functions walk it recursively with write_text. Which
 * keys appear is therefore decided once, and the text keeps the order in which the builders assign
 * their keys, so moving an assignment changes the text.
 */
#include "zelto/codec/plugin_codec.hpp"

#include <fmt/format.h>

#include "zelto/codec/change_wire.hpp"

namespace zelto {

namespace {

using Ordered = nlohmann::ordered_json;

// Copies a free-form tree node by node, so a parameter's default value can sit inside an ordered
// record. Object keys keep the order in which the source iterates them. Kinds without a case of
// their own, null among them, end as null.
Ordered ordered_of(const Json& v) {
    switch (v.type()) {
        case Json::value_t::array: {
            Ordered a = Ordered::array();
            for (const auto& e : v) a.push_back(ordered_of(e));
            return a;
        }
        case Json::value_t::object: {
            Ordered o = Ordered::object();
            for (auto it = v.begin(); it != v.end(); ++it) o[it.key()] = ordered_of(it.value());
            return o;
        }
        // JSON has no literal for NaN or infinity, so both become null here, before either text
        // form or the value form sees them.
        case Json::value_t::number_float: {
            double d = v.get<double>();
            return std::isfinite(d) ? Ordered(d) : Ordered(nullptr);
        }
        // Signed and unsigned numbers stay apart: 18446744073709551615 fits uint64_t but would not
        // survive a trip through int64_t.
        case Json::value_t::number_unsigned: return Ordered(v.get<std::uint64_t>());
        case Json::value_t::number_integer: return Ordered(v.get<std::int64_t>());
        case Json::value_t::string: return Ordered(v.get<std::string>());
        case Json::value_t::boolean: return Ordered(v.get<bool>());
        default: return Ordered(nullptr);
    }
}

// The way back from an ordered tree to the value form. Floats and signed integers go through
// json_f64 and json_int instead of the Json constructor, so their representation is settled by
// those helpers.
Json sorted_of(const Ordered& v) {
    switch (v.type()) {
        case Ordered::value_t::array: {
            Json a = Json::array();
            for (const auto& e : v) a.push_back(sorted_of(e));
            return a;
        }
        case Ordered::value_t::object: {
            Json o = Json::object();
            for (auto it = v.begin(); it != v.end(); ++it) o[it.key()] = sorted_of(it.value());
            return o;
        }
        case Ordered::value_t::number_float: return json_f64(v.get<double>());
        case Ordered::value_t::number_unsigned: return Json(v.get<std::uint64_t>());
        case Ordered::value_t::number_integer: return json_int(v.get<std::int64_t>());
        case Ordered::value_t::string: return Json(v.get<std::string>());
        case Ordered::value_t::boolean: return Json(v.get<bool>());
        default: return Json(nullptr);
    }
}

Ordered string_list(const std::vector<std::string>& list) {
    Ordered a = Ordered::array();
    for (const auto& s : list) a.push_back(s);
    return a;
}

// Used for bounds that are set: a non-finite min still writes its key, with null, whereas an unset
// min writes no key.
Ordered float_or_null(double d) { return std::isfinite(d) ? Ordered(d) : Ordered(nullptr); }

// One builder per record, in declaration order, with the keys left out by the manifest's rules;
// the value form and both text forms come from it.
Ordered permissions_ordered(const Permissions& p) {
    // The access key is written even when there are no commands; only an empty command list drops
    // its key.
    Ordered o = Ordered::object();
    o["access"] = std::string(doc_enum_name(p.access));
    if (!p.commands.empty()) o["commands"] = string_list(p.commands);
    return o;
}

Ordered param_ordered(const Param& p) {
    Ordered o = Ordered::object();
    o["name"] = p.name;
    if (!p.label.empty()) o["label"] = p.label;
    o["type"] = std::string(doc_enum_name(p.type));
    // Tests whether a default is present, not what it holds, so a present default of null is
    // written as "default": null.
    if (p.default_value) o["default"] = ordered_of(*p.default_value);
    if (!p.options.empty()) o["options"] = string_list(p.options);
    if (p.min) o["min"] = float_or_null(*p.min);
    if (p.max) o["max"] = float_or_null(*p.max);
    return o;
}

Ordered command_ordered(const PluginCommand& c) {
    Ordered o = Ordered::object();
    o["id"] = c.id;
    o["label"] = c.label;
    if (!c.params.empty()) {
        Ordered a = Ordered::array();
        for (const auto& p : c.params) a.push_back(param_ordered(p));
        o["params"] = std::move(a);
    }
    return o;
}

Ordered manifest_ordered(const Manifest& m) {
    Ordered o = Ordered::object();
    o["id"] = m.id;
    o["name"] = m.name;
    o["version"] = m.version;
    if (!m.description.empty()) o["description"] = m.description;
    if (!m.author.empty()) o["author"] = m.author;
    o["main"] = m.main;
    // Widened to the unsigned 64-bit kind, so write_text prints it through the number_unsigned
    // case as a plain integer.
    o["api"] = static_cast<std::uint64_t>(m.api);
    o["permissions"] = permissions_ordered(m.permissions);
    // Unlike a command's params, this key stays when the list is empty: a manifest without
    // commands carries "commands": [].
    Ordered cmds = Ordered::array();
    for (const auto& c : m.commands) cmds.push_back(command_ordered(c));
    o["commands"] = std::move(cmds);
    // Written only when true, so a missing key stands for false.
    if (m.widget) o["widget"] = true;
    return o;
}

// `indent` < 0: compact.
void write_text(std::string& out, const Ordered& v, int indent, int level) {
    // Call only with indent >= 0: a negative indent cast to size_t would ask append for an
    // enormous count. With indent 2, level 3 gives six spaces.
    auto newline = [&](int lv) {
        out += '\n';
        out.append(static_cast<std::size_t>(indent * lv), ' ');
    };
    switch (v.type()) {
        case Ordered::value_t::null: out += "null"; return;
        case Ordered::value_t::boolean: out += v.get<bool>() ? "true" : "false"; return;
        case Ordered::value_t::number_unsigned: out += fmt::format("{}", v.get<std::uint64_t>()); return;
        case Ordered::value_t::number_integer: out += fmt::format("{}", v.get<std::int64_t>()); return;
        // Only finite values arrive here, as the builders have already turned the others into
        // null.
        case Ordered::value_t::number_float: out += wire_float_text(v.get<double>()); return;
        case Ordered::value_t::string: wire_json_string(out, v.get_ref<const std::string&>()); return;
        case Ordered::value_t::array:
        case Ordered::value_t::object: {
            bool obj = v.is_object();
            out += obj ? '{' : '[';
            // Closes at once, so the indented form shows [] or {} with no line break inside.
            if (v.empty()) {
                out += obj ? '}' : ']';
                return;
            }
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (!first) out += ',';
                first = false;
                // Children stand one level deeper, and the closing bracket returns to the
                // container's own level. With indent 2, {"a":[1]} puts "a" after two spaces, 1
                // after four, and the ] after two.
                if (indent >= 0) newline(level + 1);
                // Arrays and objects share this loop, but nlohmann's iterator key() throws for
                // arrays, so it must stay behind this test.
                if (obj) {
                    wire_json_string(out, it.key());
                    out += indent >= 0 ? ": " : ":";
                }
                write_text(out, it.value(), indent, level + 1);
            }
            if (indent >= 0) newline(level);
            out += obj ? '}' : ']';
            return;
        }
        default: out += "null"; return;
    }
}

}  // namespace

Json json_ser_permissions_e(const Permissions& p) { return sorted_of(permissions_ordered(p)); }
Json json_ser_param_e(const Param& p) { return sorted_of(param_ordered(p)); }
// An empty list gives [], whereas command_ordered leaves out the params key altogether.
Json json_ser_params_e(const std::vector<Param>& list) {
    Json a = Json::array();
    for (const auto& p : list) a.push_back(json_ser_param_e(p));
    return a;
}
Json json_ser_plugin_command_e(const PluginCommand& c) { return sorted_of(command_ordered(c)); }
Json json_ser_manifest_e(const Manifest& m) { return sorted_of(manifest_ordered(m)); }

std::string plugin_manifest_text_compact(const Manifest& m) {
    std::string out;
    // The indent of -1 turns off line breaks and the space after each colon.
    write_text(out, manifest_ordered(m), -1, 0);
    return out;
}

std::string plugin_manifest_text_pretty(const Manifest& m) {
    std::string out;
    // Two spaces per level, starting at level 0; no newline follows the final brace.
    write_text(out, manifest_ordered(m), 2, 0);
    return out;
}

}  // namespace zelto
