#pragma once
// Uploading a document to a collaboration server as a new file: the changes that build it whole,
// sent with the server's key or for a new owner, and where the file now is.
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zelto/collab_net/manage/manage_connection.hpp"
#include "zelto/collab_net/net_event.hpp"
#include "zelto/document/document_fwd.hpp"

namespace zelto {

// Only passed through here: a pointer to what was sent.
struct CollabDoc;

struct UploadResult {
    PublishedFile file;
    // Where the app joins the new file: the server, the file's id and the edit link's token.
    ServerAddress join_server;
    std::string join_file;
    std::string join_token;
    // The server's terms when it kept the file without its key.
    std::optional<manage::HostInfo> host;
    // What was sent, as the store the server builds from it, and the file's version the answer named.
    std::shared_ptr<const CollabDoc> sent;
    std::uint64_t seq = 0;
};

// The document's bytes as the app saves it, or why they can't be made.
using SavedFormWriter = std::function<std::expected<std::vector<std::uint8_t>, std::string>(const Document&)>;

// With `saved`, the file goes in its saved form, and as changes to a server too old to read that (or
// when the bytes can't be made).
[[nodiscard]] std::expected<UploadResult, NetError> manage_upload(const ManageTarget& t,
                                                                     const std::optional<std::string>& key,
                                                                     const std::string& name, const Document& document,
                                                                     const SavedFormWriter& saved = {});

// A refusal of a request the server couldn't read (an older server, a hub): one it would take in an older form.
[[nodiscard]] bool manage_request_unread(const NetError& e);

}  // namespace zelto
