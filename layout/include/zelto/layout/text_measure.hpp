#pragma once
// The text sizes the frame layout asks for, behind an interface so layout code need not know the
// text engine. The engine supplies the real one; tests supply fakes.
#include <optional>
#include <utility>

#include "zelto/document/document.hpp"

namespace zelto {

class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // Height of a text node laid out at the width; none for a missing or non-text node.
    virtual std::optional<double> size_at_width(const Document& doc, NodeId id, double width) const = 0;
    // Size when free to grow: (width, height).
    virtual std::optional<std::pair<double, double>> natural_size(const Document& doc, NodeId id) const = 0;
    // Distance from the top of the node's box to its first baseline.
    virtual std::optional<double> first_baseline(const Document& doc, NodeId id) const = 0;
};

}  // namespace zelto
