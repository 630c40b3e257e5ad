#pragma once
// What changed in a layer tree since a reference state: the result of `dev.compare` and the
// per-layer records that the branch review lists too. Written only.
#include <cstdint>
#include <string>
#include <vector>

#include "zelto/codec/enum_codec.hpp"
#include "zelto/codec/result_record.hpp"
#include "zelto/document/node_id.hpp"

namespace zelto {

enum class ChangeKind : std::uint8_t { added, removed, changed };
ZELTO_CODEC_ENUM_NAMES(ChangeKind, "added", "removed", "changed");

struct PropertyChange {
    std::string section;   // "Fills", "Layer", ...
    std::string property;  // "stroke weight", "visibility", ...
    std::string before;
    std::string after;
    std::string text;  // the change told in one line
};

struct LayerChange {
    NodeId id = 0;
    std::string name;
    std::string type;  // "TEXT", "COMPONENT_SET", ...
    ChangeKind change = ChangeKind::changed;
    std::uint64_t depth = 0;
    std::uint64_t layers = 1;  // subtree size of an added or removed layer
    std::vector<PropertyChange> properties;  // left out when empty
};

inline constexpr std::size_t kCompareMaxChanges = 2000;

struct CompareResult {
    NodeId id = 0;
    std::string name;
    bool changed = false;
    bool snapshot = false;
    std::vector<LayerChange> changes;
    std::uint64_t added = 0;
    std::uint64_t removed = 0;
    std::uint64_t modified = 0;
    bool truncated = false;
};

ZELTO_CODEC_WRITE_ONLY(PropertyChange);
ZELTO_CODEC_WRITE_ONLY(LayerChange);
ZELTO_CODEC_WRITE_ONLY(CompareResult);

Json json_ser_property_change_e(const PropertyChange& p);
Json json_ser_layer_change_e(const LayerChange& c);
Json json_ser_layer_changes_e(const std::vector<LayerChange>& list);
// All nine keys always present.
Json json_ser_compare_result_e(const CompareResult& r);

// Keeps the first 2000 changes, marks the rest as cut and counts the kept ones by kind.
CompareResult compare_result_of(NodeId id, std::string name, bool changed, bool snapshot,
                                std::vector<LayerChange> changes);

}  // namespace zelto
