#pragma once
// Helpers of the tests that walk the whole catalogue: the argument keys a row's help names and the
// arguments that let a row run on the plain layers of layers_fixture.hpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/arg_keys.hpp"
#include "core/tests/layers_fixture.hpp"
#include "engine_test_support.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"

#include "zelto/testkit/temp_dir.hpp"

namespace zelto::test {

// The argument keys a row's help names ("{ids?, direction? (…)}" → ids, direction), and the usual ones:
// the keys it declares, or for a help that declares none (a list of properties) the words it names.
inline std::set<std::string> help_keys(std::string_view help) {
    std::set<std::string> keys{"id", "ids"};
    if (const auto declared = cmd_declared_keys(help)) {
        keys.insert(declared->begin(), declared->end());
        return keys;
    }
    const auto word_char = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    for (std::size_t i = 0; i < help.size();) {
        if (!word_char(help[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < help.size() && word_char(help[end])) ++end;
        std::size_t next = end;
        while (next < help.size() && help[next] == ' ') ++next;
        if (next < help.size() && std::string_view("?:,}").find(help[next]) != std::string_view::npos)
            keys.emplace(help.substr(i, end - i));
        i = end;
    }
    return keys;
}

// Whether the help names `key` itself (help_keys adds `id` and `ids` to every row).
inline bool help_names(std::string_view help, std::string_view key) {
    for (std::size_t at = help.find(key); at != std::string_view::npos; at = help.find(key, at + 1)) {
        const bool starts = at == 0 || std::string_view("{ ,").find(help[at - 1]) != std::string_view::npos;
        const std::size_t end = at + key.size();
        if (starts && end < help.size() && std::string_view("?:,}").find(help[end]) != std::string_view::npos) return true;
    }
    return false;
}

// Values for the keys a row's help names without a question mark, so the row can run at all.
inline const std::map<std::string, Json, std::less<>>& required_values() {
    static const std::map<std::string, Json, std::less<>> values{
        {"degrees", 45},  {"factor", 2},      {"offset", 2},      {"dx", 5},          {"dy", 5},
        {"dw", 5},        {"dh", 5},          {"width", 30},      {"height", 30},     {"x", 5},
        {"y", 5},         {"name", "Named"},  {"angle", 30},      {"radius", 4},      {"amount", 2},
        {"count", 2},     {"value", 1},       {"opacity", 0.5},   {"pattern", "L$n"}, {"text", "Hi"},
        {"paint", "#336699"}, {"color", "#336699"}, {"direction", "horizontal"}, {"weight", 2},
        {"size", 2},      {"scale", 2},       {"tolerance", 1},   {"spacing", 4},     {"gap", 4},
        {"index", 0},     {"from", 0},        {"to", 1},          {"segment", 0},     {"lines", 2},
    };
    return values;
}

// Arguments of rows whose required keys mean something of their own; "$frame" and "$rect" name the
// fixture's layers.
inline Json row_extra(std::string_view id) {
    static const std::map<std::string, Json, std::less<>> extra{
        {"object.opacityKeys", test::args_of({{"digits", "5"}})},
        {"node.reparent", test::args_of({{"parent", "$frame"}})},
        {"fill.pattern", test::args_of({{"source", "$rect"}})},
        {"measure.distances", test::args_of({{"to", "$rect"}})},
        {"fill.move", test::args_of({{"from", 0}, {"to", 0}})},
        {"stroke.move", test::args_of({{"from", 0}, {"to", 0}})},
        {"text.link", test::args_of({{"url", "https://example.com/"}})},
        {"text.case", test::args_of({{"case", "upper"}})},
        {"text.decoration", test::args_of({{"decoration", "underline"}})},
        {"text.listStyle", test::args_of({{"style", "bulleted"}})},
        {"text.paragraphIndent", test::args_of({{"indent", 4}})},
        {"text.paragraphSpacing", test::args_of({{"spacing", 4}})},
        {"text.maxLines", test::args_of({{"lines", 2}})},
        {"style.detach", test::args_of({{"which", "fill"}})},
    };
    auto it = extra.find(id);
    return it == extra.end() ? Json::object() : it->second;
}

// The row's own arguments added to `args`: the fixture's layers for "$frame" and "$rect", and a value
// for each key the help names as required.
inline void fill_row_args(const CommandSpec& row, const Layers& l, Json& args) {
    for (auto& [key, value] : args.items())
        if (value == "$frame") value = l.frame;
        else if (value == "$rect") value = l.rect;
    for (const std::string& key : help_keys(row.args_help)) {
        if (key == "id" || key == "ids" || args.contains(key)) continue;
        // A key the help names without "?" is required.
        const std::size_t at = row.args_help.find(key);
        if (at != std::string_view::npos && at + key.size() < row.args_help.size() && row.args_help[at + key.size()] == '?')
            continue;
        if (auto it = required_values().find(key); it != required_values().end()) args[key] = it->second;
    }
}

}  // namespace zelto::test
