// What node.create decides for itself when the arguments leave it open: a new layer's name, and
// whether the given properties already paint it.
#include <algorithm>
#include <array>
#include <string>

#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/numbered_names.hpp"
#include "zelto/document/unicode_text.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/node_create.hpp"

namespace zelto {

namespace {

constexpr std::size_t kTextNameChars = 64;
constexpr std::array<std::string_view, 4> kNumberedTypes = {"Frame", "Group", "Component", "Section"};

// A text layer's first line cut to 64 characters, when it holds more than white space.
std::optional<std::string> text_layer_name(std::string_view chars) {
    std::string_view line = chars.substr(0, chars.find('\n'));
    if (line.size() < chars.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = line.substr(0, utf8_offset(line, kTextNameChars));
    if (doc_unicode_is_blank(line)) return std::nullopt;
    return std::string(line);
}

}  // namespace

std::string cmd_new_layer_name(DocTab* tab, const NodeKind& kind, std::string_view default_name) {
    if (const auto* td = doc_kind_get<TextData>(kind))
        if (auto name = text_layer_name(td->characters)) return std::move(*name);
    if (tab && std::ranges::find(kNumberedTypes, default_name) != kNumberedTypes.end())
        return doc_next_numbered_name(*tab->document, default_name, &tab->name_numbers);
    return std::string(default_name);
}

bool cmd_props_set_fill(const Json& props) {
    return props.is_object() && (props.contains("fill") || props.contains("fills") || props.contains("fillStyle"));
}

}  // namespace zelto
