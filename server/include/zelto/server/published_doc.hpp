#pragma once
// A just-published file's store document for the session its publisher opens right after. Its
// positions can be made on a thread of its own while the publish is stored and answered and the
// publisher comes back to join: the session then waits only for what is left of them.
#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "zelto/collab/collab_doc.hpp"

namespace zelto::server {

class PublishedDoc {
public:
    // One made already.
    PublishedDoc(CollabDoc doc);
    // The store document of `doc` (checked), begun on a thread that `take` or the end joins; `first`
    // runs on that thread before (a test holds the making there).
    [[nodiscard]] static PublishedDoc making(Document doc, std::function<void()> first = {});
    PublishedDoc(PublishedDoc&&) noexcept;
    PublishedDoc& operator=(PublishedDoc&&) noexcept;
    ~PublishedDoc();

    // The document, once made; handed over once. Why not, when its making failed.
    [[nodiscard]] std::expected<CollabDoc, std::string> take();
    // Made already, or being made (a test's look).
    [[nodiscard]] bool ready() const;

private:
    struct Making;
    PublishedDoc() = default;
    std::unique_ptr<Making> making_;
};

}  // namespace zelto::server
