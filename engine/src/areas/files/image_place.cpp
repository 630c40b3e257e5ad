/*
 * Turns image bytes, sent inline or read from a path, into a rectangle layer filled with that
 * image, and selects it. The arguments are gathered first, then the bytes are loaded, the colour
 * profile is read, the image is stored in the document and the node is inserted. The profile must
 * be read before storing, because storing moves the bytes away. The stored image supplies both the
 * pixel size used for the default layer size and the key the paint refers to.
 */
#include "image_place.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/image_store.hpp"
#include "zelto/engine/node_create.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// Both catalogue rows report under this id.
constexpr std::string_view kPlaceCmd = "image.place";

CmdError bad(std::string msg) { return CmdError::invalid_params(std::string(kPlaceCmd), std::move(msg)); }

// Case does not matter, and an unknown word gives fill instead of an error.
ScaleMode mode_arg(const Json& args) {
    auto given = cmd_arg_str_opt(args, "mode");
    if (!given) return ScaleMode::fill;
    const std::string word = ascii_lower(*given);
    if (word == "fit") return ScaleMode::fit;
    if (word == "crop") return ScaleMode::crop;
    if (word == "tile") return ScaleMode::tile;
    return ScaleMode::fill;
}

[[nodiscard]] std::expected<std::vector<std::uint8_t>, CmdError> image_bytes(const Json& args) {
    if (auto data = cmd_arg_str_opt(args, "data")) {
        std::string_view text = *data;
        // Drops a data URL prefix up to its first comma. Base64 text contains no comma, so plain
        // data passes through whole.
        if (auto comma = text.find(','); comma != std::string_view::npos) text.remove_prefix(comma + 1);
        auto bytes = image_base64_decode(ascii_trim(text));
        if (!bytes) return std::unexpected(bad(fmt::format("`data`: {}", bytes.error())));
        return std::move(*bytes);
    }
    // The path is looked at only when no `data` was given; if both are present, `data` wins.
    auto path = cmd_arg_str_opt(args, "path");
    if (!path) return std::unexpected(bad("pass `data` (base64) or `path`"));
    auto bytes = image_read_file(*path);
    if (!bytes) return std::unexpected(CmdError::message(bytes.error()));
    return std::move(*bytes);
}

// The arguments of image.place, read once; the image itself is decoded after the cheap checks.
struct PlaceArgs {
    ScaleMode mode = ScaleMode::fill;
    std::optional<NodeId> parent;
    std::optional<double> width, height;
    double x = 0, y = 0;
    std::string name;
};

PlaceArgs place_args(const Json& args) {
    return PlaceArgs{mode_arg(args),
                     cmd_parent_arg(args),
                     cmd_arg_number_opt(args, "width"),
                     cmd_arg_number_opt(args, "height"),
                     cmd_arg_number_or(args, "x", 0),
                     cmd_arg_number_or(args, "y", 0),
                     cmd_arg_str_opt(args, "name").value_or("Image")};
}

}  // namespace

CmdResult cmd_image_place(const CmdCtx& ctx, const Json& args) {
    const PlaceArgs a = place_args(args);
    auto bytes = image_bytes(args);
    if (!bytes) return std::unexpected(bytes.error());
    const NodeId parent = a.parent.value_or(ctx.tab->page);

    std::optional<std::string> profile;
    // The reader is optional; without one the profile stays empty and is returned as null.
    if (ImageProfileReader read_profile = engine_context(ctx.engine).image_profile_reader()) profile = read_profile(*bytes);
    Document& doc = ctx.doc();
    // Needed for inline data, since image_read_file already limits what comes from a path.
    if (bytes->size() > kMaxImageBytes)
        return std::unexpected(bad(fmt::format("not a valid Zelto file: unsupported image: larger than {} MiB",
                                               kMaxImageBytes >> 20)));
    auto stored = file_store_image(doc, std::move(*bytes));
    if (!stored) return std::unexpected(bad(format_error_display(stored.error())));

    const double iw = stored->width, ih = stored->height;
    // Fits the longer side to 1000 and never enlarges: 4000 × 3000 gives 0.25 and a 1000 × 750
    // layer, while 400 × 300 keeps its size.
    const double s = std::min(1000.0 / std::max(iw, ih), 1.0);
    const auto given_w = a.width;
    const auto given_h = a.height;
    const double w = given_w ? *given_w : s * iw;
    // A width alone keeps the proportions: 4000 × 3000 at width 200 gets height 150. A height
    // alone leaves the width at its default. The floor of 1 avoids dividing by zero.
    double h = given_h ? *given_h : given_w ? ih * w / std::max(iw, 1.0) : s * ih;
    // A huge width can carry the proportional height past the largest number.
    if (!std::isfinite(h)) h = s * ih;

    auto id = doc_alloc_node_id(doc);
    if (!id) return std::unexpected(cmd_error_from_doc(id.error()));
    Node rec = doc_node_new_owned(*id, RectangleKind{}, a.name, w, h);
    rec.transform = Affine::translate(a.x, a.y);
    ImagePaint paint;
    paint.image = stored->key;
    paint.scale_mode = a.mode;
    rec.fills_mut() = {Paint{paint, 1, true, BlendMode::normal}};
    auto ins = doc_insert_node(doc, std::move(rec), parent, std::nullopt);
    if (!ins) return std::unexpected(cmd_error_from_doc(ins.error()));
    // Set only after the insertion succeeded, so a failure leaves the selection as it was.
    ctx.tab->selection = {*id};

    // The size is reported from the inserted node, with the computed one as fallback.
    const Node* n = doc_node(doc, *id);
    Json out = Json::object();
    out["id"] = Json(static_cast<std::uint64_t>(*id));
    out["image"] = stored->key;
    out["width"] = Json(n ? n->width : w);
    out["height"] = Json(n ? n->height : h);
    out["imageProfile"] = profile ? Json(*profile) : Json(nullptr);
    return out;
}

}  // namespace zelto
