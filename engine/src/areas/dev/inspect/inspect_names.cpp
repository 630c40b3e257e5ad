// Names behind a layer's bindings and style references. The inspector asks for them every frame, so a
// long variable or style list is looked up through an index its engine builds once per list version:
// the index holds the list record it was built from, and a new version of the list builds a new one.
#include <string_view>
#include <unordered_map>

#include "core/engine_caches.hpp"
#include "zelto/engine/inspect.hpp"

namespace zelto {

// Text -> position of the first entry whose id or name equals it.
template <class List>
struct InspectNameIndex {
    Cow<List> held;
    std::unordered_map<std::string_view, std::size_t> first;
};

struct InspectNameCache {
    InspectNameIndex<Variables> variables;
    InspectNameIndex<std::vector<Style>> styles;
};

namespace {

// Below this many entries a scan is as fast as any index.
constexpr std::size_t kIndexFrom = 64;

template <class Items>
void index_items(const Items& items, std::unordered_map<std::string_view, std::size_t>& first) {
    first.clear();
    first.reserve(items.size() * 2);
    for (std::size_t i = 0; i < items.size(); ++i) {
        first.emplace(items[i].id, i);
        first.emplace(items[i].name, i);
    }
}

template <class Items>
std::optional<std::size_t> scan(const Items& items, std::string_view text) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].id == text || items[i].name == text) return i;
    return std::nullopt;
}

// The position through the index of `list`, built afresh when it holds another version.
template <class List, class Items>
std::optional<std::size_t> indexed(InspectNameIndex<List>& index, const Cow<List>& list, Items items_of,
                                   std::string_view text) {
    if (!index.held.shares_with(list) || index.first.empty()) {
        index.held = list;
        index_items(items_of(*index.held), index.first);
    }
    auto it = index.first.find(text);
    if (it == index.first.end()) return std::nullopt;
    return it->second;
}

std::optional<std::size_t> variable_position(const Cow<Variables>& vars, std::string_view text, EngineCaches* caches) {
    const auto& items = vars->variables;
    if (items.size() < kIndexFrom || !caches) return scan(items, text);
    InspectNameCache& cache = caches->inspect_names.get();
    return indexed(cache.variables, vars, [](const Variables& v) -> const auto& { return v.variables; }, text);
}

std::optional<std::size_t> style_position(const Cow<std::vector<Style>>& styles, std::string_view text,
                                          EngineCaches* caches) {
    if (styles->size() < kIndexFrom || !caches) return scan(*styles, text);
    InspectNameCache& cache = caches->inspect_names.get();
    return indexed(cache.styles, styles, [](const std::vector<Style>& s) -> const auto& { return s; }, text);
}

}  // namespace

const Variable* dev_variable_named(const Document& doc, std::string_view text, EngineCaches* caches) {
    const auto at = variable_position(doc.variables, text, caches);
    return at ? &doc.variables->variables[*at] : nullptr;
}

const Style* dev_style_named(const Document& doc, const std::optional<std::string>& ref, EngineCaches* caches) {
    if (!ref) return nullptr;
    const auto at = style_position(doc.styles, *ref, caches);
    return at ? &(*doc.styles)[*at] : nullptr;
}

const Variable* dev_bound_variable(const Document& doc, const Node& node, std::string_view key, EngineCaches* caches) {
    const TextMap& bound = node.bound();
    if (bound.empty()) return nullptr;
    static constexpr std::string_view kFill[] = {"fill", "fills", "fills/0", "fills/0/color"};
    static constexpr std::string_view kStroke[] = {"stroke", "strokes/0/color"};
    std::span<const std::string_view> keys(&key, 1);
    if (key == "fill") keys = kFill;
    if (key == "stroke") keys = kStroke;
    for (std::string_view k : keys) {
        auto it = bound.find(std::string(k));
        if (it != bound.end()) return dev_variable_named(doc, it->second, caches);
    }
    return nullptr;
}

}  // namespace zelto
