#pragma once
// Publishing the open document as a new file on a collaboration server: the upload, the share links
// when asked, and then the same thread staying on as the app's live session of that file.
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "zelto/collab_net/guest/guest_records.hpp"
#include "zelto/collab_net/manage/manage_upload.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

inline constexpr std::string_view kNoLinksMade = "the server didn't make the links";

struct PublishRequest {
    ServerAddress server;
    std::string name;
    std::optional<std::string> key;
    std::shared_ptr<const Document> document;
    // Empty: the document goes as changes.
    SavedFormWriter saved = {};
};

struct Publish {
    // The upload, and the configuration pointed at the new file with the edit link's token.
    // `tls` none: the process's own configuration.
    [[nodiscard]] static std::expected<std::pair<GuestConfig, UploadResult>, NetError> upload_and_prepare_join(
        const PublishRequest& request, GuestConfig config, const TlsConfig* tls = nullptr);
    // The body of the publish thread; it reports only through the configuration's inbox.
    static void run(GuestConfig config, PublishRequest request, bool share, const TlsConfig* tls = nullptr);
};

}  // namespace zelto
