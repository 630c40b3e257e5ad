#include "published_docs.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

#include "zelto/base/spawn_owned.hpp"

namespace zelto::server {

struct PublishedDoc::Making {
    // What it is made from, until the making takes it.
    std::optional<Document> source;
    std::optional<CollabDoc> doc;
    // Why the making failed, when it did (the thread that failed set it).
    std::optional<std::string> failed;
    std::atomic<bool> made{false};
    // Last: it ends (joined) before the document it writes.
    std::thread thread;
    ~Making() {
        if (thread.joinable()) thread.join();
    }
};

PublishedDoc::PublishedDoc(CollabDoc doc) : making_(std::make_unique<Making>()) {
    making_->doc = std::move(doc);
    making_->made = true;
}

PublishedDoc PublishedDoc::making(Document doc, std::function<void()> first) {
    PublishedDoc out;
    out.making_ = std::make_unique<Making>();
    Making* m = out.making_.get();
    m->source = std::move(doc);
    // The document stays with the making, not the body, which the thread's start copies.
    auto make = [m, first = std::move(first)]() {
        if (first) first();
        m->doc = collab_doc_from_document(std::move(*m->source));
        m->source.reset();
        m->made.store(true, std::memory_order_release);
    };
    // A making that fails (memory run out) is told to whoever takes the document, not the end of the process.
    auto thread = spawn_owned("publish-make", make, [m](const ThreadFailure& why) {
        m->failed = fmt::format("{}: {}", why.kind, why.what);
        m->made.store(true, std::memory_order_release);
    });
    if (thread)
        m->thread = std::move(*thread);
    else
        make();  // no thread to be had: made here
    return out;
}

PublishedDoc::PublishedDoc(PublishedDoc&&) noexcept = default;
PublishedDoc& PublishedDoc::operator=(PublishedDoc&&) noexcept = default;
PublishedDoc::~PublishedDoc() = default;

std::expected<CollabDoc, std::string> PublishedDoc::take() {
    if (making_->thread.joinable()) making_->thread.join();
    if (making_->failed) return std::unexpected(*making_->failed);
    return std::move(*making_->doc);
}

bool PublishedDoc::ready() const { return making_->made.load(std::memory_order_acquire); }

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
