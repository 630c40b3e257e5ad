#pragma once
// The state of one exchange-file export and the writer of its document message: local ids given in
// document order before anything is written, then the DOCUMENT, every page with its layers depth
// first, and the internal canvas. Nothing here fails: what can't be carried becomes a warning.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/format/fig/fig_layer_limit.hpp"
#include "zelto/format/fig/kiwi_value.hpp"
#include "zelto/format/zip_writer.hpp"

namespace zelto {

using FigFields = std::vector<KiwiEntry>;

struct FigBlobHash {
    std::size_t operator()(const std::vector<std::uint8_t>& b) const noexcept {
        return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
    }
};

// The settings of the first action that opens a frame as an overlay.
struct FigOverlaySettings {
    OverlayPosition position = OverlayPosition::center;
    bool close_on_outside = false;
    std::optional<Color> background;
};

// What a piece of a large page, written beside the others, drew in write order, for the merge to
// replay in the order one writer would have met it.
struct FigPieceLog {
    // A warning by its place in the piece's `warnings`; `image_key` (1 + place in `image_keys`) when it
    // is met only at an image key's first lookup, which an earlier piece may have made already.
    struct Warning {
        std::uint32_t text = 0;
        std::uint32_t image_key = 0;
    };
    std::vector<Warning> warnings;
    std::vector<std::string> image_keys;
    // Each layout owner's first tracks in the piece and every later redraw; ids from `first` on.
    struct GridDraw {
        NodeId owner = 0;
        std::uint32_t columns = 0;
        std::uint32_t rows = 0;
        std::uint32_t first = 0;
        bool first_access = false;
    };
    std::vector<GridDraw> grid_draws;
    // Owners whose tracks a layer read before the piece had drawn them.
    std::vector<NodeId> grid_misses;
    // Counts blob indices and track ids put into records; the records holding any, by place.
    std::uint64_t marks = 0;
    std::vector<std::size_t> marked;
};

struct FigWriter {
    explicit FigWriter(const Document& d) : document(d) {}
    // A piece's writer: tables of its own, the ids given before the write read from `whole`'s.
    FigWriter(const FigWriter& whole, FigPieceLog& log)
        : document(whole.document), piece(&log), definition_counter(whole.definition_counter), given_(&whole) {}

    // The writer whose ids given before the write (layers, definitions, styles, variables) count.
    const FigWriter& given() const { return given_ ? *given_ : *this; }

    const Document& document;
    FigPieceLog* piece = nullptr;
    std::vector<KiwiValue> node_changes;
    // Each layer's fields are gathered here and then moved into a list of their exact size: the list
    // grows once per export, not several times per layer.
    FigFields layer_fields;
    // (lower-case SHA-256 hex, bytes) of the images the written paints use, each digest once.
    std::vector<std::pair<std::string, SharedBytes>> images;
    // Each kind once, with how many times it was met at the same place of `warning_counts`.
    std::vector<std::string> warnings;
    std::vector<std::uint64_t> warning_counts;
    // A page or layer is written exactly when it has a local id here.
    std::map<NodeId, std::uint32_t> layer_ids;
    // Indices follow registration order, so the table's own order never shows in the file.
    std::unordered_map<std::vector<std::uint8_t>, std::uint32_t, FigBlobHash> blobs;
    std::uint64_t blob_total = 0;
    // Image key -> digest, or none when the image isn't written (missing or too large): each once.
    std::map<std::string, std::optional<std::string>> image_digests;
    // Grid track ids per layout owner: (column count, column ids, row count, row ids).
    struct GridTracks {
        std::uint32_t columns = 0;
        std::vector<std::uint32_t> column_ids;
        std::uint32_t rows = 0;
        std::vector<std::uint32_t> row_ids;
    };
    std::map<NodeId, GridTracks> grid_tracks;
    std::map<std::pair<std::string, std::string>, std::uint32_t> prop_def_ids;
    std::map<NodeId, std::pair<std::size_t, std::string>> flow_starts;
    std::map<NodeId, FigOverlaySettings> overlays;
    std::map<std::string, std::uint32_t> style_ids;
    std::map<std::string, std::uint32_t> collection_ids;
    std::map<std::string, std::uint32_t> variable_ids;
    std::map<std::pair<std::string, std::string>, std::uint32_t> mode_ids;
    // The last local id drawn for a property definition, a mode or a grid track (session 2).
    std::uint32_t definition_counter = 0;

private:
    const FigWriter* given_ = nullptr;
};

inline constexpr std::uint64_t kFigMaxNestedLayers = 256;

inline constexpr std::uint64_t kFigBlobTotalMax = 268'435'456;

// The index of a geometry blob in the message's blobs: the same bytes share one index. Refused (none)
// once the distinct blobs together pass 256 MiB, with a warning, and every new blob after that.
std::optional<std::uint32_t> fig_add_blob(FigWriter& w, std::vector<std::uint8_t> bytes,
                                          std::uint64_t total_max = kFigBlobTotalMax);

// Each text once, in the order of first occurrence, counted each time.
void fig_warn(FigWriter& w, std::string_view text);
// A warning met only at the first lookup of the image key the piece looked up last.
void fig_warn_for_image(FigWriter& w, std::string_view text);
// The warnings as the export reports them: a repeated kind with its count.
std::vector<std::string> fig_counted_warnings(const FigWriter& w);
// Not finite gives 0; otherwise clamped to -1e30..1e30 and rounded to 32 bits.
float fig_float(double v);
// Four characters from "!" to "~", base 94, most significant first: 0 "!!!!", 94 `!!"!`.
std::string fig_position_string(std::uint64_t n);

KiwiValue fig_guid_value(std::uint32_t session, std::uint32_t local);
KiwiValue fig_color_value(const Color& c);
// {m00 a, m01 c, m02 e, m10 b, m11 d, m12 f} of the affine (a, b, c, d, e, f).
KiwiValue fig_matrix_value(const std::array<double, 6>& m);
// visible, opacity, transform, strokeWeight, strokeAlign, strokeJoin: the DOCUMENT's and every canvas's.
FigFields fig_default_node_fields();
// guid, phase, parentIndex, type, name, sortPosition of a child of the internal canvas; `counter`
// counts up first, so the first child sits at position 1.
FigFields fig_node_change_base(std::uint64_t& counter, std::uint32_t parent, std::uint32_t local,
                               std::string_view type, std::string_view name);
// GUIDs of written layers (session 1); none as soon as one of them has no local id.
std::optional<std::vector<KiwiValue>> fig_guids_for_nodes(std::span<const NodeId> ids, const FigWriter& w);

// The root `Message`: type NODE_CHANGES, sessionID 0, the node changes and the blobs.
KiwiValue fig_write_document(FigWriter& w);
void fig_write_layer_tree(FigWriter& w, NodeId id, const KiwiValue& parent_guid, std::uint64_t sibling_index,
                          const Node* parent, std::uint64_t depth);

// An instance whose main component is in the document and is a component: it is written with the
// component's data, and its own children are not written.
bool fig_instance_has_main(const Document& doc, const Node& node);

// Appends a layer's own fields (from "type" on) and says whether its children follow as its own.
bool fig_write_node(FigWriter& w, const Node& node, const Node* parent, FigFields& fields, bool probe);
// The hidden canvas that holds the styles and variables.
void fig_write_internal_canvas(FigWriter& w);

}  // namespace zelto
