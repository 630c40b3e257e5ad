#pragma once
// The boxes of one container's visible, unlocked children, which a marquee drag reads on every move,
// kept for one version of the document. Each engine holds its own, so no engine keeps another's
// document alive.
#include <cstdint>
#include <memory>
#include <vector>

#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

// In child order; the node map is held so its tree can't be freed and another version take its address.
struct MarqueeBoxes {
    NodeMap nodes;
    NodeId parent = 0;
    std::vector<Rect> boxes;
    std::vector<NodeId> ids;
    std::vector<std::uint8_t> enclose;  // a container: counts only when the marquee holds it whole
};

class MarqueeBoxCache {
public:
    MarqueeBoxCache();
    ~MarqueeBoxCache();
    MarqueeBoxCache(MarqueeBoxCache&&) noexcept;
    MarqueeBoxCache& operator=(MarqueeBoxCache&&) noexcept;

    // The boxes for this version of the document and this container, built on first use; the entry is
    // replaced as soon as another version or container is asked for.
    std::shared_ptr<const MarqueeBoxes> boxes_for(const Document& doc, NodeId parent) const;

private:
    struct Store;
    std::unique_ptr<Store> store_;
};

}  // namespace zelto
