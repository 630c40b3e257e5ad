#pragma once
// What the SVG import tests share: a document holding one imported SVG, its frame and its warnings.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/document/node.hpp"
#include "zelto/render/svg_import.hpp"

namespace zelto::svg_test {

inline std::span<const std::uint8_t> as_bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

struct Imported {
    Document doc = doc_new_document("svg");
    NodeId frame = 0;
    std::vector<std::string> warnings;
    const Node& node(NodeId id) const { return *doc_node(doc, id); }
    const Node& child(std::size_t i) const { return node(node(frame).children.at(i)); }
    std::size_t count() const { return node(frame).children.size(); }
    const TextData& text(std::size_t i) const { return *std::get<KindBox<TextData>>(child(i).kind); }
    const ImagePaint* image_fill(std::size_t i) const {
        const auto& fills = child(i).fills();
        return fills.empty() ? nullptr : std::get_if<ImagePaint>(&fills[0].kind);
    }
    const ImageEntry& entry(const std::string& key) const { return doc.image_index.get().at(key); }
};

// The whole SVG text imported at (10, 20) of the first page; a failure fails the test.
inline Imported import_ok(const std::string& text) {
    Imported out;
    auto r = svg_import(out.doc, as_bytes(text), out.doc.pages.front(), 10, 20, "Drawing");
    EXPECT_TRUE(r) << (r ? "" : r.error());
    if (r) {
        out.frame = r->frame;
        out.warnings = r->warnings;
    }
    return out;
}

}  // namespace zelto::svg_test
