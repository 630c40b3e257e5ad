#pragma once
// Pieces of the layer description shared by its files.
#include <algorithm>
#include <array>
#include <bitset>
#include <string_view>

#include "zelto/base/json.hpp"
#include "zelto/codec/json_sink.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

// Radians to degrees.
inline constexpr double kDegrees = 57.29577951308232;

// Every key a layer's own object may hold, in byte order; a key's place here is its rank.
inline constexpr std::array kLayerKeys = std::to_array<std::string_view>({
    "absolute", "absoluteBounds", "annotations", "arc", "background", "blend", "booleanOperation", "boundVariables",
    "brush", "characters", "childCount", "clip", "codeLinks", "componentProperties",
    "componentPropertyDefinitions", "constraints", "cornerRadius", "cornerSmoothing", "dashes", "description",
    "devChanged", "devNote", "devResources", "devStatus", "effects", "exports", "fills", "flows", "fontFamily",
    "fontSize", "fontStyle", "fontVariations", "gridCell", "grids", "hangingList", "hangingPunctuation", "height",
    "id", "innerRadius", "interactions", "isMask", "layout", "leadingTrim", "letterSpacing", "lineHeight",
    "lineIndentations", "lineTypes", "listSpacing", "listStyle", "locked", "mainComponent", "mainComponentName",
    "maskType", "maxHeight", "maxWidth", "minHeight", "minWidth", "miterAngle", "name", "opacity",
    "operandOperation", "overrides", "pointCount", "rotation", "sectionContentsHidden", "segments", "sizing",
    "slot", "strokeAlign", "strokeJoin", "strokeSides", "strokeWeight", "strokes", "styledRuns", "styles",
    "textAlign", "textAutoResize", "textDecoration", "textDecorationColor", "textDecorationOffset",
    "textDecorationSkipInk", "textDecorationStyle", "textDecorationThickness", "textPath", "textStyleRanges",
    "type", "vertices", "visible", "width", "widthProfile", "x", "y",
});
static_assert(std::ranges::is_sorted(kLayerKeys));

// The rank of a key, found while compiling: a key missing from the list does not compile.
consteval std::size_t layer_key(std::string_view key) {
    const auto at = std::ranges::lower_bound(kLayerKeys, key);
    if (at == kLayerKeys.end() || *at != key) throw "not a layer key";
    return static_cast<std::size_t>(at - kLayerKeys.begin());
}

// Where a layer's children go among its keys when they are listed.
inline constexpr std::size_t kChildrenRank =
    static_cast<std::size_t>(std::ranges::lower_bound(kLayerKeys, std::string_view("children")) - kLayerKeys.begin());

// A layer's keys gathered by rank, then put into the object in key order, each at its end: building
// the object compares no keys. Reused from layer to layer.
class LayerKeys {
public:
    Json& operator[](std::size_t rank) {
        present_.set(rank);
        written_.reset(rank);
        return slots_[rank];
    }
    // A key whose value is already text; the text must outlive the write.
    void put_written(std::size_t rank, std::string_view text) {
        present_.set(rank);
        written_.set(rank);
        texts_[rank] = text;
    }
    // The object of the keys set so far; the gathering starts empty again. Only for values, not text.
    Json take();
    // The keys set with ranks in [from, to) written as members, a comma before each but the first
    // when `comma` is false; those keys are gone after.
    void write(JsonSink& sink, std::size_t from, std::size_t to, bool& comma);

private:
    std::array<Json, kLayerKeys.size()> slots_;
    std::array<std::string_view, kLayerKeys.size()> texts_;
    std::bitset<kLayerKeys.size()> present_, written_;
};

// A measure: null when not finite, +0 for either zero.
Json inspect_num(double v);
// The same, rounded to 2 decimals first.
Json inspect_num2(double v);
Json inspect_uint(std::uint64_t v);
// Puts a key into an object, where one that sorts after every key there goes in without a search.
void put_last(Json& object, std::string_view key, Json value);

// True when both lists would be written alike: the same list, or every field exactly equal, a
// zero's sign included (NaN matches nothing).
bool inspect_effects_same(const std::vector<Effect>& a, const std::vector<Effect>& b);
// The same for paint lists, where only solid paints are compared field by field.
bool inspect_paints_same(const std::vector<Paint>& a, const std::vector<Paint>& b);

// The keys only some kinds carry (text, shapes, vectors, booleans, components, instances).
void inspect_kind_keys(const Document& doc, const Node& n, LayerKeys& out);
// The page's own keys: background and flows.
void inspect_page_keys(const Node& n, LayerKeys& out);

}  // namespace zelto
