/*
 * Finds visible text layers with characters that no font can draw, and words a warning for each.
 * The search walks each root's tree in order, counts undrawable characters from the glyphs of the
 * laid-out text, and hands layer ids with their counts to the function that formats the messages.
 */
#include "zelto/render/export_fonts.hpp"

#include <utility>

#include <fmt/format.h>

#include "zelto/text/char_class.hpp"
#include "zelto/text/text_layout.hpp"
#include "zelto/text/utf8.hpp"

namespace zelto {
namespace {

// Visible characters of the layer's text that get no face, or a face's missing-glyph box.
std::uint64_t characters_without_font(const Node& node) {
    const TextData* text = node.as<TextData>();
    if (!text || text->characters.empty()) return 0;
    auto laid = text_layout_in_box(node);
    if (!laid) return 0;
    // Decoded because clusters are used as indexes of whole characters, not of UTF-8 bytes.
    const std::u32string chars = text_utf8_decode(text->characters);
    std::uint64_t missing = 0;
    std::uint32_t counted_to = 0;  // clusters are counted once, whatever number of glyphs they have
    for (const PositionedGlyph& g : laid->first->glyphs) {
        if (g.face && g.glyph != 0) continue;
        // With two missing glyphs for cluster 3 to 5, the first counts characters 3 and 4 and
        // moves counted_to to 5; the second then starts at 5 and adds nothing.
        for (std::uint32_t c = std::max(g.cluster_start, counted_to); c < g.cluster_end && c < chars.size(); ++c)
            if (!text_is_white_space(chars[c])) ++missing;
        counted_to = std::max(counted_to, g.cluster_end);
    }
    return missing;
}

}  // namespace

std::vector<TextWithoutFont> render_export_text_without_font(const Document& doc, std::span<const NodeId> roots) {
    std::vector<TextWithoutFont> out;
    // An explicit stack, children last-first: tree order without recursing down deep trees.
    std::vector<NodeId> stack;
    for (NodeId root : roots) {
        stack.assign(1, root);
        while (!stack.empty()) {
            const NodeId id = stack.back();
            stack.pop_back();
            const Node* n = doc_node(doc, id);
            // A hidden layer is skipped with everything below it.
            if (!n || !n->visible) continue;
            // Layers with nothing missing are not listed. One reached from two roots is listed
            // twice.
            if (const std::uint64_t missing = characters_without_font(*n)) out.push_back({id, missing});
            for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(*it);
        }
    }
    return out;
}

std::vector<std::string> render_export_font_warnings(const Document& doc, std::span<const NodeId> roots) {
    std::vector<std::string> out;
    for (const TextWithoutFont& t : render_export_text_without_font(doc, roots)) {
        const Node* n = doc_node(doc, t.layer);
        out.push_back(fmt::format("no font on this machine draws {} character{} of the text layer \"{}\" ({}): "
                                  "the export leaves {} out",
                                  t.characters, t.characters == 1 ? "" : "s", n ? n->name : std::string(), t.layer,
                                  t.characters == 1 ? "it" : "them"));
    }
    return out;
}

}  // namespace zelto
