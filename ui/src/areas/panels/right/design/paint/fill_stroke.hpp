#pragma once
// The Design tab's Fill and Stroke sections: the selection's paint list (or "Mixed"), one row per
// paint with its swatch, value, opacity, visibility and removal, reordering by drag, and for fills the
// fill of a text range being edited.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "panels/right/design/paint/label.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// The list every found layer shares; none (Mixed) when they differ or no id names a layer.
std::optional<std::vector<Paint>> fill_stroke_shown_list(const Document& doc, std::span<const NodeId> ids, bool fills);
// The fill every span of the range shares (a span without fills of its own shows the layer's); none
// when they differ, nothing overlaps or the layer is no text.
std::optional<std::vector<Paint>> fill_range_common(const Document& doc, NodeId id, std::uint64_t start,
                                                    std::uint64_t end);
// A paint index after the list moved the paint at `from` to `to`.
std::size_t fill_stroke_index_after_move(std::size_t index, std::size_t from, std::size_t to);

// One paint's row in the band the section reserved.
void paint_rows(WindowFrame wf, UiContext& ctx, const Paint& paint, bool fills, std::uint64_t index,
                std::span<const NodeId> ids);

void fill_stroke_section(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids, bool fills);

}  // namespace zelto::shell
