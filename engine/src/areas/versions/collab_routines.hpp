#pragma once
// Share links of published files and matching live sessions.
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
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/execute.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/text/font_face.hpp"

namespace zelto {

// A share link of a published file as the collaboration server lists it.
enum class LinkAccess : std::uint8_t { edit, view };

struct LinkInfo {
    std::string id;
    std::string file;
    LinkAccess access = LinkAccess::edit;
    std::string label;
    std::uint64_t created = 0;  // the creation time as the server gave it
};

// {id, access ("edit" or "view"), label, created} per link, in the server's order.
std::vector<Json> collab_share_entries_json(const std::vector<LinkInfo>& links);

// The session's endpoint is that file on the same server (file keys compared byte for byte).
bool live_session_matches(std::string_view file, std::string_view server, const LiveSession& session);

}  // namespace zelto
