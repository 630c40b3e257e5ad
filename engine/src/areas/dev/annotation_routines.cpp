/*
 * Gathers the category ids used by annotations over the whole document and writes the category
 * list as JSON with a count for each. The caller sits between the two: it tallies the ids into the
 * map that the second function reads.
 */
#include "areas/dev/annotation_routines.hpp"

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

std::vector<std::string> engine_annotation_category_ids(const Document& doc) {
    std::vector<std::string> out;
    for (auto [id, rec] : doc.nodes) {
        if (!rec) continue;
        for (const Annotation& a : rec->annotations())
            if (a.category) out.push_back(*a.category);
    }
    return out;
}

Json engine_annotation_categories_json(const std::vector<AnnotationCategory>& categories,
                                       const std::map<std::string, std::uint64_t>& counts) {
    Json out = Json::array();
    for (const AnnotationCategory& c : categories) {
        Json o = Json::object();
        o["id"] = c.id;
        o["name"] = c.name;
        o["color"] = doc_color_hex(c.color);
        // Looked up with find since the map is const and a category nobody uses has no entry; it
        // is reported as 0.
        auto it = counts.find(c.id);
        o["count"] = Json(it == counts.end() ? std::uint64_t{0} : it->second);
        out.push_back(std::move(o));
    }
    return out;
}

}  // namespace zelto
