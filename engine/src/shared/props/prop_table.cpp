// The property table: every spelling the applier understands, sorted, with what applies it. The
// help of node.set is put together from the rows at compile time, in help order.
#include "shared/props/prop_table.hpp"

#include <algorithm>
#include <array>

#include "boolean_keys.hpp"
#include "doc_side_keys.hpp"
#include "general_keys.hpp"
#include "layout_child_keys.hpp"
#include "layout_keys.hpp"
#include "paint_keys.hpp"
#include "shape_keys.hpp"
#include "text_keys.hpp"
#include "zelto/engine/props/apply_props.hpp"

namespace zelto {

namespace {

// A row holds the spelling, the key it stands for, its family, the function that applies it, the
// override group and, for rows shown in the help, a rank and a text. An alias is a row of its own:
// `blendMode` stands for `blend` and has the same function. `width` and `height` share
// `prop_apply_size`, as `x` and `y` share `prop_apply_position`, so the pointer alone does not
// tell the key. `start` and `end` have no function, so test the pointer for null before calling
// through it.
constexpr auto kTable = std::to_array<PropKey>({
    {"absolute", "absolute", PropFamily::layout, prop_apply_absolute, "other", 49, "absolute (ignore auto layout; follows constraints)"},
    {"arcInner", "arcInner", PropFamily::shape, prop_apply_arc_inner, "other", 87, "arcInner"},
    {"arcStart", "arcStart", PropFamily::shape, prop_apply_arc_start, "other", 85, "arcStart"},
    {"arcSweep", "arcSweep", PropFamily::shape, prop_apply_arc_sweep, "other", 86, "arcSweep"},
    {"background", "background", PropFamily::docSide, prop_apply_background, "other"},
    {"blend", "blend", PropFamily::general, prop_apply_blend, "opacity", 4, "blend"},
    {"blendMode", "blend", PropFamily::general, prop_apply_blend, "opacity"},
    {"booleanOperation", "booleanOperation", PropFamily::boolean, prop_apply_boolean_operation, "other", 88, "booleanOperation (a boolean group's operation, or an operand's own; null: the group's)"},
    {"bottomLeftRadius", "bottomLeftRadius", PropFamily::paint, prop_apply_bottom_left_radius, "corners"},
    {"bottomRightRadius", "bottomRightRadius", PropFamily::paint, prop_apply_bottom_right_radius, "corners"},
    {"boundVariables", "boundVariables", PropFamily::docSide, prop_apply_bound_variables, "other"},
    {"brush", "brush", PropFamily::paint, prop_apply_brush, "strokes", 23, "brush (preset id, {preset, spacing, sizeJitter, rotationJitter, scatter, seed} or null)"},
    {"characters", "characters", PropFamily::text, prop_apply_characters, "characters", 57, "characters"},
    {"clip", "clip", PropFamily::general, prop_apply_clip, "other", 27, "clip"},
    {"clipsContent", "clip", PropFamily::general, prop_apply_clip, "other"},
    {"columnGap", "gap", PropFamily::layout, prop_apply_gap, "gap", 40, "columnGap / rowGap (aliases of gap / crossGap)"},
    {"columnTracks", "columnTracks", PropFamily::layout, prop_apply_column_tracks, "other", 43, "columnTracks / rowTracks ([120 | \"1fr\" | \"auto\" | {sizing, value}])"},
    {"componentProperties", "componentProperties", PropFamily::docSide, prop_apply_component_properties, "other"},
    {"constrainProportions", "constrainProportions", PropFamily::general, prop_apply_constrain_proportions, "other", 90, "constrainProportions"},
    {"constraints", "constraints", PropFamily::general, prop_apply_constraints, "other", 54, "constraints {horizontal, vertical}"},
    {"contentAlign", "contentAlign", PropFamily::layout, prop_apply_content_align, "alignment", 36, "contentAlign (wrapped lines: auto = packed where crossAlign says | spaceBetween)"},
    {"cornerRadius", "cornerRadius", PropFamily::paint, prop_apply_corner_radius, "corners", 24, "cornerRadius (n or [tl,tr,br,bl])"},
    {"cornerSmoothing", "cornerSmoothing", PropFamily::paint, prop_apply_corner_smoothing, "corners", 25, "cornerSmoothing (0-1)"},
    {"counterAxisAlignContent", "contentAlign", PropFamily::layout, prop_apply_content_align, "alignment"},
    {"counterAxisAlignItems", "crossAlign", PropFamily::layout, prop_apply_cross_align, "alignment"},
    {"counterAxisSpacing", "crossGap", PropFamily::layout, prop_apply_cross_gap, "gap"},
    {"crossAlign", "crossAlign", PropFamily::layout, prop_apply_cross_align, "alignment", 35, "crossAlign (min|center|max|baseline: first text baselines, horizontal layouts)"},
    {"crossGap", "crossGap", PropFamily::layout, prop_apply_cross_gap, "gap", 31, "crossGap"},
    {"dashes", "dashes", PropFamily::paint, prop_apply_dashes, "strokes", 21, "dashes [..]"},
    {"description", "description", PropFamily::docSide, prop_apply_description, "other", 91, "description"},
    {"devStatus", "devStatus", PropFamily::docSide, prop_apply_dev_status, "other"},
    {"effectStyle", "effectStyle", PropFamily::style, prop_apply_effect_style, "other"},
    {"effects", "effects", PropFamily::paint, prop_apply_effects, "effects", 26, "effects"},
    {"end", "end", PropFamily::textRange, nullptr, "other"},
    {"endCap", "endCap", PropFamily::paint, prop_apply_end_cap, "strokes"},
    {"exportSettings", "exports", PropFamily::docSide, prop_apply_exports, "exports"},
    {"exports", "exports", PropFamily::docSide, prop_apply_exports, "exports", 56, "exports"},
    {"features", "features", PropFamily::text, prop_apply_features, "textStyle", 81, "features ({tag: bool}, e.g. {\"liga\": false, \"tnum\": true})"},
    {"fill", "fill", PropFamily::paint, prop_apply_fill, "fills", 11, "fill (colour)"},
    {"fillStyle", "fillStyle", PropFamily::style, prop_apply_fill_style, "other"},
    {"fills", "fills", PropFamily::paint, prop_apply_fills, "fills", 10, "fills (paints or colours)"},
    {"fontFamily", "fontFamily", PropFamily::text, prop_apply_font_family, "textStyle", 58, "fontFamily"},
    {"fontFeatures", "features", PropFamily::text, prop_apply_features, "textStyle"},
    {"fontSize", "fontSize", PropFamily::text, prop_apply_font_size, "textStyle", 60, "fontSize"},
    {"fontStyle", "fontStyle", PropFamily::text, prop_apply_font_style, "textStyle", 59, "fontStyle"},
    {"fontVariations", "fontVariations", PropFamily::text, prop_apply_font_variations, "textStyle", 82, "fontVariations / variationSettings ({axis: number}, e.g. {\"wght\": 550, \"wdth\": 85}; null = none)"},
    {"fontWeight", "fontWeight", PropFamily::text, prop_apply_font_weight, "textStyle"},
    {"gap", "gap", PropFamily::layout, prop_apply_gap, "gap", 30, "gap"},
    {"gridAlignH", "gridAlignH", PropFamily::layout, prop_apply_grid_align_h, "other", 47, "gridAlignH / gridAlignV (a grid child's alignment in its cell: min|center|max, auto/null = the frame's)"},
    {"gridAlignV", "gridAlignV", PropFamily::layout, prop_apply_grid_align_v, "other"},
    {"gridChildHorizontalAlign", "gridAlignH", PropFamily::layout, prop_apply_grid_align_h, "other"},
    {"gridChildVerticalAlign", "gridAlignV", PropFamily::layout, prop_apply_grid_align_v, "other"},
    {"gridColumn", "gridColumn", PropFamily::layout, prop_apply_grid_column, "other", 44, "gridColumn / gridRow (0-based cell anchor, null = auto)"},
    {"gridColumnAnchorIndex", "gridColumn", PropFamily::layout, prop_apply_grid_column, "other"},
    {"gridColumnSpan", "gridColumnSpan", PropFamily::layout, prop_apply_grid_column_span, "other", 45, "gridColumnSpan"},
    {"gridColumnTracks", "columnTracks", PropFamily::layout, prop_apply_column_tracks, "other"},
    {"gridColumns", "gridColumns", PropFamily::layout, prop_apply_grid_columns, "other", 41, "gridColumns"},
    {"gridRow", "gridRow", PropFamily::layout, prop_apply_grid_row, "other"},
    {"gridRowAnchorIndex", "gridRow", PropFamily::layout, prop_apply_grid_row, "other"},
    {"gridRowSpan", "gridRowSpan", PropFamily::layout, prop_apply_grid_row_span, "other", 46, "gridRowSpan"},
    {"gridRowTracks", "rowTracks", PropFamily::layout, prop_apply_row_tracks, "other"},
    {"gridRows", "gridRows", PropFamily::layout, prop_apply_grid_rows, "other", 42, "gridRows"},
    {"gridStyle", "gridStyle", PropFamily::style, prop_apply_grid_style, "grids"},
    {"grids", "grids", PropFamily::docSide, prop_apply_grids, "grids", 55, "grids"},
    {"h", "height", PropFamily::geometry, prop_apply_size, "size"},
    {"hangingList", "hangingList", PropFamily::text, prop_apply_hanging_list, "textStyle", 78, "hangingList (markers outside the box)"},
    {"hangingPunctuation", "hangingPunctuation", PropFamily::text, prop_apply_hanging_punctuation, "textStyle", 77, "hangingPunctuation"},
    {"height", "height", PropFamily::geometry, prop_apply_size, "size", 8, "height"},
    {"hyperlink", "hyperlink", PropFamily::text, prop_apply_hyperlink, "other"},
    {"ignoreAutoLayout", "absolute", PropFamily::layout, prop_apply_absolute, "other"},
    {"indentation", "indentation", PropFamily::text, prop_apply_indentation, "textStyle", 75, "indentation (list nesting level 0-8, same range rule)"},
    {"innerRadius", "innerRadius", PropFamily::shape, prop_apply_inner_radius, "other", 84, "innerRadius"},
    {"interactions", "interactions", PropFamily::docSide, prop_apply_interactions, "interactions", 92, "interactions"},
    {"isMask", "isMask", PropFamily::general, prop_apply_is_mask, "other", 28, "isMask"},
    {"itemSpacing", "gap", PropFamily::layout, prop_apply_gap, "gap"},
    {"layout", "layout", PropFamily::layout, prop_apply_layout, "other", 29, "layout (null|horizontal|vertical|grid|{...})"},
    {"layoutGrids", "grids", PropFamily::docSide, prop_apply_grids, "grids"},
    {"layoutMode", "layout", PropFamily::layout, prop_apply_layout, "other"},
    {"layoutSizingHorizontal", "sizingH", PropFamily::layout, prop_apply_sizing_h, "other"},
    {"layoutSizingVertical", "sizingV", PropFamily::layout, prop_apply_sizing_v, "other"},
    {"leadingTrim", "leadingTrim", PropFamily::text, prop_apply_leading_trim, "other", 79, "leadingTrim (vertical trim: none|capHeight)"},
    {"letterSpacing", "letterSpacing", PropFamily::text, prop_apply_letter_spacing, "textStyle", 62, "letterSpacing (px|\"2%\")"},
    {"lineHeight", "lineHeight", PropFamily::text, prop_apply_line_height, "textStyle", 61, "lineHeight (auto|px|\"150%\")"},
    {"listSpacing", "listSpacing", PropFamily::text, prop_apply_list_spacing, "textStyle", 76, "listSpacing (px between list items, in place of paragraphSpacing)"},
    {"listStyle", "listStyle", PropFamily::text, prop_apply_list_style, "textStyle", 74, "listStyle (none|bulleted|numbered; with start/end: the paragraphs those chars touch)"},
    {"locked", "locked", PropFamily::general, prop_apply_locked, "other", 2, "locked"},
    {"mainAlign", "mainAlign", PropFamily::layout, prop_apply_main_align, "alignment", 34, "mainAlign (min|center|max, or the auto gaps spaceBetween|spaceAround|spaceEvenly)"},
    {"maskType", "maskType", PropFamily::general, prop_apply_mask_type, "other"},
    {"maxHeight", "maxHeight", PropFamily::layout, prop_apply_max_height, "other", 53, "maxHeight (null removes)"},
    {"maxLines", "maxLines", PropFamily::text, prop_apply_max_lines, "textStyle", 80, "maxLines"},
    {"maxWidth", "maxWidth", PropFamily::layout, prop_apply_max_width, "other", 51, "maxWidth"},
    {"minHeight", "minHeight", PropFamily::layout, prop_apply_min_height, "other", 52, "minHeight"},
    {"minWidth", "minWidth", PropFamily::layout, prop_apply_min_width, "other", 50, "minWidth"},
    {"miterAngle", "miterAngle", PropFamily::paint, prop_apply_miter_angle, "strokes", 20, "miterAngle (degrees: sharper joins bevel; or miterLimit as a ratio)"},
    {"miterLimit", "miterLimit", PropFamily::paint, prop_apply_miter_limit, "strokes"},
    {"name", "name", PropFamily::general, prop_apply_name, "name", 0, "name"},
    {"opacity", "opacity", PropFamily::general, prop_apply_opacity, "opacity", 3, "opacity (0-1)"},
    {"openTypeFeatures", "features", PropFamily::text, prop_apply_features, "textStyle"},
    {"operandOperation", "operandOperation", PropFamily::boolean, prop_apply_operand_operation, "other", 89, "operandOperation (a layer in a boolean group: how it combines with the operands below it; null: the group's)"},
    {"overflow", "overflow", PropFamily::docSide, prop_apply_overflow, "other", 93, "overflow"},
    {"padding", "padding", PropFamily::layout, prop_apply_padding, "padding", 32, "padding (n or [t,r,b,l])"},
    {"paddingBottom", "paddingBottom", PropFamily::layout, prop_apply_padding_bottom, "padding"},
    {"paddingHorizontal", "paddingHorizontal", PropFamily::layout, prop_apply_padding_horizontal, "padding"},
    {"paddingLeft", "paddingLeft", PropFamily::layout, prop_apply_padding_left, "padding"},
    {"paddingRight", "paddingRight", PropFamily::layout, prop_apply_padding_right, "padding"},
    {"paddingTop", "paddingTop", PropFamily::layout, prop_apply_padding_top, "padding", 33, "paddingTop/Right/Bottom/Left"},
    {"paddingVertical", "paddingVertical", PropFamily::layout, prop_apply_padding_vertical, "padding"},
    {"paragraphIndent", "paragraphIndent", PropFamily::text, prop_apply_paragraph_indent, "textStyle", 73, "paragraphIndent"},
    {"paragraphSpacing", "paragraphSpacing", PropFamily::text, prop_apply_paragraph_spacing, "textStyle", 72, "paragraphSpacing"},
    {"pluginData", "pluginData", PropFamily::docSide, prop_apply_plugin_data, "other", 94, "pluginData {k: v}"},
    {"pointCount", "pointCount", PropFamily::shape, prop_apply_point_count, "other", 83, "pointCount"},
    {"primaryAxisAlignItems", "mainAlign", PropFamily::layout, prop_apply_main_align, "alignment"},
    {"ratio", "innerRadius", PropFamily::shape, prop_apply_inner_radius, "other"},
    {"reverseZ", "reverseZ", PropFamily::layout, prop_apply_reverse_z, "other", 39, "reverseZ (canvas stacking: true = first on top)"},
    {"rotation", "rotation", PropFamily::geometry, prop_apply_rotation, "other", 9, "rotation (degrees)"},
    {"rowGap", "crossGap", PropFamily::layout, prop_apply_cross_gap, "gap"},
    {"rowTracks", "rowTracks", PropFamily::layout, prop_apply_row_tracks, "other"},
    {"scrollPosition", "scrollPosition", PropFamily::docSide, prop_apply_scroll_position, "other"},
    {"sectionContentsHidden", "sectionContentsHidden", PropFamily::docSide, prop_apply_section_contents_hidden, "other"},
    {"sizingH", "sizingH", PropFamily::layout, prop_apply_sizing_h, "size", 48, "sizingH / sizingV (fixed|hug|fill)"},
    {"sizingV", "sizingV", PropFamily::layout, prop_apply_sizing_v, "size"},
    {"start", "start", PropFamily::textRange, nullptr, "other"},
    {"startCap", "startCap", PropFamily::paint, prop_apply_start_cap, "strokes"},
    {"stroke", "stroke", PropFamily::paint, prop_apply_stroke, "strokes", 13, "stroke (colour)"},
    {"strokeAlign", "strokeAlign", PropFamily::paint, prop_apply_stroke_align, "strokes", 15, "strokeAlign (inside|center|outside)"},
    {"strokeBottomWeight", "strokeBottomWeight", PropFamily::paint, prop_apply_stroke_bottom_weight, "strokes"},
    {"strokeBrush", "brush", PropFamily::paint, prop_apply_brush, "strokes"},
    {"strokeCap", "strokeCap", PropFamily::paint, prop_apply_stroke_cap, "strokes", 18, "strokeCap / startCap / endCap"},
    {"strokeJoin", "strokeJoin", PropFamily::paint, prop_apply_stroke_join, "strokes", 19, "strokeJoin"},
    {"strokeLeftWeight", "strokeLeftWeight", PropFamily::paint, prop_apply_stroke_left_weight, "strokes"},
    {"strokeRightWeight", "strokeRightWeight", PropFamily::paint, prop_apply_stroke_right_weight, "strokes"},
    {"strokeSides", "strokeSides", PropFamily::paint, prop_apply_stroke_sides, "strokes", 16, "strokeSides [t,r,b,l]"},
    {"strokeStyle", "strokeStyle", PropFamily::style, prop_apply_stroke_style, "other"},
    {"strokeTopWeight", "strokeTopWeight", PropFamily::paint, prop_apply_stroke_top_weight, "strokes", 17, "strokeTopWeight / strokeRightWeight / strokeBottomWeight / strokeLeftWeight (one side; turns on individual strokes)"},
    {"strokeWeight", "strokeWeight", PropFamily::paint, prop_apply_stroke_weight, "strokes", 14, "strokeWeight"},
    {"strokes", "strokes", PropFamily::paint, prop_apply_strokes, "strokes", 12, "strokes"},
    {"strokesIncluded", "strokesIncluded", PropFamily::layout, prop_apply_strokes_included, "other", 38, "strokesIncluded (the frame's inside stroke takes up space)"},
    {"text", "characters", PropFamily::text, prop_apply_characters, "characters"},
    {"textAlign", "textAlign", PropFamily::text, prop_apply_text_align, "textStyle", 63, "textAlign (left|center|right|justified)"},
    {"textAlignHorizontal", "textAlign", PropFamily::text, prop_apply_text_align, "textStyle"},
    {"textAlignVertical", "textAlignVertical", PropFamily::text, prop_apply_text_align_vertical, "textStyle", 64, "textAlignVertical"},
    {"textAutoResize", "textAutoResize", PropFamily::text, prop_apply_text_auto_resize, "textStyle", 65, "textAutoResize (widthAndHeight|height|none|truncate)"},
    {"textCase", "textCase", PropFamily::text, prop_apply_text_case, "textStyle", 71, "textCase (original|upper|lower|title|smallCaps)"},
    {"textDecoration", "textDecoration", PropFamily::text, prop_apply_text_decoration, "textStyle", 66, "textDecoration"},
    {"textDecorationColor", "textDecorationColor", PropFamily::text, prop_apply_text_decoration_color, "textStyle", 70, "textDecorationColor (colour, or auto/null: the text's)"},
    {"textDecorationOffset", "textDecorationOffset", PropFamily::text, prop_apply_text_decoration_offset, "textStyle"},
    {"textDecorationSkipInk", "textDecorationSkipInk", PropFamily::text, prop_apply_text_decoration_skip_ink, "textStyle", 69, "textDecorationSkipInk (underlines break around descenders)"},
    {"textDecorationStyle", "textDecorationStyle", PropFamily::text, prop_apply_text_decoration_style, "textStyle", 67, "textDecorationStyle (solid|dotted|wavy)"},
    {"textDecorationThickness", "textDecorationThickness", PropFamily::text, prop_apply_text_decoration_thickness, "textStyle", 68, "textDecorationThickness / textDecorationOffset (auto|px|\"10%\" of the font size; the offset runs from the baseline down to an underline's top edge)"},
    {"textFeatures", "features", PropFamily::text, prop_apply_features, "textStyle"},
    {"textFills", "textFills", PropFamily::text, prop_apply_text_fills, "textStyle"},
    {"textStyle", "textStyle", PropFamily::style, prop_apply_text_style, "textStyle"},
    {"topLeftRadius", "topLeftRadius", PropFamily::paint, prop_apply_top_left_radius, "corners"},
    {"topRightRadius", "topRightRadius", PropFamily::paint, prop_apply_top_right_radius, "corners"},
    {"variableModes", "variableModes", PropFamily::docSide, prop_apply_variable_modes, "other"},
    {"variationSettings", "fontVariations", PropFamily::text, prop_apply_font_variations, "textStyle"},
    {"visible", "visible", PropFamily::general, prop_apply_visible, "visible", 1, "visible"},
    {"w", "width", PropFamily::geometry, prop_apply_size, "size"},
    {"width", "width", PropFamily::geometry, prop_apply_size, "size", 7, "width"},
    {"widthProfile", "widthProfile", PropFamily::paint, prop_apply_width_profile, "strokes", 22, "widthProfile (preset uniform|wedge|taper|eye|rounded|pinch, [[t, scale], ...] or null)"},
    {"wrap", "wrap", PropFamily::layout, prop_apply_wrap, "other", 37, "wrap (rows of a horizontal layout, columns of a vertical one)"},
    {"x", "x", PropFamily::geometry, prop_apply_position, "other", 5, "x"},
    {"y", "y", PropFamily::geometry, prop_apply_position, "other", 6, "y (relative to the parent frame; groups don't count)"},
});

// Strict ascent between neighbours proves the whole table sorted, and `greater_equal` makes two
// equal spellings fail as well. The order is by byte, so capitals come before small letters:
// `fillStyle` stands before `fills`, and `strokeWeight` before `strokes`. A row in the wrong place
// stops the build here; without this, the binary search of `prop_key_find` could miss keys that
// are in the table.
static_assert(std::ranges::adjacent_find(kTable, std::ranges::greater_equal{}, &PropKey::name) == kTable.end(),
              "the property table is sorted by spelling, without duplicates");

// The number of pieces in the help text. It must be a constant expression, as it is the size of
// the pointer array in `kHelpChars`. The ranks written in the table run from 0 to 94, each used
// once, which makes 95 pieces.
constexpr std::size_t help_parts() {
    std::size_t n = 0;
    // Rank 0 counts, as it belongs to `name`, the first piece. `help_size` and the collecting loop
    // of `kHelpChars` use the same test; if one of the three differed, the array sizes would no
    // longer fit what is written into them.
    for (const PropKey& k : kTable) n += k.help_rank >= 0 ? 1 : 0;
    return n;
}

// The exact length of the joined text, worked out ahead because an array needs its size before it
// can be filled. It must agree with the writing loop of `kHelpChars`. If it were too small, the
// write past the end would fail the build; if too large, zero characters would be left at the end
// of the help.
constexpr std::size_t help_size() {
    std::size_t n = 0;
    // Sizes are in bytes, and so is the copy below, so a sign that takes several bytes in a help
    // text is counted right.
    for (const PropKey& k : kTable) n += k.help_rank >= 0 ? k.help.size() : 0;
    // Two characters, a comma and a space, for each gap between pieces: 95 pieces have 94 gaps and
    // need 188 characters. The subtraction is unsigned, so at least one row must have a rank.
    return n + 2 * (help_parts() - 1);
}

// The rows' help joined with ", " in help order.
constexpr auto kHelpChars = [] {
    // Pointers to the rows, not copies, so that sorting them leaves the table in its spelling
    // order. The slots start as null and must all be filled before the sort, which reads
    // `help_rank` through them.
    std::array<const PropKey*, help_parts()> parts{};
    std::size_t m = 0;
    // Collects the ranked rows in spelling order, so `absolute` comes in first although its rank
    // is 49. Since the test is that of `help_parts`, `m` ends at exactly the size of `parts`.
    for (const PropKey& k : kTable)
        if (k.help_rank >= 0) parts[m++] = &k;
    // From spelling order to help order, by rank: the text then starts "name, visible, locked,
    // opacity (0-1), blend". This sort does not keep the order of equal elements, so two rows with
    // one rank would have no defined order between them; give a new row a rank of its own. Gaps in
    // the ranks do no harm, as only their order matters.
    std::ranges::sort(parts, {}, &PropKey::help_rank);
    // Holds the characters alone, without a zero at the end. Readers have to go by the length, as
    // the view `kNodeSetHelp` does, and must not treat its data as a C string.
    std::array<char, help_size()> out{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The separator goes before each piece but the first, which matches the count in
        // `help_size`. For the three pieces name, visible and locked that is 4 + 2 + 7 + 2 + 6 =
        // 21 characters.
        if (i) {
            out[at++] = ',';
            out[at++] = ' ';
        }
        for (char ch : parts[i]->help) out[at++] = ch;
    }
    // `at` has reached `help_size()` by now. The result becomes a constant with static storage,
    // which `kNodeSetHelp` points into; turned into a local or a temporary, it would leave that
    // view dangling.
    return out;
}();

}  // namespace

// Constant-initialised: catalogue rows copy it whenever they are first built.
constinit const std::string_view kNodeSetHelp{kHelpChars.data(), kHelpChars.size()};

// The rows in spelling order, aliases and the two rows without a function included, so whoever
// lists keys from here meets some of them under several spellings. The span points at the static
// table and stays valid for the whole run.
std::span<const PropKey> prop_keys() { return kTable; }

// Finds the row of one exact spelling, or null when the table has none. Case counts, so `Fill` is
// not found. An alias gives its own row, not the row of the key it stands for: `w` returns the row
// spelled `w`, whose second value is `width`. The pointer leads into the static table, so it can
// be kept and must not be freed.
const PropKey* prop_key_find(std::string_view name) {
    // Gives the first row whose spelling is not less than `name`, in about eight comparisons. This
    // relies on the order the static assertion checks.
    auto it = std::ranges::lower_bound(kTable, name, {}, &PropKey::name);
    // The row found may be only the next one in order, so the spelling is compared again: `fillet`
    // lands on `fills` and gives null. The test for the end must come first, because a name after
    // the last row, such as `zoom`, leaves no row to read.
    return it != kTable.end() && it->name == name ? &*it : nullptr;
}

// Names the override group of a key, for keys outside the table too: first the row's own group,
// then a guess from the start of the name, then `other`. It has no failure result, and the view it
// returns points to static text, not into `key`, so it may outlive the argument.
std::string_view cmd_prop_override_group(std::string_view key) {
    // The table has to be asked before the prefixes, since its rows can differ from them: `text`
    // starts with one of the prefixes, but its row puts it in `characters`. An alias is answered
    // by the group in its own row, so a new alias needs that value filled in with care.
    if (const PropKey* k = prop_key_find(key)) return k->override_group;
    // Reached only by spellings without a row. `fontKerning` would give `textStyle` by its first
    // four letters, and so would any other unlisted name that begins this way, whatever it means.
    // The shortest prefixes have four letters, so the size test turns away only keys that could
    // not match.
    if (key.size() >= 4 && (key.starts_with("font") || key.starts_with("text") || key.starts_with("line") ||
                            key.starts_with("letter") || key.starts_with("paragraph")))
        return "textStyle";
    // Also the group of many rows in the table, `rotation` among them, so this answer does not
    // show that a key is unknown; use `prop_key_find` for that. An empty key ends here as well.
    return "other";
}

}  // namespace zelto
