#pragma once
// Developer-mode results: layers marked for handoff, the inspect sections of a layer, the layers
// handed over as files, and the prototype part of a layer description (interactions, flows).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zelto/codec/enum_codec.hpp"
#include "zelto/codec/result_record.hpp"
#include "zelto/document/node.hpp"
#include "zelto/document/prototype.hpp"

namespace zelto {

struct HandoffItem {
    NodeId id = 0;
    std::string name;
    NodeId page = 0;
    DevStatus status = DevStatus::none;
};

// `color` and `token` are left out when absent.
struct InspectRow {
    std::string label;
    std::string value;
    std::optional<std::string> color;
    std::optional<std::string> token;
};

struct InspectSection {
    std::string title;  // "Fills", "Strokes", ...
    std::vector<InspectRow> rows;
};

enum class DevAssetKind : std::uint8_t { export_, icon, image };
ZELTO_CODEC_ENUM_NAMES(DevAssetKind, "export", "icon", "image");

struct DevAsset {
    NodeId id = 0;
    std::string name;
    DevAssetKind kind = DevAssetKind::export_;
    std::vector<std::string> exports;
};

ZELTO_CODEC_WRITE_ONLY(HandoffItem);
ZELTO_CODEC_WRITE_ONLY(InspectRow);
ZELTO_CODEC_WRITE_ONLY(InspectSection);
ZELTO_CODEC_WRITE_ONLY(DevAsset);

Json json_ser_handoff_item_e(const HandoffItem& i);
Json json_ser_inspect_row_e(const InspectRow& r);
Json json_ser_inspect_section_e(const InspectSection& s);
Json json_ser_dev_asset_e(const DevAsset& a);
// {name, start, description}.
Json json_ser_flow_e(const Flow& f);
Json json_ser_flows_e(const std::vector<Flow>& flows);

// The results of `inspect.readyForDev`, `inspect.properties` and `inspect.assets`.
Json json_dev_handoff_items(const std::vector<HandoffItem>& items);    // {items: [...]}
Json json_dev_inspect_sections(const std::vector<InspectSection>& s);  // {sections: [...]}
Json json_dev_assets(const std::vector<DevAsset>& assets);             // {assets: [...]}

// Adds `interactions` to a layer description when the layer has any, and `flows` when it is a page
// with any; each key stays out when its list is empty.
void dev_describe_prototype(Json& description, const Node& layer);

}  // namespace zelto
