// Names behind a layer's bindings and style references. The inspector asks for them every frame, so a
// long variable or style list is looked up through an index built once per list version: the index
// holds the list record it was built from, and a new version of the list builds a new one.
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "zelto/engine/inspect.hpp"

namespace zelto {
namespace {

// Below this many entries a scan is as fast as any index.
constexpr std::size_t kIndexFrom = 64;

// Text -> position of the first entry whose id or name equals it.
template <class List>
struct NameIndex {
    Cow<List> held;
    std::unordered_map<std::string_view, std::size_t> first;
};

template <class Item>
void index_items(const std::vector<Item>& items, std::unordered_map<std::string_view, std::size_t>& first) {
    first.clear();
    first.reserve(items.size() * 2);
    for (std::size_t i = 0; i < items.size(); ++i) {
        first.emplace(items[i].id, i);
        first.emplace(items[i].name, i);
    }
}

template <class Item>
std::optional<std::size_t> scan(const std::vector<Item>& items, std::string_view text) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].id == text || items[i].name == text) return i;
    return std::nullopt;
}

std::mutex g_index_mutex;

std::optional<std::size_t> variable_position(const Cow<Variables>& vars, std::string_view text) {
    const auto& items = vars->variables;
    if (items.size() < kIndexFrom) return scan(items, text);
    static NameIndex<Variables> index;
    std::lock_guard lock(g_index_mutex);
    if (!index.held.shares_with(vars) || index.first.empty()) {
        index.held = vars;
        index_items(index.held->variables, index.first);
    }
    auto it = index.first.find(text);
    if (it == index.first.end()) return std::nullopt;
    return it->second;
}

std::optional<std::size_t> style_position(const Cow<std::vector<Style>>& styles, std::string_view text) {
    if (styles->size() < kIndexFrom) return scan(*styles, text);
    static NameIndex<std::vector<Style>> index;
    std::lock_guard lock(g_index_mutex);
    if (!index.held.shares_with(styles) || index.first.empty()) {
        index.held = styles;
        index_items(*index.held, index.first);
    }
    auto it = index.first.find(text);
    if (it == index.first.end()) return std::nullopt;
    return it->second;
}

}  // namespace

const Variable* dev_variable_named(const Document& doc, std::string_view text) {
    const auto at = variable_position(doc.variables, text);
    return at ? &doc.variables->variables[*at] : nullptr;
}

const Style* dev_style_named(const Document& doc, const std::optional<std::string>& ref) {
    if (!ref) return nullptr;
    const auto at = style_position(doc.styles, *ref);
    return at ? &(*doc.styles)[*at] : nullptr;
}

const Variable* dev_bound_variable(const Document& doc, const Node& node, std::string_view key) {
    const TextMap& bound = node.bound();
    if (bound.empty()) return nullptr;
    static constexpr std::string_view kFill[] = {"fill", "fills", "fills/0", "fills/0/color"};
    static constexpr std::string_view kStroke[] = {"stroke", "strokes/0/color"};
    std::span<const std::string_view> keys(&key, 1);
    if (key == "fill") keys = kFill;
    if (key == "stroke") keys = kStroke;
    for (std::string_view k : keys) {
        auto it = bound.find(std::string(k));
        if (it != bound.end()) return dev_variable_named(doc, it->second);
    }
    return nullptr;
}

}  // namespace zelto
