// The tiles' thumbnails: sources followed per file and library, eight new renders a frame, 600 kept.
#include <algorithm>
#include <set>

#include "zelto/ui/panels/assets/assets.hpp"

namespace zelto::shell {

namespace {

constexpr double kLocalRefreshSeconds = 0.4;

}  // namespace

// Run this before asset_thumbs_render, which draws from the sources stored here. Returns the
// seconds after which to repaint if local changes were put off, otherwise nothing.
std::optional<double> asset_thumbs_refresh_sources(AssetThumbs& thumbs, const std::vector<ThumbSource>& sources,
                                                   double now) {
    std::optional<double> repaint;
    for (const ThumbSource& s : sources) {
        if (!s.document) continue;
        auto it = thumbs.sources.find(s.library);
        if (it == thumbs.sources.end()) {
            thumbs.sources.emplace(s.library, s.document);
            continue;
        }
        if (it->second == s.document) continue;
        // A new library document drops all of that library's thumbnails, without comparing
        // subtrees.
        if (s.library) {
            std::erase_if(thumbs.thumbnails, [&](const auto& e) { return e.first.library == s.library; });
            it->second = s.document;
            continue;
        }
        // This file: edits come often, so its thumbnails are looked at no more than every 0.4 s.
        if (now - thumbs.last_local_refresh < kLocalRefreshSeconds) {
            // The stored source stays at the old document, so the next pass compares across all
            // edits made meanwhile. After a refresh at 10.0, a call at 10.2 waits and one at 10.5
            // compares.
            repaint = kLocalRefreshSeconds;
            continue;
        }
        thumbs.last_local_refresh = now;
        // Refers into the stored source, which must therefore be replaced only after the erase.
        const Document& before = *it->second;
        std::erase_if(thumbs.thumbnails, [&](const auto& e) {
            return !e.first.library && !asset_subtree_unchanged(before, *s.document, e.first.node);
        });
        it->second = s.document;
    }
    return repaint;
}

// Returns true when the frame's limit stopped it with a drawable request still waiting, so the
// caller knows to call again.
bool asset_thumbs_render(AssetThumbs& thumbs, const std::vector<AssetThumbKey>& requests, const ThumbRender& render) {
    std::size_t made = 0;
    bool left = false;
    for (const AssetThumbKey& key : requests) {
        if (thumbs.thumbnails.contains(key)) continue;
        auto src = thumbs.sources.find(key.library);
        if (src == thumbs.sources.end() || !src->second) continue;
        if (made == kAssetThumbsPerFrame) {
            left = true;
            break;
        }
        ++made;
        // An empty result is stored too, so a failed render is not retried every frame; it goes
        // when a refresh or the trimming erases it.
        thumbs.thumbnails.insert_or_assign(key, render ? render(*src->second, key.node) : std::nullopt);
    }
    // Trimming goes in container order, not by age, and spares the current requests. With 605 held
    // and 600 allowed it erases up to 5; if too few are unrequested, the total stays above the
    // limit.
    if (thumbs.thumbnails.size() > kAssetThumbsKept) {
        const std::set<AssetThumbKey> wanted(requests.begin(), requests.end());
        std::size_t excess = thumbs.thumbnails.size() - kAssetThumbsKept;
        for (auto it = thumbs.thumbnails.begin(); it != thumbs.thumbnails.end() && excess > 0;) {
            if (wanted.contains(it->first)) {
                ++it;
                continue;
            }
            it = thumbs.thumbnails.erase(it);
            --excess;
        }
    }
    return left;
}

}  // namespace zelto::shell
