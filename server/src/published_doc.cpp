#include "zelto/server/published_doc.hpp"

#include <atomic>
#include <optional>
#include <thread>

namespace zelto::server {

struct PublishedDoc::Making {
    std::optional<CollabDoc> doc;
    std::atomic<bool> made{false};
    // Last: it ends (joined) before the document it writes.
    std::jthread thread;
};

PublishedDoc::PublishedDoc(CollabDoc doc) : making_(std::make_unique<Making>()) {
    making_->doc = std::move(doc);
    making_->made = true;
}

PublishedDoc PublishedDoc::making(Document doc, std::function<void()> first) {
    PublishedDoc out;
    out.making_ = std::make_unique<Making>();
    Making* m = out.making_.get();
    m->thread = std::jthread([m, doc = std::move(doc), first = std::move(first)]() mutable {
        if (first) first();
        m->doc = collab_doc_from_document(std::move(doc));
        m->made.store(true, std::memory_order_release);
    });
    return out;
}

PublishedDoc::PublishedDoc(PublishedDoc&&) noexcept = default;
PublishedDoc& PublishedDoc::operator=(PublishedDoc&&) noexcept = default;
PublishedDoc::~PublishedDoc() = default;

CollabDoc PublishedDoc::take() {
    if (making_->thread.joinable()) making_->thread.join();
    return std::move(*making_->doc);
}

bool PublishedDoc::ready() const { return making_->made.load(std::memory_order_acquire); }

}  // namespace zelto::server
