#pragma once
// Dev mode's share of a window's interface state: the ready-for-dev filter and the lists and code the
// Inspect tab keeps between frames, each with the key it was made for.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "zelto/codec/dev_result_codec.hpp"
#include "zelto/document/node.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/ui/host/texture.hpp"
#include "zelto/ui/state/window_records.hpp"

namespace zelto::shell {

// What a cached view was made from: the document's tab, its change counter and the view's own input.
struct DevViewKey {
    std::uint64_t tab = 0;
    std::uint64_t changes = 0;
    std::uint64_t input = 0;
    friend bool operator==(const DevViewKey&, const DevViewKey&) = default;
};

struct ReadyListCache {
    DevViewKey key;
    std::vector<HandoffItem> items;
};

// The primary layer's property sections in one colour format.
struct InspectSectionsCache {
    DevViewKey key;
    NodeId layer = 0;
    std::vector<InspectSection> sections;
};

// The current page's annotated layers (the key's input is the page), and the property sections of
// those whose cards show pinned values, filled as cards need them.
struct AnnotatedLayersCache {
    DevViewKey key;
    std::vector<NodeId> layers;
    std::unordered_map<NodeId, std::vector<InspectSection>> sections;
    // Notes wrapped into card lines, by their text, as measured with a reference width of `probe`:
    // another font starts over.
    std::unordered_map<std::string, std::vector<std::string>> note_lines;
    float probe = 0;
};

struct LayerCodeCache {
    DevViewKey key;
    NodeId layer = 0;
    CodeLanguage language = CodeLanguage::css;
    std::string code;
};

// The ready-for-dev ids the focus bar steps through, in document order.
struct FocusReadyIds {
    DevViewKey key;
    std::vector<NodeId> ids;
};

// A component property as the playground offers it: a variant menu, a checkbox or a text field.
struct PlaygroundProperty {
    enum class Kind : std::uint8_t { variant, boolean, text };
    std::string name;
    Kind kind = Kind::text;
    std::string text;  // the current value of a variant or text property
    bool on = false;   // the current value of a boolean property
    std::vector<std::string> options;
};
using PlaygroundValue = std::variant<std::string, bool>;

// What the playground last made, under the key it was made for; without a preview, properties and
// code when it could not be made (kept too, so a failing playground is not made again every frame).
struct PlaygroundCache {
    std::string values;  // the tried values as JSON text
    DevViewKey key;      // tab, change counter, code language
    NodeId node = 0;
    bool made = false;
    std::shared_ptr<UiTexture> preview;
    float preview_w = 0, preview_h = 0;
    std::vector<PlaygroundProperty> properties;
    std::string code;
};

struct DevUi {
    std::optional<CompareWindow> dev_compare;  // the compare changes window while open
    std::uint8_t ready_filter = 0;  // 0 ready for dev, 1 completed, 2 any status
    std::optional<ReadyListCache> ready_list_cache;
    std::optional<InspectSectionsCache> sections_cache;
    std::optional<AnnotatedLayersCache> annotated_layers_cache;
    std::optional<LayerCodeCache> layer_code_cache;
    std::optional<FocusReadyIds> focus_ready_ids;
    std::string annotation_filter = "all";  // "all", "none" or a category id
    // The component playground: the layer whose tried values are held, the values, the last result.
    std::optional<NodeId> playground_node;
    std::map<std::string, PlaygroundValue> playground_values;
    std::optional<PlaygroundCache> playground;
};

}  // namespace zelto::shell
