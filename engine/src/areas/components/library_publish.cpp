// Which components, styles and variable collections a publishing command's `include` or
// `exclude` list names.
#include <algorithm>

#include <fmt/format.h>

#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/args.hpp"
#include "areas/components/library_routines.hpp"

namespace zelto {

namespace {

// Being in the candidate list, not merely existing in the document, decides whether an id may be
// named.
bool is_candidate(const std::vector<NodeId>& list, NodeId id) { return std::ranges::find(list, id) != list.end(); }
bool is_candidate(const std::vector<std::string>& list, std::string_view id) {
    return std::ranges::find(list, id) != list.end();
}

// A text element: an id first (style, collection, then component), else every candidate so named.
bool take_text(std::string_view text, const LibPublishCandidates& c, const Document& doc, LibPublishSelection& out) {
    // An id match returns at once, so text that is the id of one style and the name of another
    // takes only the first.
    if (is_candidate(c.styles, text)) {
        out.styles.emplace_back(text);
        return true;
    }
    if (is_candidate(c.collections, text)) {
        out.collections.emplace_back(text);
        return true;
    }
    // Text that parses as a node id counts only when that id is a candidate. Otherwise it goes on
    // to the name search, so a component whose name looks like an id can still be found.
    if (auto id = doc_parse_node_id(text); id && is_candidate(c.components, *id)) {
        out.components.push_back(*id);
        return true;
    }
    // Names need not be unique: a component and a style both named "Primary" are both taken.
    bool took = false;
    for (NodeId id : c.components)
        if (const Node* n = doc_node(doc, id); n && n->name == text) {
            out.components.push_back(id);
            took = true;
        }
    // The id check takes the lookup's result only when it is the record with this very id. The
    // collections below are checked the same way.
    for (const std::string& id : c.styles)
        if (const Style* s = doc_style_find(*doc.styles, id); s && s->id == id && s->name == text) {
            out.styles.push_back(id);
            took = true;
        }
    for (const std::string& id : c.collections)
        if (const Collection* col = doc_collection_find(doc.variables->collections, id);
            col && col->id == id && col->name == text) {
            out.collections.push_back(id);
            took = true;
        }
    return took;
}

}  // namespace

// Elements are resolved one by one, and the first that names nothing fails the call and drops what
// was selected so far. An empty array gives the same empty selection as a missing key, so a caller
// can't tell the two apart from the result.
std::expected<LibPublishSelection, CmdError> lib_publish_selection(const Json& args, std::string_view cmd,
                                                                   std::string_view key,
                                                                   const LibPublishCandidates& candidates,
                                                                   const Document& doc) {
    LibPublishSelection out;
    const Json* list = cmd_arg_value_opt(args, key);
    if (!list) return out;
    if (!list->is_array())
        return std::unexpected(cmd_error_owned(
            cmd, fmt::format("`{}` must be an array of component ids and style or variable collection ids or names", key)));
    for (const Json& el : *list) {
        bool took = false;
        if (el.is_string()) {
            // Outer whitespace doesn't count, but case does: " Card " finds "Card" and "card" does
            // not.
            took = take_text(ascii_trim(el.get_ref<const std::string&>()), candidates, doc, out);
        } else if (el.is_number_unsigned() || (el.is_number_integer() && el.get<std::int64_t>() >= 0)) {
            // A number can only be a component id. Signed integers from zero up are let in beside
            // unsigned ones, as a JSON value may store 12 either way; -1 and 1.5 reach the error
            // below.
            const auto id = el.get<std::uint64_t>();
            if (is_candidate(candidates.components, id)) {
                out.components.push_back(id);
                took = true;
            }
        }
        // Elements of another kind, such as true or an object, also arrive here with nothing
        // taken.
        if (!took)
            return std::unexpected(cmd_error_owned(
                cmd, fmt::format("{} is not a local component, component set, style or variable collection of this file",
                                 json_write(el))));
    }
    return out;
}

}  // namespace zelto
