#pragma once
// The blocking server request of the network facade: one management request of any kind, carried
// out on the calling thread by the link's blocking operation of that kind.
#include <chrono>
#include <expected>
#include <string>

#include "zelto/base/json.hpp"

namespace zelto {

enum class ServerRequestKind { plugin_directory, team_library, library_upload, links, owner };

struct ServerRequest {
    ServerRequestKind kind = ServerRequestKind::plugin_directory;
    std::string server;
    Json data;
};

// The answer's kind names the operation that produced it; failures travel inside it.
struct ServerAnswer {
    ServerRequestKind kind = ServerRequestKind::plugin_directory;
    std::expected<Json, std::string> result;
};

inline constexpr std::chrono::seconds kTeamLibraryTimeout{5};

// The blocking operations the network layer offers (one per request kind).
class BlockingServerLink {
public:
    virtual ~BlockingServerLink() = default;
    [[nodiscard]] virtual std::expected<Json, std::string> plugin_directory_request(const std::string& server, const Json& query) = 0;
    [[nodiscard]] virtual std::expected<Json, std::string> library_request(const std::string& server, const Json& query,
                                                             std::chrono::seconds timeout) = 0;
    [[nodiscard]] virtual std::expected<Json, std::string> publish_library(const std::string& server, const Json& package) = 0;
    [[nodiscard]] virtual std::expected<Json, std::string> link_request(const std::string& server, const Json& data) = 0;
    // The owner operation answers with its own kinds, its failure (bad address included) among them.
    virtual ServerAnswer manage_own_file(const std::string& server, const Json& data) = 0;
};

// Blocks until the operation has finished; adds no failure of its own.
ServerAnswer server_request_blocking(BlockingServerLink& link, ServerRequest request);

}  // namespace zelto
