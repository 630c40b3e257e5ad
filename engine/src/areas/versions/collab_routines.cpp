/*
 * Turns the share links of published files into JSON for a reply, and tells whether a live session
 * is connected to a given file on a given server.
 */
#include "areas/versions/collab_routines.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <system_error>
#include <variant>

#include "zelto/base/json.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/routines/comment_frame.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto {

std::vector<Json> collab_share_entries_json(const std::vector<LinkInfo>& links) {
    std::vector<Json> out;
    out.reserve(links.size());
    for (const LinkInfo& l : links) {
        Json o = Json::object();
        o["id"] = l.id;
        o["access"] = l.access == LinkAccess::view ? "view" : "edit";
        o["label"] = l.label;
        o["created"] = Json(l.created);
        out.push_back(std::move(o));
    }
    return out;
}

bool live_session_matches(std::string_view file, std::string_view server, const LiveSession& session) {
    // A session without an endpoint matches no file. The pair holds the server first and the file
    // second, the reverse of this function's parameters, so swapping them would still compile.
    auto endpoint = live_session_endpoint(session);
    return endpoint && endpoint->second == file && live_same_server(endpoint->first, server);
}

}  // namespace zelto
