#pragma once
// The engine's text measure for the frame layout, on top of the text engine. It holds no state.
#include <optional>
#include <utility>

#include "zelto/document/document.hpp"
#include "zelto/layout/text_measure.hpp"

namespace zelto {

class EngineTextMeasure final : public TextMeasure {
public:
    // Height at the width (at least 1), laid out afresh; an auto-width text is measured as auto-height.
    std::optional<double> size_at_width(const Document& doc, NodeId id, double width) const override;
    // Size when free to grow, through the layout cache.
    std::optional<std::pair<double, double>> natural_size(const Document& doc, NodeId id) const override;
    // Top of the box to the first baseline, with the vertical alignment of fixed-size text.
    std::optional<double> first_baseline(const Document& doc, NodeId id) const override;
};

}  // namespace zelto
