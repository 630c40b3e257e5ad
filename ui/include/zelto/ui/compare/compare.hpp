#pragma once
// The pieces of a compare window: its header with the mode switch, the change row, the two rendered
// sides with their marked layers (side by side or overlaid with a split), and the message shown when
// there is nothing to compare.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/codec/compare_codec.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/ui/host/texture.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/widgets/response.hpp"

struct ImDrawList;

namespace zelto {

// 0 added, 1 removed, 2 changed.
using ChangeKindByte = std::uint8_t;
inline ChangeKindByte change_kind_byte(ChangeKind k) {
    return k == ChangeKind::added ? 0 : k == ChangeKind::removed ? 1 : 2;
}

// A marked layer of a rendered side: its kind and its box in the side's document.
struct ChangeBox {
    NodeId id = 0;
    ChangeKindByte kind = 2;
    Rect box;
};

// One rendered side: the texture (none: shown as an empty checkerboard), the rendered layer's box and
// the layers to mark.
struct SnapshotImage {
    std::shared_ptr<UiTexture> texture;
    Rect box;
    std::vector<ChangeBox> boxes;
};

// What the compare changes window shows for one version of the document: the comparison and the
// two rendered sides. The document is held, so a new version is told apart by identity, never by an
// address a freed version may hand on.
struct CompareCache {
    DocPtr document;
    CompareResult result;
    std::optional<SnapshotImage> before;
    std::optional<SnapshotImage> now;
};

// A compare window's fixed size for the screen: the screen less (64, 96), within 560 × 320 and
// 1120 × 700.
UiVec2 compare_window_size(UiVec2 screen);

// The change list's summary line: "Changes unknown", "No changes" or "{n} layers · {parts}".
std::string compare_change_summary(const CompareResult& result);
// The right panel of the compare window: the summary and the rows in a scroll area. `hovered` takes
// the row under the pointer; the clicked row's layer is returned (removed layers can't be clicked).
std::optional<NodeId> compare_change_list(UiContext& ctx, const Tokens& t, const CompareResult& result,
                                          std::optional<NodeId>& hovered);

// The colour of a change kind: added success, removed danger, changed amber.
UiColor compare_kind_color(const Tokens& t, ChangeKindByte kind);
std::string_view compare_kind_label(ChangeKindByte kind);  // translated

// The 48-point header across the available width: title, subtitle, the "Side by side" / "Overlay"
// switch (mode 0 / 1) and a close button that clears `open`.
void compare_mode_view(UiContext& ctx, const Tokens& t, std::string_view title, std::string_view subtitle,
                       std::uint8_t& mode, bool& open);

// A 28-point row across the available width: dot, name (with its layer count from 2 on), kind badge;
// indented by min(depth, 6) × 10 + 16.
UiResult change_row(UiContext& ctx, const Tokens& t, UiId id, ChangeKindByte kind, std::string_view name,
                    std::uint64_t depth, std::uint64_t layers, bool selected, std::string_view tooltip);
inline constexpr float kChangeRowHeight = 28;
inline float change_row_indent(std::uint64_t depth) { return static_cast<float>(depth < 6 ? depth : 6) * 10 + 16; }

// Both images in `area` with their labels, side by side or overlaid; the split (0..1) moves with the
// handle. The highlighted layer's box is filled.
void snapshot_compare_view(UiContext& ctx, const Tokens& t, UiRect area, const SnapshotImage& first,
                           std::string_view first_label, const SnapshotImage& second, std::string_view second_label,
                           bool overlay, float& split, std::optional<NodeId> highlighted);
// One image at `pos`, `scale` points per unit of its box, with its marks.
void snapshot_image(ImDrawList* draw, const Tokens& t, UiVec2 pos, double scale, const SnapshotImage& image,
                    std::optional<NodeId> highlighted);
// The area filled, the text wrapped and centred in it.
void compare_message(UiContext& ctx, const Tokens& t, UiRect area, std::string_view text);

}  // namespace zelto
