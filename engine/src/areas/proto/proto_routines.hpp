#pragma once
// Prototype routines: variable mode collections of actions, flow names and comment text search.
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

// Collections named by setVariableMode actions, entering conditional blocks down to 15 levels.
std::vector<std::string> proto_set_mode_collections(const Document& doc);

// The name when it is not blank; otherwise none.
std::optional<std::string> proto_flow_name_filter(std::optional<std::string> name);

// The frame a thread belongs to, as the comment code finds it.
using CommentFrameOf = std::function<std::optional<NodeId>(const Document&, const Comment&)>;

// `search` is already trimmed and lower-cased.
bool proto_comment_matches_text(const Comment& thread, std::string_view search, const Document& doc,
                                const CommentFrameOf& frame_of);

// The same with the thread's frame as `proto_comment_frame` finds it.
bool proto_comment_matches_text(const Comment& thread, std::string_view search, const Document& doc);

}  // namespace zelto
