// Files just published, kept as their publish checked them for the session their publisher opens
// right after, so that session needn't read the snapshot again. Few and briefly: a file nobody opens
// must not hold its document for long.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "zelto/server/published_doc.hpp"

namespace zelto::server {

class PublishedDocs {
public:
    using Clock = std::chrono::steady_clock;
    // Documents let go: freeing a large one takes a while, so the caller picks the thread.
    using Gone = std::vector<PublishedDoc>;

    PublishedDocs(std::size_t newest, Clock::duration keep_for) : newest_(newest), keep_for_(keep_for) {}

    // `doc` kept for `id` (replacing one kept before); what is past its time or beyond the newest goes.
    [[nodiscard]] Gone keep(const std::string& id, PublishedDoc doc, Clock::time_point now);
    // The document kept for `id`, handed over once.
    std::optional<PublishedDoc> take(const std::string& id);
    // What is past its time goes, and `id`'s document when one is named (a removed file).
    [[nodiscard]] Gone drop(const std::optional<std::string>& id, Clock::time_point now);
    std::size_t size() const;

private:
    struct Kept {
        Clock::time_point at;
        PublishedDoc doc;
    };
    const std::size_t newest_;
    const Clock::duration keep_for_;
    mutable std::mutex mutex_;
    std::map<std::string, Kept> kept_;

    Gone drop_locked(const std::optional<std::string>& id, Clock::time_point now);
};

}  // namespace zelto::server
