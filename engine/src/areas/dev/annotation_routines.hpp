/*
 * Declares two helpers for annotation categories: one gathers the category ids used on a
 * document's layers, the other turns a category list and its counts into JSON.
 */
#pragma once
// Annotation category counts.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/curves/boolean.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/comment.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/width_profile.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/execute.hpp"
#include "zelto/text/font_face.hpp"

namespace zelto {

// Category ids of every annotation of every layer, in node order.
std::vector<std::string> engine_annotation_category_ids(const Document& doc);

// Needs no document: the counts come in ready made, keyed by strings like the ids returned above.
Json engine_annotation_categories_json(const std::vector<AnnotationCategory>& categories,
                                       const std::map<std::string, std::uint64_t>& counts);

}  // namespace zelto
