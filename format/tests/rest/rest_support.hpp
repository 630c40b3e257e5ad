#pragma once
// Small REST trees for the import tests: a document of one page holding the given layers.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <memory>

#include "zelto/base/json.hpp"
#include "zelto/format/flat_value.hpp"
#include "zelto/format/rest/rest_import.hpp"
#include "zelto/format/rest/rest_state.hpp"

namespace zelto::rest_test {

inline RestImageLookup no_images() {
    return [](const std::string&) { return std::optional<std::vector<std::uint8_t>>{}; };
}

inline std::span<const std::uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// An import state over a fresh document, for the readers that take one.
inline RestImport fresh_import() {
    RestImport im;
    im.document = rest_new_document("t");
    return im;
}

// A `Json` value in a tree of the import's kind, for the readers that take a handle: the handle
// is valid while this object lives.
class Flat {
public:
    Flat(const Json& v) : tree_(std::make_unique<FlatJson>()), root_(flat_from_json(*tree_, v)) {}
    operator FlatValue() const { return FlatValue(*tree_, root_); }
    FlatValue value() const { return *this; }
    FlatJson take() && { return std::move(*tree_); }
    FlatRef root() const { return root_; }

private:
    std::unique_ptr<FlatJson> tree_;
    FlatRef root_;
};

inline Flat flat(const Json& v) { return Flat(v); }

// The tree import of a `Json` root.
inline std::expected<RestImported, std::string> import_json(const Json& root, const Json* variables = nullptr) {
    Flat f(root);
    const FlatRef r = f.root();
    return import_rest_tree(std::move(f).take(), r, no_images(), variables);
}

inline Json one_page(Json children, Json canvas_extra = Json::object()) {
    Json canvas = {{"type", "CANVAS"}, {"name", "P"}, {"children", std::move(children)}};
    for (auto& [k, v] : canvas_extra.items()) canvas[k] = v;
    return Json{{"document", {{"type", "DOCUMENT"}, {"children", Json::array({canvas})}}}};
}

inline RestImported import_ok(const Json& root, const Json* variables = nullptr) {
    auto r = import_json(root, variables);
    if (!r) throw std::runtime_error(r.error());
    return std::move(*r);
}

inline const Node* page_of(const RestImported& r) { return doc_node(r.document, r.document.pages.front()); }

inline const Node* child(const RestImported& r, const Node* parent, std::size_t i) {
    return doc_node(r.document, parent->children.at(i));
}

inline const Node* top(const RestImported& r, std::size_t i = 0) { return child(r, page_of(r), i); }

}  // namespace zelto::rest_test
