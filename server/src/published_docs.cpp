#include "published_docs.hpp"

#include <algorithm>

namespace zelto::server {

PublishedDocs::Gone PublishedDocs::keep(const std::string& id, PublishedDoc doc, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    Gone gone;
    if (auto it = kept_.find(id); it != kept_.end()) {
        gone.push_back(std::move(it->second.doc));
        kept_.erase(it);
    }
    kept_.emplace(id, Kept{now, std::move(doc)});
    for (auto& g : drop_locked(std::nullopt, now)) gone.push_back(std::move(g));
    return gone;
}

std::optional<PublishedDoc> PublishedDocs::take(const std::string& id) {
    std::lock_guard lock(mutex_);
    auto it = kept_.find(id);
    if (it == kept_.end()) return std::nullopt;
    std::optional<PublishedDoc> doc(std::move(it->second.doc));
    kept_.erase(it);
    return doc;
}

PublishedDocs::Gone PublishedDocs::drop(const std::optional<std::string>& id, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    return drop_locked(id, now);
}

std::size_t PublishedDocs::size() const {
    std::lock_guard lock(mutex_);
    return kept_.size();
}

PublishedDocs::Gone PublishedDocs::drop_locked(const std::optional<std::string>& id, Clock::time_point now) {
    Gone gone;
    for (auto it = kept_.begin(); it != kept_.end();) {
        if (it->first == id || now - it->second.at >= keep_for_) {
            gone.push_back(std::move(it->second.doc));
            it = kept_.erase(it);
        } else {
            ++it;
        }
    }
    while (kept_.size() > newest_) {
        auto oldest = std::min_element(kept_.begin(), kept_.end(), [](const auto& a, const auto& b) { return a.second.at < b.second.at; });
        gone.push_back(std::move(oldest->second.doc));
        kept_.erase(oldest);
    }
    return gone;
}

}  // namespace zelto::server
