#pragma once
// Text an export would leave out for want of a font: characters that no face of this machine draws.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

struct TextWithoutFont {
    NodeId layer = 0;
    std::uint64_t characters = 0;  // visible characters drawn by no face
    friend bool operator==(const TextWithoutFont&, const TextWithoutFont&) = default;
};

// Every visible text layer in and under the roots, in tree order, that has characters no face draws.
std::vector<TextWithoutFont> render_export_text_without_font(const Document& doc, std::span<const NodeId> roots);

// One sentence per layer, naming it: the warnings an export's result carries.
std::vector<std::string> render_export_font_warnings(const Document& doc, std::span<const NodeId> roots);

}  // namespace zelto
