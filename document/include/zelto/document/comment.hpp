#pragma once
// Comment threads and developer snapshots.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/document/node_id.hpp"
#include "zelto/document/shared.hpp"

namespace zelto {

struct Node;

struct Reaction {
    std::string emoji;
    std::vector<std::string> users;

    friend bool operator==(const Reaction&, const Reaction&) = default;
};

struct Message {
    std::string author;
    std::string text;
    std::uint64_t created = 0;  // seconds since 1970-01-01 00:00 UTC
    std::uint64_t edited = 0;   // 0: never edited
    std::vector<Reaction> reactions;
    // The fingerprint of the key its author proved in a live session; empty: the name alone says who.
    std::string author_key{};

    friend bool operator==(const Message&, const Message&) = default;
};

struct Comment {
    std::uint64_t id = 0;
    NodeId page = 0;
    double x = 0;
    double y = 0;
    std::optional<NodeId> anchor;
    Message message;
    bool resolved = false;
    std::vector<Message> replies;
    std::optional<std::vector<std::string>> read_by;  // none: read by everyone

    friend bool operator==(const Comment&, const Comment&) = default;
};

// Records of a layer's subtree as they were when it was marked ready for development; the first is the root.
// The records are shared with the document version they were taken from.
struct DevSnapshot {
    std::vector<Shared<Node>> nodes;

    // Records compare by value (shared records are equal without looking inside).
    friend bool operator==(const DevSnapshot& a, const DevSnapshot& b);
};

std::vector<std::string_view> doc_comment_participants(const Comment& c);
void doc_comment_mark_read_only_by(Comment& c, std::string_view name);
bool doc_comment_set_read(Comment& c, std::string_view name, bool read);
bool doc_message_has_reaction(const Message& m, std::string_view emoji, std::string_view name);
bool doc_message_react(Message& m, std::string_view emoji, std::string_view name, std::optional<bool> on);
// Byte ranges [start, end) of the mentions in a UTF-8 text.
std::vector<std::pair<std::size_t, std::size_t>> doc_comment_mentions(std::string_view text,
                                                                       const std::vector<std::string>& names);
bool doc_message_involves(const Message& m, std::string_view name);

}  // namespace zelto
