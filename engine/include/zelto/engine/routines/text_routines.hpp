#pragma once
// Text layer routines of single handlers: decoration scaling, paragraph lists, variation axes and the default body.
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

void text_scale_decoration_look(TextStyle& style, double factor);

void text_set_list_style(TextData& text, std::uint64_t start, std::uint64_t end, ListKind kind);

void text_set_list_indent(TextData& text, std::uint64_t start, std::uint64_t end, double level);

// {axis tag: coordinate} of a named instance, pairing axes and coordinates up to the shorter list;
// a coordinate that is not finite is null.
Json text_variations_json(const std::vector<FontAxis>& axes, const std::vector<double>& coords);

// The body of a text layer created by type name: Inter Regular 12, empty, no runs or paragraphs.
TextData text_data_default();

}  // namespace zelto
