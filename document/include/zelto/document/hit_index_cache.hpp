#pragma once
// Bounds indexes of a root's children, kept for the few most recently used versions of a node map,
// so repeated hit tests of one document skip the layers whose bounds miss the point without reading
// them. Whoever hit-tests often (an engine) owns one and passes it to the hit tests; without one
// they walk every child.
#include <memory>

#include "zelto/base/cache.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

namespace detail {
struct HitIndex;
}

class HitIndexCache {
public:
    HitIndexCache();
    ~HitIndexCache();
    HitIndexCache(HitIndexCache&&) noexcept;
    HitIndexCache& operator=(HitIndexCache&&) noexcept;

    // The index of the root's children for this version of the document, built on first use.
    std::shared_ptr<const detail::HitIndex> index_for(const Document& doc, NodeId root);
    CacheStats stats() const;

private:
    struct Store;
    std::unique_ptr<Store> store_;
};

}  // namespace zelto
