#pragma once
// Annotations in the Inspect tab: the categories section with the canvas filter, the category and
// pin pickers under each annotation, and the layer's annotations section. Every change is one
// engine command; what they show is read from the document again the next frame.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/annotations.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/id.hpp"
#include "zelto/ui/theme/color.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// ---- Categories

// The name a new category gets: the first free "Category n" (n from 1 to the count plus one) that
// names no category by id or by name; empty when every one is taken.
std::string annotation_new_category_name(std::span<const AnnotationCategory> categories);
// A menu row's label: "✓ " or four spaces before the name.
std::string annotation_category_menu_label(std::string_view name, bool checked);

// The section drawn with nothing selected; nothing without an active document.
void annotation_categories(WindowFrame wf, UiContext& ctx);
// The canvas filter's drop-down row; a choice is stored in the window's filter at once.
void annotation_filter_row(UiContext& ctx, float row_height, std::string_view filter, const Document& doc,
                           float width, std::string& stored);
// Null for "No category", the id as a string for a category; none while nothing is chosen.
std::optional<Json> annotation_category_picker(UiContext& ctx, float row_height, float inset,
                                               const AnnotationCategory* current, UiId id, float width,
                                               const Document& doc);
// The palette's swatches in a row; the pending `annotation.editCategory` once one is picked.
std::optional<std::pair<std::string, Json>> annotation_category_palette(UiContext& ctx,
                                                                        const AnnotationCategory& category);
bool annotation_category_menu_row(UiContext& ctx, const AnnotationCategory& category, bool checked);
// A 26-point menu row with a dot of the colour at its right end.
bool ui_menu_item_dot(UiContext& ctx, std::string_view label, std::optional<std::string_view> shortcut,
                      float min_trailing, UiColor dot);

// ---- Pinned properties

struct AnnotationPinRow {
    AnnotationProperty property;
    bool pinned = false;
};
// The pin menu's rows in table order: every pinned property, and the others the layer has a value for.
std::vector<AnnotationPinRow> annotation_pin_rows(std::span<const std::string> pinned,
                                                  std::span<const InspectSection> sections);
// The list with the key's first occurrence removed, or the key appended when absent.
std::vector<std::string> annotation_pins_toggled(std::span<const std::string> pinned, std::string_view key);
std::optional<AnnotationProperty> annotation_pin_picker(UiContext& ctx, float row_height, float inset, UiId id,
                                                        float width, std::span<const std::string> pinned,
                                                        std::span<const InspectSection> sections);

// ---- The layer's annotations

void annotations_section(WindowFrame wf, UiContext& ctx, const Document& doc, NodeId layer);

}  // namespace zelto::shell
