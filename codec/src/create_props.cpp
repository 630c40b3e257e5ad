/*
 * Stores the properties for a new node in one of two forms: a single block of packed wire bytes,
 * or a list of property and value pairs. Iterators read either form and hand out values that
 * borrow from the container. The first call to pairs() turns a block into a list for good, and
 * from then on wire_bytes() is empty.
 */
#include "zelto/codec/create_props.hpp"

#include <cstring>
#include <string_view>
#include <tuple>

namespace zelto {

namespace {

// One pair of the wire form: the bytes were written by from_wire's caller in the shortest form,
// so no check is needed here.
struct WirePair {
    NodeProp prop;
    std::string_view text;
    const std::uint8_t* next;
};

// A pair is one property byte, a length in groups of seven bits with the lowest first, then that
// many bytes of text. Length bytes 0xAC 0x02 give 44 + (2 << 7) = 300. No end is passed in, so
// `at` must point at the start of a complete pair.
WirePair read_pair(const std::uint8_t* at) {
    const auto prop = static_cast<NodeProp>(*at++);
    std::size_t len = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t b = *at++;
        len |= static_cast<std::size_t>(b & 0x7f) << shift;
        if ((b & 0x80) == 0) break;
    }
    return {prop, std::string_view(reinterpret_cast<const char*>(at), len), at + len};
}

}  // namespace

// Count and payload size go in front of the payload in one allocation. The payload itself is left
// unset, to be filled through bytes().
CreateProps::Block::Block(std::uint32_t count, std::uint32_t size) : data_(new std::uint8_t[kHead + size]) {
    std::memcpy(data_.get(), &count, sizeof count);
    std::memcpy(data_.get() + sizeof count, &size, sizeof size);
}

CreateProps::Block::Block(const Block& o) : Block(o.count(), o.size()) {
    std::memcpy(data_.get() + kHead, o.data_.get() + kHead, o.size());
}

CreateProps::Block& CreateProps::Block::operator=(const Block& o) {
    // The copy is complete before it is moved in, so a failed allocation leaves the target as it
    // was.
    if (this != &o) *this = Block(o);
    return *this;
}

std::uint32_t CreateProps::Block::count() const {
    std::uint32_t n = 0;
    std::memcpy(&n, data_.get(), sizeof n);
    return n;
}

std::uint32_t CreateProps::Block::size() const {
    std::uint32_t n = 0;
    std::memcpy(&n, data_.get() + sizeof n, sizeof n);
    return n;
}

// The span is writable although the method is const, so writing through it changes the payload of
// a const Block.
std::span<std::uint8_t> CreateProps::Block::bytes() const { return {data_.get() + kHead, size()}; }

std::size_t CreateProps::size() const {
    if (const auto* b = std::get_if<1>(&v_)) return b->count();
    return std::get<0>(v_).size();
}

CreateProps::const_iterator CreateProps::begin() const {
    if (const auto* b = std::get_if<1>(&v_)) return {this, 0, b->bytes().data()};
    // A null position marks the list form; a block gives a non-null one even when it holds no
    // pairs.
    return {this, 0, nullptr};
}

// The pair is returned by value, but its CompactJson only borrows the text or value. It must not
// outlive the container, nor a pairs() call that replaces the block.
CreateProps::value_type CreateProps::const_iterator::operator*() const {
    if (at_ == nullptr) {
        const value_type& p = std::get<0>(owner_->v_)[index_];
        return {std::piecewise_construct, std::forward_as_tuple(p.first), std::forward_as_tuple(CompactJson::kBorrow, p.second)};
    }
    const WirePair p = read_pair(at_);
    return {std::piecewise_construct, std::forward_as_tuple(p.prop), std::forward_as_tuple(CompactJson::kBorrow, p.text)};
}

CreateProps::const_iterator& CreateProps::const_iterator::operator++() {
    if (at_ != nullptr) at_ = read_pair(at_).next;
    ++index_;
    return *this;
}

// Walks from the start in both forms, so a loop over all indexes costs quadratic time; iterate
// instead. The index must be below size().
CreateProps::value_type CreateProps::operator[](std::size_t i) const {
    auto it = begin();
    for (; i > 0; --i) ++it;
    return *it;
}

std::vector<CreateProps::value_type>& CreateProps::pairs() {
    if (const auto* b = std::get_if<1>(&v_)) {
        std::vector<value_type> out;
        out.reserve(b->count());
        for (const std::uint8_t* at = b->bytes().data(); out.size() < b->count();) {
            const WirePair p = read_pair(at);
            // The text is copied into its own string because the assignment to v_ below destroys
            // the block it points into.
            out.emplace_back(p.prop, CompactJson::checked_text(std::string(p.text)));
            at = p.next;
        }
        v_ = std::move(out);
    }
    return std::get<0>(v_);
}

std::span<const std::uint8_t> CreateProps::wire_bytes() const {
    if (const auto* b = std::get_if<1>(&v_)) return b->bytes();
    return {};
}

}  // namespace zelto
