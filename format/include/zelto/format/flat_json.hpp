#pragma once
// A JSON value tree held in two stores, one of nodes and one of texts, so a tree of a million values
// is built without a million allocations and freed in a few. Numbers follow the value model: a whole
// number is unsigned unless negative, and a float stays a float (1 differs from 1.0). Objects keep
// their members in the order they were first set; the conversion to `Json` orders them by key bytes.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"

namespace zelto {

enum class FlatKind : std::uint8_t { null, boolean, integer, unsigned_integer, floating, string, array, object };

// The index of a node in its tree.
using FlatRef = std::uint32_t;
inline constexpr FlatRef kFlatNone = 0xFFFF'FFFFu;

// A key's hash from its length and three of its bytes, which tell the camel-case names of a file's
// keys apart well enough.
inline std::uint64_t flat_key_hash(std::string_view key) noexcept {
    if (key.empty()) return 0;
    const auto at = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(key[i])); };
    const std::uint64_t h = (key.size() * 0x9E37u) ^ (at(0) * 31u) ^ (at(key.size() / 2) * 131u) ^ (at(key.size() - 1) * 7919u);
    return h * 0x9E3779B97F4A7C15ull;
}

// The bit of an object's key filter that a key's hash sets.
inline std::uint32_t flat_key_bit(std::uint64_t hash) noexcept { return std::uint32_t{1} << (hash >> 59); }

// One value, in 32 bytes. A container links its members: the first and last here, each member its
// next sibling; a member's key sits on the member itself. An object also holds one bit per member
// key's hash: a reader asks for many keys a layer doesn't have, and most of those are answered
// without a walk. A key's length is held in 16 bits: a longer key is copied into the tree with its
// length just before its bytes.
struct FlatNode {
    static constexpr std::uint16_t kLongKey = 0xFFFF;
    const char* key_chars = nullptr;
    union {
        std::int64_t integer;
        std::uint64_t unsigned_integer;
        double floating;
        const char* text;
        bool boolean;
        struct {
            FlatRef first;
            std::uint32_t key_bits;
        } links;
    };
    std::uint32_t size = 0;  // text length or member count
    FlatRef last = kFlatNone;
    FlatRef next = kFlatNone;
    std::uint16_t key_size = 0;  // kLongKey: the length lies before the bytes
    FlatKind kind = FlatKind::null;
    bool attached = false;

    FlatNode() : unsigned_integer(0) {}
    std::string_view string() const { return {text, size}; }
    std::string_view key() const noexcept {
        if (key_size != kLongKey) return {key_chars, key_size};
        std::size_t n = 0;
        std::memcpy(&n, key_chars - sizeof n, sizeof n);
        return {key_chars, n};
    }
};
static_assert(sizeof(FlatNode) == 32, "a REST tree holds millions of nodes");

class FlatJson {
public:
    FlatJson();
    ~FlatJson();
    FlatJson(FlatJson&&) noexcept;
    FlatJson& operator=(FlatJson&&) noexcept;
    FlatJson(const FlatJson&) = delete;
    FlatJson& operator=(const FlatJson&) = delete;

    // New values, not yet inside a container.
    FlatRef null();
    FlatRef boolean(bool v);
    // Signed whole numbers of 0 and above are kept unsigned.
    FlatRef integer(std::int64_t v);
    FlatRef unsigned_integer(std::uint64_t v);
    FlatRef floating(double v);
    // The text is copied into the tree's text store.
    FlatRef string(std::string_view v);
    FlatRef array();
    FlatRef object();

    // Appends an element. A value goes into one container once, and never into itself.
    void push(FlatRef array, FlatRef value);
    // Sets a member, replacing the value under an equal key in place; the key is copied.
    void set(FlatRef object, std::string_view key, FlatRef value);
    // The same with a key that outlives the tree (a constant name), viewed instead of copied.
    void set_constant(FlatRef object, std::string_view key, FlatRef value);
    // Appends a member whose key the caller knows is new, without looking for an equal one (an object
    // built from a map of distinct keys). The key is copied.
    void append(FlatRef object, std::string_view key, FlatRef value);
    // The same with a constant name as the key, viewed instead of copied.
    void append_constant(FlatRef object, std::string_view key, FlatRef value);
    // The placed member takes the unplaced value's content, keeping its key and place, as `set`
    // replaces an equal key's value; the value's node is spent.
    void assign(FlatRef member, FlatRef value);
    // Trees built apart and joined: another tree's nodes are taken in whole blocks after this tree's
    // last full one, so no node is copied. `join_start` is where a tree goes after `nodes` nodes;
    // `rebase` renumbers a tree's links as if its nodes began at `start` (a tree on another thread
    // may do so side by side); `join` takes a tree rebased to this one's `join_start(node_count())`,
    // its node r becoming r + start, and leaves it empty. The nodes skipped in between stay unplaced.
    static std::size_t join_start(std::size_t nodes) noexcept;
    // A whole number of 0 and above given another value (a place renumbered).
    void set_unsigned(FlatRef number, std::uint64_t v);
    void rebase(FlatRef start);
    void join(FlatJson&& other);
    // Empties the tree for the next one, keeping its first node and text blocks (a reader of many
    // small trees in turn allocates once).
    void clear();

    const FlatNode& node(FlatRef ref) const { return nodes_[ref]; }
    // The member under the key, or none. Inline up to the key filter: readers ask for constant names,
    // whose hash is then folded, and most of them are absent.
    FlatRef find(FlatRef object, std::string_view key) const noexcept {
        if (object >= nodes_.size() || nodes_[object].kind != FlatKind::object) return kFlatNone;
        const std::uint64_t hash = flat_key_hash(key);
        if ((nodes_[object].links.key_bits & flat_key_bit(hash)) == 0) return kFlatNone;
        return find_member(object, key, hash);
    }
    // Tables one object's members by key, for a reader about to ask it for many keys (a layer's fields,
    // most of them absent): its lookups then probe the table instead of walking the members. One
    // object at a time; any change to the tree drops the table. Not while other threads read the tree.
    void index_members(FlatRef object) const;
    // Tables of their own for readers on several threads at once, one a lane: while lanes are open
    // the tree is not changed, and a thread inside an IndexLane tables and probes in that lane only.
    void open_index_lanes(std::size_t lanes) const;
    void close_index_lanes() const;
    class IndexLane {
    public:
        IndexLane(const FlatJson& tree, std::size_t lane) noexcept;
        ~IndexLane();
        IndexLane(const IndexLane&) = delete;
        IndexLane& operator=(const IndexLane&) = delete;

    private:
        const FlatJson* tree_;
        std::size_t lane_;
    };
    // The first member of a container and the one after a member, kFlatNone past the last.
    FlatRef first(FlatRef container) const noexcept;
    FlatRef next(FlatRef member) const noexcept { return nodes_[member].next; }
    // An object's members in byte order of their keys, the order a `Json` object iterates in.
    std::vector<FlatRef> members_by_key(FlatRef object) const;
    std::size_t node_count() const noexcept { return nodes_.size(); }

    // The value as a `Json` tree; objects by key order, numbers of the same kind.
    Json to_json(FlatRef ref) const;

private:
    // The walk or table probe of `find`, past its filter.
    FlatRef find_member(FlatRef object, std::string_view key, std::uint64_t hash) const noexcept;
    FlatRef add(FlatKind kind);
    const char* keep(std::string_view text);
    // Puts the key on a member: viewed when `copy` is false and it fits the node, else copied.
    void put_key(FlatNode& member, std::string_view key, bool copy);
    void attach(FlatRef container, FlatRef value, FlatKind want);
    void set_key(FlatRef object, std::string_view key, FlatRef value, bool copy);
    Json convert(FlatRef ref, std::vector<FlatRef>& scratch) const;

    // Nodes in blocks that never move: growing the tree copies no node and touches each page once.
    class Nodes {
    public:
        static constexpr unsigned kShift = 12;
        static constexpr std::size_t kPerBlock = std::size_t{1} << kShift;
        FlatNode& operator[](FlatRef r) { return blocks_[r >> kShift][r & (kPerBlock - 1)]; }
        const FlatNode& operator[](FlatRef r) const { return blocks_[r >> kShift][r & (kPerBlock - 1)]; }
        std::size_t size() const noexcept { return size_; }
        FlatNode& emplace_back() {
            if (size_ == blocks_.size() * kPerBlock) blocks_.push_back(std::make_unique<FlatNode[]>(kPerBlock));
            return (*this)[static_cast<FlatRef>(size_++)];
        }
        // Another store's blocks after this one's blocks; its size counts from the first of them.
        void join(Nodes&& other) {
            blocks_.resize((size_ + kPerBlock - 1) / kPerBlock);
            size_ = blocks_.size() * kPerBlock + other.size_;
            for (auto& b : other.blocks_) blocks_.push_back(std::move(b));
            other.blocks_.clear();
            other.size_ = 0;
        }
        void clear() {
            if (blocks_.size() > 1) blocks_.resize(1);
            if (!blocks_.empty()) std::fill_n(blocks_[0].get(), std::min(size_, kPerBlock), FlatNode());
            size_ = 0;
        }

    private:
        std::vector<std::unique_ptr<FlatNode[]>> blocks_;
        std::size_t size_ = 0;
    };
    Nodes nodes_;
    // The object `index_members` tabled, and its table: member refs by key hash, kFlatNone for empty.
    mutable FlatRef indexed_ = kFlatNone;
    mutable std::vector<FlatRef> index_slots_;
    struct MemberTable {
        FlatRef object = kFlatNone;
        std::vector<FlatRef> slots;
    };
    mutable std::vector<MemberTable> lanes_;
    // Texts in blocks that never move, so the nodes may view them.
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    std::size_t room_ = 0;
};

// A `Json` value as a new node of the tree (numbers normalised by the sign rule).
FlatRef flat_from_json(FlatJson& tree, const Json& v);

}  // namespace zelto
