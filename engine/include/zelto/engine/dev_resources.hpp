#pragma once
// What a layer shows of its developer resources, for the panels that list them: its own links with
// their index, then those it inherits.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

inline constexpr std::size_t kDevResourcesPerLayer = 32;

struct DevResourceEntry {
    std::optional<std::uint64_t> index;  // the layer's own resources
    std::optional<NodeId> from;          // resources shown from another layer
    std::string url;
    std::string name;
};

// Its own links with their index, then its main component's and that component's set's with `from`;
// inside an instance, its own links as coming from its source.
std::vector<DevResourceEntry> dev_resources_list(const Document& doc, NodeId id);

}  // namespace zelto
