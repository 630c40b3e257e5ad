#pragma once
// Developer inspection of layers: the layer description of node.get and the control channel, its key
// conversion, the inspector's number text, and the inspector's sections of one layer.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/codec/dev_result_codec.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/reply_text.hpp"
#include "zelto/engine/tab_id.hpp"

namespace zelto {

// An engine's caches (`Engine::context().caches()`): the lookups below index long variable and style
// lists, and the status walk keeps its last listing, in them; without any they scan and walk afresh.
struct EngineCaches;

class Engine;

// ---- Key case

// Every object key inside the value in lower camel case: "_" dropped, the next kept character
// upper-cased (ASCII, and by the Unicode mapping above U+00B4). Strings are values, never touched.
Json json_keys_to_camel(Json value);

// ---- Layer description

// Below this many levels a description lists a layer's child count instead of its children, so a
// deep tree never describes more than this depth whatever was asked.
inline constexpr std::uint64_t kInspectDepthLimit = 256;

// The layer described with lower-camel-case keys, children `depth` levels down; null for an id the
// document does not hold.
Json dev_inspect_node(const Document& doc, NodeId id, std::uint64_t depth);
// The same as the project's JSON text of that value, written straight from the document.
std::string dev_inspect_node_write(const Document& doc, NodeId id, std::uint64_t depth);
// The same text, kept by the engine for that document version until another is asked.
SharedText dev_inspect_node_text(Engine& e, const DocPtr& doc, NodeId id, std::uint64_t depth);
// One element per paint: solids as {type, color, opacity?, blend?, visible?}, others in their
// document JSON form.
Json dev_inspect_paints(const std::vector<Paint>& paints);

// ---- Inspector sections

enum class ColorFormat : std::uint8_t { hex, rgb, css, hsl, hsb };

// Rounded to 2 decimals on v's shortest decimal text, halves away from zero; zero comes out as +0.
double dev_round2(double v);
// Rounded to 2 decimals, trailing zeros and point dropped; non-finite and negative zero give "0".
std::string dev_format_number(double v);
// A two-number size as effect summaries show it: one number when both are equal, else "x×y".
std::string size_label(double x, double y);

// The layer's sections in the order Layout, Auto layout, Typography, Fills, Strokes, Effects, each
// only when it applies; an id the document lacks gives none. Never fails, changes nothing.
std::vector<InspectSection> dev_inspect_sections(const Document& doc, NodeId id, ColorFormat format = ColorFormat::hex,
                                                 EngineCaches* caches = nullptr);

// "#FF8000", "255, 128, 0", "rgb(255, 128, 0)", "30, 100%, 50%" or its brightness form; below 0.999
// alpha every form but css ends in " · 50%".
std::string dev_format_color(ColorFormat format, const Color& c);
// One of the five three-letter names, blanks around ignored, ASCII case ignored.
std::optional<ColorFormat> dev_parse_color_format(std::string_view text);

// The first `Content` characters a bound text shows.
inline constexpr std::size_t kInspectContentChars = 80;

// The variable the layer binds under the key ("fill" and "stroke" also try their list keys), the
// first whose id or name equals the bound text; null when none.
const Variable* dev_bound_variable(const Document& doc, const Node& node, std::string_view key,
                                   EngineCaches* caches = nullptr);
// The first variable whose id or name is the text.
const Variable* dev_variable_named(const Document& doc, std::string_view text, EngineCaches* caches = nullptr);
// The first style whose id or name equals the reference; null without a reference or a match.
const Style* dev_style_named(const Document& doc, const std::optional<std::string>& ref,
                             EngineCaches* caches = nullptr);

// The row of one paint, without a token.
InspectRow dev_paint_row(const Paint& paint, ColorFormat format);
// One row per visible paint of the layer's fills or strokes, with the name of the variable bound to
// that paint's colour (its index counts hidden paints too).
std::vector<InspectRow> dev_paint_rows(const std::vector<Paint>& paints, bool fills, const Node& node,
                                       const Document& doc, ColorFormat format, EngineCaches* caches = nullptr);
// One row per visible effect, without tokens.
std::vector<InspectRow> dev_effect_rows(const std::vector<Effect>& effects, ColorFormat format);

// ---- Hand-off walks

inline constexpr std::size_t kDevAssetLimit = 200;
inline constexpr std::size_t kDevAssetVisits = 20'000;
inline constexpr std::uint32_t kDevIconDepth = 16;
inline constexpr double kDevIconSize = 128;
inline constexpr std::size_t kDevStatusItems = 500;
inline constexpr std::size_t kDevStatusVisits = 200'000;

// True when the layer and everything visible under it draws as an icon; sets `found_vector` on
// meeting a vector shape. Containers past depth 16 are no icon.
bool dev_is_icon_tree(const Document& doc, NodeId id, std::uint32_t depth, bool& found_vector);
// One asset as listed, with the settings the exporter uses (which its JSON form leaves out).
struct DevAssetFound {
    DevAsset asset;
    std::vector<ExportSetting> settings;
};
// The layers in and under `ids` to hand over as files (export settings, icons, images), in walk
// order, each once; at most 200 assets and 20,000 visits.
std::vector<DevAssetFound> dev_collect_assets(const Document& doc, std::span<const NodeId> ids);

// `any` sits beside the statuses as its own value.
enum class DevStatusFilter : std::uint8_t { readyForDev = 1, completed = 2, any = 255 };
// The marked layers of every page, or of `page` alone with `one_page`; at most 500 items and
// 200,000 visits. Layers under marked ones are looked at too.
std::vector<HandoffItem> dev_status_list(const Document& doc, DevStatusFilter filter, bool one_page, NodeId page,
                                         EngineCaches* caches = nullptr);

// ---- Document summary

inline constexpr std::size_t kInspectHistorySteps = 20;

// {id, name, type: paint|text|effect|grid} per style, in the document's order.
Json doc_inspect_styles(const std::vector<Style>& styles);
// The named tab's document and editor state for the control channel (pages described `depth` levels
// down, the current one only unless `all_pages`), current or not; {"documents": 0} when no open tab
// has the id.
Json doc_inspect_summary(const Engine& e, TabId tab, std::uint64_t depth, bool all_pages);

}  // namespace zelto
