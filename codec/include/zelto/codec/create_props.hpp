#pragma once
// The properties a created layer starts with: the pairs a local edit built, or the pairs a peer
// sent, kept as one block of their wire bytes and read a pair at a time by whoever looks. A
// snapshot of many layers then costs one allocation a layer for all its values, not a list and a
// text each.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "zelto/codec/compact_json.hpp"

namespace zelto {

// The key of one layer property (codec/change_codec.hpp lists them).
enum class NodeProp : std::uint8_t;

class CreateProps {
public:
    using value_type = std::pair<NodeProp, CompactJson>;

    // Reads the pairs in order. A read pair's value is borrowed from the props (see
    // CompactJson::Borrow): it stays valid while they live unchanged; a copy or a move owns it.
    class const_iterator {
    public:
        using value_type = CreateProps::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = value_type;
        using pointer = void;
        using iterator_category = std::input_iterator_tag;

        const_iterator() = default;
        value_type operator*() const;
        const_iterator& operator++();
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++*this;
            return was;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }

    private:
        friend class CreateProps;
        const_iterator(const CreateProps* owner, std::size_t index, const std::uint8_t* at)
            : owner_(owner), index_(index), at_(at) {}
        const CreateProps* owner_ = nullptr;
        std::size_t index_ = 0;
        const std::uint8_t* at_ = nullptr;  // the wire form: the next pair's bytes
    };

    CreateProps() = default;
    CreateProps(std::initializer_list<value_type> pairs) : v_(std::in_place_index<0>, pairs) {}  // NOLINT
    CreateProps(std::vector<value_type> pairs) : v_(std::move(pairs)) {}                         // NOLINT

    // Makes the wire form of `count` pairs taking `size` bytes: `fill` writes them into the span it
    // is given, each a property byte, the text's length as its shortest varint and a compact JSON
    // text that has passed the reader's checks. The caller vouches for all of it.
    template <class Fill>
    [[nodiscard]] static CreateProps from_wire(std::uint32_t count, std::uint32_t size, Fill&& fill) {
        CreateProps p;
        if (count == 0) return p;
        Block b(count, size);
        fill(b.bytes());
        p.v_.emplace<1>(std::move(b));
        return p;
    }

    [[nodiscard]] std::size_t size() const;
    [[nodiscard]] bool empty() const { return size() == 0; }
    [[nodiscard]] const_iterator begin() const;
    [[nodiscard]] const_iterator end() const { return {this, size(), nullptr}; }
    // The pair at `i`, borrowed as above; a walk from the first for the wire form.
    [[nodiscard]] value_type operator[](std::size_t i) const;

    // The pairs to change in place; a received block is read into pairs first.
    std::vector<value_type>& pairs();
    template <class... A>
    void emplace_back(A&&... a) {
        pairs().emplace_back(std::forward<A>(a)...);
    }

    // The received pairs' bytes, as the list writer would write them after the count; empty for
    // pairs built here.
    [[nodiscard]] std::span<const std::uint8_t> wire_bytes() const;

private:
    // The count and the byte size in front of the bytes, all in one allocation.
    class Block {
    public:
        Block(std::uint32_t count, std::uint32_t size);
        Block(const Block& o);
        Block(Block&&) noexcept = default;
        Block& operator=(const Block& o);
        Block& operator=(Block&&) noexcept = default;
        ~Block() = default;
        [[nodiscard]] std::uint32_t count() const;
        [[nodiscard]] std::uint32_t size() const;
        [[nodiscard]] std::span<std::uint8_t> bytes() const;

    private:
        static constexpr std::size_t kHead = 2 * sizeof(std::uint32_t);
        std::unique_ptr<std::uint8_t[]> data_;
    };

    std::variant<std::vector<value_type>, Block> v_;
};

static_assert(std::input_iterator<CreateProps::const_iterator>);

}  // namespace zelto
