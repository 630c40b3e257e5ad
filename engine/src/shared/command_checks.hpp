#pragma once
// Small steps that engine commands share: target checks of the wrapping commands,
// the colour of a new annotation category and deep copies of category and action lists.
#include <optional>
#include <span>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/document/node.hpp"
#include "zelto/document/prototype.hpp"

namespace zelto {

// True when every target's parent exists and is a page or a section (true for no targets).
bool cmd_targets_under_page_or_section(const Document& doc, std::span<const NodeId> targets);
// The first target that exists and is a section.
std::optional<NodeId> cmd_first_section_target(const Document& doc, std::span<const NodeId> targets);
// The first palette colour whose six-digit hex no category's colour shares (alpha ignored).
std::optional<Color> cmd_first_unused_category_color(std::span<const Color> palette,
                                                     std::span<const AnnotationCategory> categories);
std::vector<AnnotationCategory> engine_annotation_categories_clone(const std::vector<AnnotationCategory>& list);
std::vector<Action> engine_actions_clone(const std::vector<Action>& list);

}  // namespace zelto
