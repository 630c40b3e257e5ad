#pragma once
// Changes of a collaborative batch and the presence of the people in a live session, as JSON
// values (written only; inside a session they travel in the binary wire form).
#include <array>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "zelto/codec/compact_json.hpp"
#include "zelto/codec/create_props.hpp"
#include "zelto/codec/enum_codec.hpp"
#include "zelto/codec/result_record.hpp"
#include "zelto/document/node_id.hpp"

namespace zelto {

// The key of one layer property in the collaborative store (44 keys, wire index = position).
enum class NodeProp : std::uint8_t {
    parent, position, name, kind, visible, locked, opacity, blend, transform, width, height, fills, strokes, stroke,
    effects, corners, constraints, layout, childLayout, clip, isMask, maskType, grids, guides, exports, interactions,
    overflow, scrollPosition, styles, bound, varModes, boolOp, constrainProportions, source, exposed, devStatus,
    devChanged, devNote, overrides, propRefs, pluginData, annotations, codeLinks, devResources,
};

// The key of one document-level value (15 keys).
enum class DocKey : std::uint8_t {
    name, currentPage, documentColors, colorProfile, imagePresets, annotationCategories, libraries, styles,
    styleOrder, comments, commentOrder, collections, collectionOrder, variables, variableOrder,
};

ZELTO_CODEC_ENUM_NAMES(NodeProp, "parent", "position", "name", "kind", "visible", "locked", "opacity", "blend",
                     "transform", "width", "height", "fills", "strokes", "stroke", "effects", "corners", "constraints",
                     "layout", "childLayout", "clip", "isMask", "maskType", "grids", "guides", "exports",
                     "interactions", "overflow", "scrollPosition", "styles", "bound", "varModes", "boolOp",
                     "constrainProportions", "source", "exposed", "devStatus", "devChanged", "devNote", "overrides",
                     "propRefs", "pluginData", "annotations", "codeLinks", "devResources");
ZELTO_CODEC_ENUM_NAMES(DocKey, "name", "currentPage", "documentColors", "colorProfile", "imagePresets",
                     "annotationCategories", "libraries", "styles", "styleOrder", "comments", "commentOrder",
                     "collections", "collectionOrder", "variables", "variableOrder");

// ---- keyed entries (a record that is not a layer), each with its identifier
struct EntryStyle {
    static constexpr std::string_view kName = "style";
    std::string id;
};
struct EntryComment {
    static constexpr std::string_view kName = "comment";
    std::uint64_t id = 0;
};
struct EntryCollection {
    static constexpr std::string_view kName = "collection";
    std::string id;
};
struct EntryVariable {
    static constexpr std::string_view kName = "variable";
    std::string id;
};
struct EntryDevSnapshot {
    static constexpr std::string_view kName = "devSnapshot";
    std::uint64_t id = 0;
};
struct EntryImage {
    static constexpr std::string_view kName = "image";
    std::string id;
};
using Entry = std::variant<EntryStyle, EntryComment, EntryCollection, EntryVariable, EntryDevSnapshot, EntryImage>;

// ---- changes
struct ChangeCreate {
    static constexpr std::string_view kName = "create";
    NodeId id = 0;
    CompactJson kind;
    std::optional<NodeId> parent;
    std::string position;  // ordering key among the siblings
    CreateProps props;
};
struct ChangeSet {
    static constexpr std::string_view kName = "set";
    NodeId id = 0;
    NodeProp prop = NodeProp::parent;
    CompactJson value;
};
struct ChangeDelete {
    static constexpr std::string_view kName = "delete";
    NodeId id = 0;
};
struct ChangeSetDoc {
    static constexpr std::string_view kName = "setDoc";
    DocKey prop = DocKey::name;
    CompactJson value;
};
struct ChangePut {
    static constexpr std::string_view kName = "put";
    Entry entry;
    CompactJson value;
};
struct ChangeRemove {
    static constexpr std::string_view kName = "remove";
    Entry entry;
};
using ChangeOp = std::variant<ChangeCreate, ChangeSet, ChangeDelete, ChangeSetDoc, ChangePut, ChangeRemove>;
// Lists of changes grow by moving them, never by copying their values.
static_assert(std::is_nothrow_move_constructible_v<ChangeOp>);

// ---- presence
struct PresenceCursor {
    NodeId page = 0;
    double x = 0;
    double y = 0;
};
struct PresenceViewport {
    NodeId page = 0;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};
struct EditingText {
    NodeId node = 0;
    std::uint64_t caret = 0;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> selection;
};
// The most layers a presence's selection names: a sender sends no more, a hub passes on no more.
inline constexpr std::size_t kPresenceMaxSelection = 10'000;
struct PeerPresence {
    std::optional<PresenceCursor> cursor;
    std::optional<std::vector<NodeId>> selection;
    std::optional<PresenceViewport> viewport;
    std::optional<EditingText> editing_text;
};

// ---- writers (they do not fail)
// {"delete": {"id": 42}}: one key, the variant's name, holding the object of its fields.
Json json_ser_change_op_e(const ChangeOp& c);
Json json_ser_change_ops_e(const std::vector<ChangeOp>& list);
Json json_ser_node_prop_e(NodeProp p);
Json json_ser_doc_key_e(DocKey k);
// {"comment": 300}, {"style": "S:1"}.
Json json_ser_entry_e(const Entry& e);
Json json_ser_editing_text_e(const EditingText& t);
// All four keys always present, null when absent; arrays keep their length when a number is null.
Json json_ser_peer_presence_e(const PeerPresence& p);

// The JSON name of a variant or key, as the labels of the branch review use them.
std::string_view change_node_prop_name(NodeProp p);
std::string_view change_doc_key_name(DocKey k);

}  // namespace zelto
