/*
 * Holds a JSON-like tree as numbered nodes, with its texts packed into blocks. A node is made
 * detached and then placed once under a container, whose children form a linked list; a replaced
 * member becomes unreachable and isn't freed. Lookups walk that list unless `index_members` has
 * tabled the object, and attaching a node drops the tree's own table. To merge a tree built apart,
 * take its start from `join_start`, `rebase` it by that, then `join` it. The rest converts to and
 * from `Json` and copies between trees.
 */
#include "zelto/format/flat_json.hpp"
#include "zelto/format/flat_value.hpp"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <utility>

#include "zelto/base/json.hpp"
#include "zelto/codec/json_reader.hpp"

namespace zelto {
namespace {

// Texts share blocks of this size; a longer one gets a block of its own.
constexpr std::size_t kBlock = 64 * 1024;

bool is_container(FlatKind k) { return k == FlatKind::array || k == FlatKind::object; }

// The byte comparison is given a single length, so the sizes must be found equal first.
bool same_key(std::string_view a, std::string_view b) { return a.size() == b.size() && json_same_bytes(a.data(), b.data(), a.size()); }

// The bit a key sets in its object's `key_bits`. Different keys may share one, so a set bit means
// "perhaps" and a clear one means "not here".
std::uint32_t flat_key_bit(std::string_view key) noexcept { return zelto::flat_key_bit(flat_key_hash(key)); }

// The tree and lane a thread tables its objects in (see FlatJson::IndexLane); none: the tree's own table.
thread_local const FlatJson* t_flat_lane_tree = nullptr;
// Has a meaning for a tree just when `t_flat_lane_tree` points to that tree.
thread_local std::size_t t_flat_lane = 0;

// Objects with fewer members are walked: a table wouldn't pay for itself.
constexpr std::uint32_t kFlatIndexedMembers = 8;
// A layer's own members and values span a few hundred nodes; a wider run is not fetched ahead.
constexpr FlatRef kFlatPrefetchNodes = 512;

}  // namespace

FlatJson::FlatJson() = default;
FlatJson::~FlatJson() = default;
FlatJson::FlatJson(FlatJson&&) noexcept = default;
FlatJson& FlatJson::operator=(FlatJson&&) noexcept = default;

// Makes a detached node; `attach` or `set_key` places it later. The size check keeps `kFlatNone`
// from becoming the number of a real node.
FlatRef FlatJson::add(FlatKind kind) {
    if (nodes_.size() >= kFlatNone) throw std::length_error("value tree too large");
    // A tree moved from keeps the tabled object's number but not its table.
    indexed_ = kFlatNone;
    auto& n = nodes_.emplace_back();
    n.kind = kind;
    // A new container has no first child and an empty key filter.
    if (is_container(kind)) n.links = {kFlatNone, 0};
    return static_cast<FlatRef>(nodes_.size() - 1);
}

// Copies the text into the tree's blocks and returns where it lies. Blocks are separate
// allocations, so the pointer holds while more are added, until `clear` or the end of the tree
// that owns them. No terminating zero is added: the length has to be stored beside the pointer.
const char* FlatJson::keep(std::string_view text) {
    if (text.empty()) return "";
    // Nodes store a text's length in 32 bits.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("text too long for a value tree");
    if (text.size() >= kBlock) {
        // A long text gets a block of its own; the shared block keeps its room.
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
        std::memcpy(blocks_.back().get(), text.data(), text.size());
        return blocks_.back().get();
    }
    // What is left of the old block is given up: with 100 bytes of room, a 200-byte text starts a
    // new block and those 100 stay unused.
    if (text.size() > room_) {
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlock));
        free_ = blocks_.back().get();
        room_ = kBlock;
    }
    char* out = free_;
    std::memcpy(out, text.data(), text.size());
    free_ += text.size();
    room_ -= text.size();
    return out;
}

// With `copy` false a short key is borrowed, so its bytes must outlive the tree. A key of
// `kLongKey` bytes or more is copied either way, because its length has to lie next to it.
void FlatJson::put_key(FlatNode& member, std::string_view key, bool copy) {
    if (key.size() < FlatNode::kLongKey) {
        member.key_chars = copy ? keep(key) : key.data();
        member.key_size = static_cast<std::uint16_t>(key.size());
        return;
    }
    // The length goes just before the bytes, in one text of the store.
    std::string held(sizeof(std::size_t) + key.size(), '\0');
    const std::size_t n = key.size();
    std::memcpy(held.data(), &n, sizeof n);
    std::memcpy(held.data() + sizeof n, key.data(), n);
    member.key_chars = keep(held) + sizeof n;
    // The size field can't give a long key's length; this value marks that it must be read from
    // just before the bytes.
    member.key_size = FlatNode::kLongKey;
}

// Makes every node number and text pointer handed out so far invalid. One shared block survives,
// so a tree that is filled and cleared repeatedly needn't allocate it again.
void FlatJson::clear() {
    indexed_ = kFlatNone;
    nodes_.clear();
    // The shared text block in use is kept (the one `free_` points into); long texts' blocks go.
    std::unique_ptr<char[]> shared;
    // `std::less` orders pointers into unrelated allocations, which a bare `<` doesn't promise.
    const std::less<const char*> before;
    // With no room left, `free_` is one past its block's end and the range test couldn't find that
    // block, so then none is kept.
    if (room_ > 0)
        for (auto& b : blocks_)
            if (!before(free_, b.get()) && before(free_, b.get() + kBlock)) shared = std::move(b);
    blocks_.clear();
    free_ = shared.get();
    // The kept block is written from its start again.
    room_ = shared ? kBlock : 0;
    if (shared) blocks_.push_back(std::move(shared));
}

FlatRef FlatJson::null() { return add(FlatKind::null); }

FlatRef FlatJson::boolean(bool v) {
    const FlatRef r = add(FlatKind::boolean);
    nodes_[r].boolean = v;
    return r;
}

// Numbers from zero up are stored as unsigned, so 5 has the same kind whichever of the two methods
// made it, and the `integer` kind made here is always negative.
FlatRef FlatJson::integer(std::int64_t v) {
    if (v >= 0) return unsigned_integer(static_cast<std::uint64_t>(v));
    const FlatRef r = add(FlatKind::integer);
    nodes_[r].integer = v;
    return r;
}

FlatRef FlatJson::unsigned_integer(std::uint64_t v) {
    const FlatRef r = add(FlatKind::unsigned_integer);
    nodes_[r].unsigned_integer = v;
    return r;
}

FlatRef FlatJson::floating(double v) {
    const FlatRef r = add(FlatKind::floating);
    nodes_[r].floating = v;
    return r;
}

// The text is kept before the node is added, so a text that is too long throws without leaving a
// node behind.
FlatRef FlatJson::string(std::string_view v) {
    const char* text = keep(v);
    const FlatRef r = add(FlatKind::string);
    nodes_[r].text = text;
    nodes_[r].size = static_cast<std::uint32_t>(v.size());
    return r;
}

FlatRef FlatJson::array() { return add(FlatKind::array); }
FlatRef FlatJson::object() { return add(FlatKind::object); }

// Puts a detached value at the end of a container's list. Through `last` this takes the same time
// however many children there are. The checks come before the first change, so a throw leaves the
// list as it was.
void FlatJson::attach(FlatRef container, FlatRef value, FlatKind want) {
    if (container >= nodes_.size() || value >= nodes_.size() || nodes_[container].kind != want)
        throw std::invalid_argument("value tree: not a container of that kind");
    // A node has a single `next`, so it can stand in one list only; a second placing would tie two
    // lists together.
    if (container == value || nodes_[value].attached) throw std::invalid_argument("value tree: value already placed");
    // The object may be the tabled one, and its table wouldn't know the new member.
    indexed_ = kFlatNone;
    FlatNode& c = nodes_[container];
    if (c.size == std::numeric_limits<std::uint32_t>::max()) throw std::length_error("value tree: container too large");
    if (c.last == kFlatNone)
        c.links.first = value;
    else
        nodes_[c.last].next = value;
    c.last = value;
    ++c.size;
    nodes_[value].attached = true;
}

void FlatJson::push(FlatRef array, FlatRef value) { attach(array, value, FlatKind::array); }

// Replaces the member under `key`, or appends one when there is none. A replacement keeps its
// position in the list and takes over the stored key, so the key isn't copied a second time.
void FlatJson::set_key(FlatRef object, std::string_view key, FlatRef value, bool copy) {
    if (object >= nodes_.size() || nodes_[object].kind != FlatKind::object)
        throw std::invalid_argument("value tree: not a container of that kind");
    FlatRef prev = kFlatNone;
    // If the key's bit is clear the key can't be present, and the walk is skipped. That holds
    // because each path that adds a key also sets its bit.
    const bool may_hold = (nodes_[object].links.key_bits & flat_key_bit(key)) != 0;
    for (FlatRef m = may_hold ? nodes_[object].links.first : kFlatNone; m != kFlatNone; prev = m, m = nodes_[m].next) {
        if (nodes_[m].key() != key) continue;
        // Setting a member to itself changes nothing; without this test it would be refused below
        // as already placed.
        if (m == value) return;
        if (value >= nodes_.size() || value == object || nodes_[value].attached)
            throw std::invalid_argument("value tree: value already placed");
        // The new value takes the old one's place in the run; the old one is left unreachable.
        indexed_ = kFlatNone;
        FlatNode& c = nodes_[object];
        FlatNode& v = nodes_[value];
        v.key_chars = nodes_[m].key_chars;
        v.key_size = nodes_[m].key_size;
        v.next = nodes_[m].next;
        v.attached = true;
        if (prev == kFlatNone)
            c.links.first = value;
        else
            nodes_[prev].next = value;
        // When the last member is replaced, `last` must follow, or the next append would hang on
        // to the unreachable node.
        if (c.last == m) c.last = value;
        return;
    }
    attach(object, value, FlatKind::object);
    put_key(nodes_[value], key, copy);
    nodes_[object].links.key_bits |= flat_key_bit(key);
}

void FlatJson::set(FlatRef object, std::string_view key, FlatRef value) { set_key(object, key, value, true); }

// Adds without looking for the key, which spares the walk `set` may need. The caller must know the
// key is new: lookups would go on finding the earlier member.
void FlatJson::append(FlatRef object, std::string_view key, FlatRef value) {
    attach(object, value, FlatKind::object);
    put_key(nodes_[value], key, true);
    nodes_[object].links.key_bits |= flat_key_bit(key);
}

// As `append`, but a short key isn't copied: pass a literal or other bytes that outlive the tree.
void FlatJson::append_constant(FlatRef object, std::string_view key, FlatRef value) {
    attach(object, value, FlatKind::object);
    put_key(nodes_[value], key, false);
    nodes_[object].links.key_bits |= flat_key_bit(key);
}

// Overwrites a placed node with the contents of a detached one. Its number, key and place in the
// list stay, so no neighbour has to be relinked and no walk is needed to find the one before it.
void FlatJson::assign(FlatRef member, FlatRef value) {
    if (member >= nodes_.size() || value >= nodes_.size() || !nodes_[member].attached || member == value)
        throw std::invalid_argument("value tree: not a placed member");
    if (nodes_[value].attached) throw std::invalid_argument("value tree: value already placed");
    FlatNode& m = nodes_[member];
    FlatNode& v = nodes_[value];
    const char* const key_chars = m.key_chars;
    const std::uint16_t key_size = m.key_size;
    const FlatRef next = m.next;
    m = v;
    m.key_chars = key_chars;
    m.key_size = key_size;
    m.next = next;
    m.attached = true;
    // The value's contents, children included, now belong to `member`; marking it placed keeps the
    // same children from being put in the tree twice.
    v.attached = true;
}
void FlatJson::set_constant(FlatRef object, std::string_view key, FlatRef value) { set_key(object, key, value, false); }

// `hash` must be `flat_key_hash(key)`, the hash the table was filled by. `object` isn't checked
// here, so it must be the number of an object in this tree. Returns `kFlatNone` when the key is
// absent.
FlatRef FlatJson::find_member(FlatRef object, std::string_view key, std::uint64_t hash) const noexcept {
    const bool lane = t_flat_lane_tree == this;
    const FlatRef indexed = lane ? lanes_[t_flat_lane].object : indexed_;
    if (object == indexed) {
        const std::vector<FlatRef>& slots = lane ? lanes_[t_flat_lane].slots : index_slots_;
        const std::size_t mask = slots.size() - 1;
        // Linear probing, wrapping at the end: in 16 slots a key that hashes to 15 tries 15, 0, 1
        // and so on. It ends because the table has empty slots.
        for (std::size_t i = (hash >> 32) & mask;; i = (i + 1) & mask) {
            const FlatRef m = slots[i];
            if (m == kFlatNone || same_key(nodes_[m].key(), key)) return m;
        }
    }
    for (FlatRef m = nodes_[object].links.first; m != kFlatNone; m = nodes_[m].next)
        if (same_key(nodes_[m].key(), key)) return m;
    return kFlatNone;
}

// Prepares for several lookups in one object. One table is held per tree, or per lane, so tabling
// another object replaces it. Although const, this writes the table: threads sharing a tree must
// each work in a lane of their own.
void FlatJson::index_members(FlatRef object) const {
    const bool lane = t_flat_lane_tree == this;
    FlatRef& tabled = lane ? lanes_[t_flat_lane].object : indexed_;
    std::vector<FlatRef>& table = lane ? lanes_[t_flat_lane].slots : index_slots_;
    if (object == tabled) return;
    // Cleared first and set at the very end, so that an early return or a failed allocation
    // doesn't leave a half-filled table in use.
    tabled = kFlatNone;
    if (object >= nodes_.size() || nodes_[object].kind != FlatKind::object) return;
    if (nodes_[object].size < kFlatIndexedMembers) return;
    // At most half full, so a probe for an absent key ends at an empty slot soon.
    std::size_t slots = 16;
    while (slots < 2 * std::size_t{nodes_[object].size}) slots *= 2;
    // The size is a power of two, so the mask can stand in for a remainder. 8 members get 16
    // slots, 9 get 32.
    table.assign(slots, kFlatNone);
    const std::size_t mask = slots - 1;
    // Members built in turn lie in one run of nodes, their values' nodes between them: fetched together,
    // the walk below waits on memory about once instead of once a member.
    const FlatRef first = nodes_[object].links.first, last = nodes_[object].last;
    // Numbers that run backwards, as after a replacement or `assign` of children built earlier,
    // fail this test and the prefetch is skipped; the table comes out the same.
    if (first < last && last - first <= kFlatPrefetchNodes)
        for (FlatRef r = first; r <= last; ++r) __builtin_prefetch(&nodes_[r]);
    for (FlatRef m = nodes_[object].links.first; m != kFlatNone; m = nodes_[m].next) {
        // The first member under a key is the one a walk finds; a later one under the same key isn't tabled.
        for (std::size_t i = (flat_key_hash(nodes_[m].key()) >> 32) & mask;; i = (i + 1) & mask) {
            if (table[i] == kFlatNone) {
                table[i] = m;
                break;
            }
            if (nodes_[table[i]].key() == nodes_[m].key()) break;
        }
    }
    tabled = object;
}

// Must be called before any `IndexLane` for this tree is used, with a count above the highest lane
// number. Changes to the tree reset just its own table, so a lane's table holds only while the
// tree stays unchanged.
void FlatJson::open_index_lanes(std::size_t lanes) const { lanes_.assign(lanes, MemberTable{}); }

void FlatJson::close_index_lanes() const { lanes_.clear(); }

// Sends this thread's lookups in `tree` to one lane for as long as the object lives. The previous
// setting is saved, so lanes can nest; they must end in reverse order, on the thread that made
// them.
FlatJson::IndexLane::IndexLane(const FlatJson& tree, std::size_t lane) noexcept
    : tree_(t_flat_lane_tree), lane_(t_flat_lane) {
    t_flat_lane_tree = &tree;
    t_flat_lane = lane;
}

FlatJson::IndexLane::~IndexLane() {
    t_flat_lane_tree = tree_;
    t_flat_lane = lane_;
}

// Where a joined tree's nodes begin: the count rounded up to a whole block, since blocks are taken
// over entire. 0 stays 0, 1 and `kPerBlock` both give `kPerBlock`, and one more gives twice that.
std::size_t FlatJson::join_start(std::size_t nodes) noexcept {
    return (nodes + Nodes::kPerBlock - 1) / Nodes::kPerBlock * Nodes::kPerBlock;
}

// Changes a number in place, leaving its key and position alone. A node made by `integer` from
// zero up qualifies too, as it is stored as unsigned.
void FlatJson::set_unsigned(FlatRef number, std::uint64_t v) {
    if (number >= nodes_.size() || nodes_[number].kind != FlatKind::unsigned_integer)
        throw std::invalid_argument("value tree: not a whole number");
    nodes_[number].unsigned_integer = v;
}

// Moves every link in this tree up by `start`, ready for `join`. Until the join these links don't
// match the nodes' real positions, so the tree can't be walked in between. Numbers the caller
// holds need the same shift: with `start` 4096, node 3 becomes 4099.
void FlatJson::rebase(FlatRef start) {
    if (start > kFlatNone - nodes_.size()) throw std::length_error("value tree too large");
    const auto shift = [start](FlatRef& r) {
        // `kFlatNone` ends a list and must stay as it is.
        if (r != kFlatNone) r += start;
    };
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        FlatNode& n = nodes_[static_cast<FlatRef>(i)];
        // Other kinds hold a value instead of a first child, and shifting would spoil it.
        if (is_container(n.kind)) shift(n.links.first);
        shift(n.last);
        shift(n.next);
    }
    indexed_ = kFlatNone;
}

// Takes over the nodes and text blocks of `other`, which must already be rebased to `join_start`
// of this tree's node count. Blocks change owner without being copied, so text pointers in the
// nodes stay good.
void FlatJson::join(FlatJson&& other) {
    if (join_start(nodes_.size()) + other.nodes_.size() >= kFlatNone) throw std::length_error("value tree too large");
    nodes_.join(std::move(other.nodes_));
    for (auto& b : other.blocks_) blocks_.push_back(std::move(b));
    other.blocks_.clear();
    // The block `free_` points into belongs to this tree now; without the reset `other` would
    // write its next text there.
    other.free_ = nullptr;
    other.room_ = 0;
    other.indexed_ = kFlatNone;
    indexed_ = kFlatNone;
}

FlatRef FlatJson::first(FlatRef container) const noexcept {
    if (container >= nodes_.size() || !is_container(nodes_[container].kind)) return kFlatNone;
    return nodes_[container].links.first;
}

// The list itself keeps insertion order; this sorts a copy of the node numbers by the keys' bytes.
// Anything but an object gives an empty list.
std::vector<FlatRef> FlatJson::members_by_key(FlatRef object) const {
    std::vector<FlatRef> order;
    if (object >= nodes_.size() || nodes_[object].kind != FlatKind::object) return order;
    order.reserve(nodes_[object].size);
    for (FlatRef m = nodes_[object].links.first; m != kFlatNone; m = nodes_[m].next) order.push_back(m);
    std::sort(order.begin(), order.end(), [&](FlatRef a, FlatRef b) { return nodes_[a].key() < nodes_[b].key(); });
    return order;
}

// An unknown number throws, unlike `first`, which answers `kFlatNone`.
Json FlatJson::to_json(FlatRef ref) const {
    std::vector<FlatRef> scratch;
    return convert(ref, scratch);
}

// `scratch` holds the key orders of the objects being converted, innermost last, so one list serves
// the whole tree.
Json FlatJson::convert(FlatRef ref, std::vector<FlatRef>& scratch) const {
    if (ref >= nodes_.size()) throw std::out_of_range("value tree: no such node");
    const FlatNode& n = nodes_[ref];
    switch (n.kind) {
        case FlatKind::null: return Json(nullptr);
        case FlatKind::boolean: return Json(n.boolean);
        case FlatKind::integer: return Json(n.integer);
        case FlatKind::unsigned_integer: return Json(n.unsigned_integer);
        case FlatKind::floating: return Json(n.floating);
        case FlatKind::string: return Json(std::string(n.string()));
        case FlatKind::array: {
            Json out = Json::array();
            auto& items = out.get_ref<Json::array_t&>();
            items.reserve(n.size);
            for (FlatRef m = n.links.first; m != kFlatNone; m = nodes_[m].next) items.push_back(convert(m, scratch));
            return out;
        }
        case FlatKind::object: {
            // Keys are distinct (set replaces), so in key order every member goes in at the end.
            const std::size_t base = scratch.size();
            for (FlatRef m = n.links.first; m != kFlatNone; m = nodes_[m].next) scratch.push_back(m);
            std::sort(scratch.begin() + static_cast<std::ptrdiff_t>(base), scratch.end(),
                      [&](FlatRef a, FlatRef b) { return nodes_[a].key() < nodes_[b].key(); });
            Json out = Json::object();
            auto& members = out.get_ref<Json::object_t&>();
            // Entries are read by index, since converting a member may grow `scratch` and move it.
            // Each nested object cuts the list back to its own base, so this object's entries are
            // untouched when it returns.
            for (std::size_t i = base; i < base + n.size; ++i) {
                const FlatRef m = scratch[i];
                members.emplace_hint(members.end(), std::string(nodes_[m].key()), convert(m, scratch));
            }
            scratch.resize(base);
            return out;
        }
    }
    return Json(nullptr);
}

namespace {

// Recurses once per level of nesting. A container's node is made before its children's, so their
// numbers follow its own.
FlatRef from_json(FlatJson& tree, const Json& v) {
    switch (v.type()) {
        case Json::value_t::boolean: return tree.boolean(v.get<bool>());
        case Json::value_t::number_integer: return tree.integer(v.get<std::int64_t>());
        case Json::value_t::number_unsigned: return tree.unsigned_integer(v.get<std::uint64_t>());
        case Json::value_t::number_float: return tree.floating(v.get<double>());
        case Json::value_t::string: return tree.string(v.get_ref<const std::string&>());
        case Json::value_t::array: {
            const FlatRef out = tree.array();
            for (const auto& e : v) tree.push(out, from_json(tree, e));
            return out;
        }
        case Json::value_t::object: {
            const FlatRef out = tree.object();
            // A `Json` object's keys are distinct: looking each up again made a large object cost its square.
            for (const auto& [k, e] : v.items()) tree.append(out, k, from_json(tree, e));
            return out;
        }
        // Null, and any kind without a case above.
        default: return tree.null();
    }
}

}  // namespace

FlatRef flat_from_json(FlatJson& tree, const Json& v) { return from_json(tree, v); }

// Readers' handles.
FlatValue FlatRange::operator[](std::size_t i) const {
    if (i >= count_) return {};
    FlatRef at = first_;
    for (; i > 0; --i) at = tree_->next(at);
    return FlatValue(*tree_, at);
}

// Members in key order, with the keys copied. The values are still handles into the tree and
// mustn't outlive it.
std::vector<std::pair<std::string, FlatValue>> FlatValue::items() const {
    std::vector<std::pair<std::string, FlatValue>> out;
    if (!is_object()) return out;
    out.reserve(node().size);
    for (FlatValue m : members()) out.emplace_back(std::string(m.key()), m);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

// One tree shared by all callers, built on first use and kept to the end of the program. Its
// object was the first node added, hence number 0.
FlatValue flat_empty_object() {
    static const FlatJson tree = [] {
        FlatJson t;
        t.object();
        return t;
    }();
    return FlatValue(tree, 0);
}

Json FlatValue::to_json() const { return *this ? tree_->to_json(ref_) : Json(); }

// Copies a value and all below it, keys and texts included, so the result doesn't depend on the
// source tree. It comes back detached, for the caller to place; an empty handle gives `kFlatNone`,
// which can't be placed.
FlatRef flat_copy(FlatJson& into, FlatValue from) {
    if (!from) return kFlatNone;
    const FlatNode& n = from.tree()->node(from.ref());
    switch (n.kind) {
        case FlatKind::null: return into.null();
        case FlatKind::boolean: return into.boolean(n.boolean);
        case FlatKind::integer: return into.integer(n.integer);
        case FlatKind::unsigned_integer: return into.unsigned_integer(n.unsigned_integer);
        case FlatKind::floating: return into.floating(n.floating);
        case FlatKind::string: return into.string(n.string());
        case FlatKind::array: {
            const FlatRef out = into.array();
            for (FlatValue m : from.members()) into.push(out, flat_copy(into, m));
            return out;
        }
        case FlatKind::object: {
            // The source's keys are distinct already.
            const FlatRef out = into.object();
            for (FlatValue m : from.members()) into.append(out, m.key(), flat_copy(into, m));
            return out;
        }
    }
    return into.null();
}

}  // namespace zelto
