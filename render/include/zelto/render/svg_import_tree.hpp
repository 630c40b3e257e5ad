#pragma once
// The simplified tree an SVG parses into: styles resolved, references followed, `use` expanded, shapes as
// path data, every transform absolute. Values are 32-bit floats as read; nothing here is checked for
// being finite: the conversion into layers leaves out what is not.
#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

namespace zelto {

// a, b, c, d, e, f: x' = a x + c y + e, y' = b x + d y + f.
struct SvgTransform {
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    friend bool operator==(const SvgTransform&, const SvgTransform&) = default;
};

struct SvgRgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const SvgRgb&, const SvgRgb&) = default;
};

enum class SvgBlend : std::uint8_t {
    normal, multiply, screen, overlay, darken, lighten, color_dodge, color_burn, hard_light, soft_light,
    difference, exclusion, hue, saturation, color, luminosity
};
enum class SvgSpread : std::uint8_t { pad, reflect, repeat };
enum class SvgFillRule : std::uint8_t { nonzero, evenodd };
enum class SvgLineCap : std::uint8_t { butt, round, square };
enum class SvgLineJoin : std::uint8_t { miter, miter_clip, round, bevel };
enum class SvgMaskKind : std::uint8_t { luminance, alpha };

struct SvgStop {
    float offset = 0;
    SvgRgb color;
    float opacity = 1;
};

// Gradient coordinates are in the painted element's user space: bounding-box units are folded into
// `transform`.
struct SvgLinearGradient {
    std::string id;
    float x1 = 0, y1 = 0, x2 = 1, y2 = 0;
    SvgTransform transform;
    SvgSpread spread = SvgSpread::pad;
    std::vector<SvgStop> stops;
};

// The focal radius fr is below r; a focal circle reaching out of the end circle makes a cone.
struct SvgRadialGradient {
    std::string id;
    float cx = 0.5f, cy = 0.5f, r = 0.5f, fx = 0.5f, fy = 0.5f, fr = 0;
    SvgTransform transform;
    SvgSpread spread = SvgSpread::pad;
    std::vector<SvgStop> stops;
};

struct SvgGroup;

// A tile of content repeated over the plane, in the painted element's user space.
struct SvgPattern {
    std::string id;
    SvgTransform transform;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::shared_ptr<const SvgGroup> content;
};

using SvgPaint = std::variant<SvgRgb, std::shared_ptr<const SvgLinearGradient>,
                              std::shared_ptr<const SvgRadialGradient>, std::shared_ptr<const SvgPattern>>;

struct SvgFill {
    SvgPaint paint;
    float opacity = 1;
    SvgFillRule rule = SvgFillRule::nonzero;
};

struct SvgStroke {
    SvgPaint paint;
    float opacity = 1;
    float width = 1;
    std::optional<std::vector<float>> dashes;  // an even count, none negative, total above 0
    float dash_offset = 0;
    float miter_limit = 4;
    SvgLineCap cap = SvgLineCap::butt;
    SvgLineJoin join = SvgLineJoin::miter;
    bool non_scaling = false;  // width and dashes in the import frame's units, whatever the transform
};

enum class SvgVerb : std::uint8_t { move, line, quad, cubic, close };
// Points in use: move and line p[0..1]; quad control p[0..1], end p[2..3]; cubic p[0..5].
struct SvgPathEl {
    SvgVerb verb = SvgVerb::close;
    std::array<float, 6> p{};
};

struct SvgPath {
    std::string id;
    bool visible = true;
    std::optional<SvgFill> fill;
    std::optional<SvgStroke> stroke;
    bool stroke_first = false;
    std::vector<SvgPathEl> data;
    SvgTransform abs_transform;
};

struct SvgClipPath {
    std::string id;
    SvgTransform transform;  // content to the clipped element's user space, bounding-box units folded in
    std::shared_ptr<const SvgClipPath> clip;
    std::shared_ptr<const SvgGroup> content;  // absolute transforms relative to the clip path's space
};

struct SvgMask {
    std::string id;
    SvgMaskKind kind = SvgMaskKind::luminance;
    std::shared_ptr<const SvgMask> mask;
    std::array<float, 4> region{};  // x0, y0, x1, y1 in the masked element's user space
    std::shared_ptr<const SvgGroup> content;
};

// One filter primitive as written: its kind (the element name), result name, inputs ("SourceGraphic",
// "SourceAlpha", an earlier result, or empty for the previous one) and the settings the kinds use.
struct SvgFilterPrimitive {
    std::string kind, result, in, in2;
    std::vector<std::string> merge_inputs;
    float std_x = 0, std_y = 0;  // feGaussianBlur, feDropShadow
    float dx = 0, dy = 0;        // feOffset, feDropShadow
    SvgRgb flood;                // feFlood, feDropShadow
    float flood_opacity = 1;
    std::string op;              // feComposite, feMorphology operator; feBlend mode; feColorMatrix type
    float k1 = 0, k2 = 0, k3 = 0, k4 = 0;
    float rx = 0, ry = 0;        // feMorphology
    std::vector<float> values;   // feColorMatrix
};

struct SvgFilter {
    std::string id;
    std::vector<SvgFilterPrimitive> primitives;
    // x0, y0, x1, y1 in the filtered element's user space; none for bounding-box units on an empty box.
    std::optional<std::array<float, 4>> region;
};

struct SvgTree;

// An embedded image drawn at `width` × `height` in its own coordinates: raster bytes or an SVG's tree.
struct SvgImage {
    std::string id;
    bool visible = true;
    float width = 0, height = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> data;  // JPEG, PNG, GIF or WebP bytes
    std::shared_ptr<const SvgTree> tree;                     // or an embedded SVG
    SvgTransform abs_transform;
    bool pixelated = false;  // image-rendering asks for hard pixel edges
};

enum class SvgTextAnchor : std::uint8_t { start, middle, end };
enum class SvgFontStyle : std::uint8_t { normal, italic, oblique };

// One styled range of a text chunk.
struct SvgTextSpan {
    std::size_t start = 0, end = 0;     // bytes of the chunk's text
    std::vector<std::string> families;  // generic words or family names, as written
    std::uint16_t weight = 400;
    SvgFontStyle style = SvgFontStyle::normal;
    float font_size = 16;
    float letter_spacing = 0;
    bool small_caps = false;
    bool underline = false;
    bool line_through = false;
    bool visible = true;
    std::optional<SvgFill> fill;
    std::optional<SvgStroke> stroke;
    bool stroke_first = false;
};

struct SvgTextOnPath {
    std::vector<SvgPathEl> path;  // in the text element's user space
    float start_offset = 0;       // a length along the path
};

// One anchored run of text: a new chunk starts at every absolute position and at a text path.
struct SvgTextChunk {
    std::optional<float> x, y;  // the anchor point; y is the baseline
    SvgTextAnchor anchor = SvgTextAnchor::start;
    std::optional<SvgTextOnPath> text_path;
    std::string text;
    std::vector<SvgTextSpan> spans;
};

struct SvgText {
    std::string id;
    SvgTransform abs_transform;
    std::vector<float> dx, dy, rotate;  // by character of the whole element
    bool vertical = false;
    std::vector<SvgTextChunk> chunks;
    // The element drawn as glyph outlines in one face, absolute transforms like every other path.
    std::shared_ptr<const SvgGroup> outlines;
};

using SvgNode = std::variant<std::unique_ptr<SvgGroup>, SvgPath, SvgImage, SvgText>;

struct SvgGroup {
    std::string id;
    SvgTransform transform;
    SvgTransform abs_transform;
    float opacity = 1;
    SvgBlend blend = SvgBlend::normal;
    bool isolate = false;
    std::shared_ptr<const SvgClipPath> clip;
    std::shared_ptr<const SvgMask> mask;
    std::vector<std::shared_ptr<const SvgFilter>> filters;
    std::array<float, 4> abs_bbox{};  // x0, y0, x1, y1 including strokes; all 0 when empty
    std::vector<SvgNode> children;
};

struct SvgTree {
    float width = 0, height = 0;
    SvgGroup root;
    std::vector<std::string> warnings;  // what the parse left out, sorted, each once (linked files)
};

struct FontFace;

inline constexpr std::size_t kSvgImportMemory = std::size_t{512} << 20;
// The refusal of a file that needs more than `limit` bytes: "the file needs more memory than this import
// allows ({} MB)".
std::string svg_memory_message(std::size_t limit);

// What the parser lays text out with: the face of a span's family, weight and style, else one face for
// every span; without one, text makes no outlines.
struct SvgParseOptions {
    std::shared_ptr<const FontFace> face;
    std::function<std::shared_ptr<const FontFace>(const SvgTextSpan&)> span_face;
    // What the text engine's shaping (kerning) adds to each character's own advance in a run of the span's
    // characters, in px; empty where its glyphs don't pair one to one with the characters in that face.
    std::function<std::vector<double>(const SvgTextSpan&, std::u32string_view)> span_kerning;
    // Bytes the parse may take in all (the text, the tree, and what its paths become as layers).
    std::size_t memory_limit = kSvgImportMemory;
    // The folder linked files load from, with its subfolders; empty: none load (pasted text).
    std::string folder;
    // The folder this document's own relative links start in, inside `folder`; empty: `folder`.
    std::string links_from;
    // Asked once the parse is no longer wanted: no element is built after it, and the parse fails.
    std::stop_token stop;
};

// Parses SVG bytes (plain, not compressed) into the simplified tree; one message per kind of failure.
std::expected<SvgTree, std::string> svg_parse(std::span<const std::uint8_t> bytes, const SvgParseOptions& options = {});

}  // namespace zelto
