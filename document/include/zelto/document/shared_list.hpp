#pragma once
// SharedList<T>: a list of records that document versions share. It reads like a vector of
// `const T&`. Records sit behind shared pointers to const, in chunks of 64 that are shared too, so
// a copy of the list copies one pointer per chunk; a write copies the chunk and the one record it
// touches, and leaves every other record the previous version's. A summary of the records (for
// instance the largest id number) is kept while records are only appended, and rebuilt the first
// time it is asked for after any other write.
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "zelto/document/shared.hpp"

namespace zelto {

// A summary that keeps nothing.
template <class T>
struct NoListSummary {
    void add(const T&) {}
};

template <class T, class Summary = NoListSummary<T>>
class SharedList {
public:
    using value_type = T;
    using Record = Shared<T>;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = const T&;
    using const_reference = const T&;
    static constexpr std::size_t kChunk = 64;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using iterator_concept = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const_iterator(const SharedList* list, difference_type i) : list_(list), i_(i) {}
        reference operator*() const { return (*list_)[static_cast<std::size_t>(i_)]; }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return (*list_)[static_cast<std::size_t>(i_ + n)]; }
        const_iterator& operator++() { ++i_; return *this; }
        const_iterator operator++(int) { auto t = *this; ++i_; return t; }
        const_iterator& operator--() { --i_; return *this; }
        const_iterator operator--(int) { auto t = *this; --i_; return t; }
        const_iterator& operator+=(difference_type n) { i_ += n; return *this; }
        const_iterator& operator-=(difference_type n) { i_ -= n; return *this; }
        friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
        friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
        friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.i_ - b.i_; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.i_ <=> b.i_; }
        std::size_t index() const { return static_cast<std::size_t>(i_); }

    private:
        const SharedList* list_ = nullptr;
        difference_type i_ = 0;
    };
    using iterator = const_iterator;

    SharedList() = default;
    SharedList(std::initializer_list<T> items) {
        for (const T& t : items) push_back(t);
    }
    SharedList(std::vector<T> items) {
        for (T& t : items) push_back(std::move(t));
    }
    template <std::input_iterator It>
    SharedList(It first, It last) {
        for (; first != last; ++first) push_back(*first);
    }

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    const T& operator[](std::size_t i) const { return *record(i); }
    const T& at(std::size_t i) const {
        zelto_assert(i < size_, "list index out of range");
        return (*this)[i];
    }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[size_ - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, static_cast<difference_type>(size_)}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    // The stored record: copies of the list hand out the very same one until either writes it.
    const Record& record(std::size_t i) const { return (*chunks_[i / kChunk])[i % kChunk]; }
    std::vector<Record> records() const {
        std::vector<Record> out;
        out.reserve(size_);
        for (const auto& c : chunks_) out.insert(out.end(), c->begin(), c->end());
        return out;
    }

    // A writable record i: the chunk and the record are copied first when another version holds them.
    T& mut(std::size_t i) {
        summary_ok_ = false;
        return slot(i).make_mut();
    }
    void set(std::size_t i, T value) { set_record(i, Record(std::move(value))); }
    void set_record(std::size_t i, Record r) {
        summary_ok_ = false;
        slot(i) = std::move(r);
    }
    // Records i and j change places (neither is copied).
    void swap_records(std::size_t i, std::size_t j) {
        if (i == j) return;
        Record a = record(i);
        set_record(i, record(j));
        set_record(j, std::move(a));
    }
    // Applies fn to a writable copy of each record that pred picks; the others stay shared.
    template <class Pred, class Fn>
    std::size_t edit_if(Pred&& pred, Fn&& fn) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < size_; ++i) {
            if (!pred(std::as_const((*this)[i]))) continue;
            fn(mut(i));
            ++n;
        }
        return n;
    }

    void push_back(T value) { push_back(Record(std::move(value))); }
    void push_back(Record r) {
        if (summary_ok_) summary_.add(*r);
        if (size_ % kChunk == 0) {
            Chunk c;
            c.reserve(kChunk);
            chunks_.push_back(Shared<Chunk>(std::move(c)));
        }
        chunks_.back().make_mut().push_back(std::move(r));
        ++size_;
    }
    template <class... A>
    const T& emplace_back(A&&... a) {
        push_back(Record::make(std::forward<A>(a)...));
        return back();
    }
    void pop_back() { erase(end() - 1); }
    const_iterator insert(const_iterator pos, T value) { return insert(pos, Record(std::move(value))); }
    const_iterator insert(const_iterator pos, Record r) {
        const std::size_t at = pos.index();
        std::vector<Record> tail = cut(at);
        summary_ok_ = false;
        push_back(std::move(r));
        for (auto& x : tail) push_back(std::move(x));
        return {this, static_cast<difference_type>(at)};
    }
    const_iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
    const_iterator erase(const_iterator first, const_iterator last) {
        const std::size_t at = first.index(), n = last.index() - at;
        if (n == 0) return first;
        std::vector<Record> tail = cut(at);
        summary_ok_ = false;
        for (std::size_t k = n; k < tail.size(); ++k) push_back(std::move(tail[k]));
        return {this, static_cast<difference_type>(at)};
    }
    // Drops every record that pred picks; the kept ones stay shared.
    template <class Pred>
    std::size_t erase_if(Pred&& pred) {
        std::vector<Record> kept;
        kept.reserve(size_);
        for (std::size_t i = 0; i < size_; ++i)
            if (!pred(std::as_const((*this)[i]))) kept.push_back(record(i));
        const std::size_t gone = size_ - kept.size();
        if (gone) assign(std::move(kept));
        return gone;
    }
    // The list becomes these records, in this order.
    void assign(std::vector<Record> rs) {
        clear();
        for (auto& r : rs) push_back(std::move(r));
    }
    void clear() {
        chunks_.clear();
        size_ = 0;
        summary_ = Summary{};
        summary_ok_ = true;
    }
    void reserve(std::size_t n) { chunks_.reserve((n + kChunk - 1) / kChunk); }
    void resize(std::size_t n) {
        if (n < size_) erase(begin() + static_cast<difference_type>(n), end());
        while (size_ < n) push_back(T{});
    }

    // The summary of every record; kept while only appends happen, else built afresh.
    const Summary& summary() {
        if (!summary_ok_) {
            summary_ = Summary{};
            for (const T& t : *this) summary_.add(t);
            summary_ok_ = true;
        }
        return summary_;
    }
    Summary summary() const {
        if (summary_ok_) return summary_;
        Summary s{};
        for (const T& t : *this) s.add(t);
        return s;
    }
    // True when both lists hold the very same chunks (so the same records).
    bool shares_with(const SharedList& o) const {
        if (size_ != o.size_) return false;
        for (std::size_t c = 0; c < chunks_.size(); ++c)
            if (!chunks_[c].same(o.chunks_[c])) return false;
        return true;
    }

    // Identity first: a shared chunk or record is equal without reading it.
    friend bool operator==(const SharedList& a, const SharedList& b) {
        if (a.size_ != b.size_) return false;
        for (std::size_t c = 0; c < a.chunks_.size(); ++c) {
            if (a.chunks_[c].same(b.chunks_[c])) continue;
            const Chunk& x = *a.chunks_[c];
            const Chunk& y = *b.chunks_[c];
            for (std::size_t i = 0; i < x.size(); ++i)
                if (!x[i].same(y[i]) && !(*x[i] == *y[i])) return false;
        }
        return true;
    }

private:
    using Chunk = std::vector<Record>;

    Record& slot(std::size_t i) {
        zelto_assert(i < size_, "list index out of range");
        return chunks_[i / kChunk].make_mut()[i % kChunk];
    }
    // Takes the records from `at` on out of the list (the chunks before `at` stay shared).
    std::vector<Record> cut(std::size_t at) {
        std::vector<Record> tail;
        tail.reserve(size_ - at);
        for (std::size_t i = at; i < size_; ++i) tail.push_back(record(i));
        const std::size_t keep_chunks = (at + kChunk - 1) / kChunk;
        chunks_.resize(keep_chunks);
        if (at % kChunk != 0) chunks_.back().make_mut().resize(at % kChunk);
        size_ = at;
        return tail;
    }

    std::vector<Shared<Chunk>> chunks_;  // every chunk full but the last
    std::size_t size_ = 0;
    Summary summary_{};
    bool summary_ok_ = true;
};

}  // namespace zelto
