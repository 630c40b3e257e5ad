/*
 * Holds the fixed scope tables, each entry pairing an id with its label, and picks the table for a
 * variable type. The returned span points at static storage, so it stays valid after the call.
 */
#include "zelto/document/var_scopes.hpp"

namespace zelto {

namespace {

constexpr ScopeEntry kColorScopes[] = {
    {"FRAME_FILL", "Frame fill"}, {"SHAPE_FILL", "Shape fill"}, {"TEXT_FILL", "Text fill"},
    {"STROKE_COLOR", "Stroke"},   {"EFFECT_COLOR", "Effects"},
};
// Labels are not unique across tables: "Stroke" is STROKE_FLOAT here and STROKE_COLOR for colors.
// Tell scopes apart by id.
constexpr ScopeEntry kNumberScopes[] = {
    {"CORNER_RADIUS", "Corner radius"},
    {"WIDTH_HEIGHT", "Width and height"},
    {"GAP", "Gap and padding"},
    {"OPACITY", "Layer opacity"},
    {"STROKE_FLOAT", "Stroke"},
    {"EFFECT_FLOAT", "Effects"},
    {"FONT_WEIGHT", "Font weight"},
    {"FONT_SIZE", "Font size"},
    {"LINE_HEIGHT", "Line height"},
    {"LETTER_SPACING", "Letter spacing"},
    {"PARAGRAPH_SPACING", "Paragraph spacing"},
    {"PARAGRAPH_INDENT", "Paragraph indent"},
    {"TEXT_CONTENT", "Text content"},
};
constexpr ScopeEntry kStringScopes[] = {
    {"TEXT_CONTENT", "Text content"},
    {"FONT_FAMILY", "Font family"},
    {"FONT_STYLE", "Font style"},
};

}  // namespace

std::span<const ScopeEntry> var_scope_table(VariableType type) {
    switch (type) {
        case VariableType::color: return kColorScopes;
        case VariableType::number: return kNumberScopes;
        case VariableType::string: return kStringScopes;
        // Booleans have no scopes to list, so callers must accept an empty span.
        case VariableType::boolean: return {};
    }
    // Covers a value that matches none of the cases.
    return {};
}

}  // namespace zelto
