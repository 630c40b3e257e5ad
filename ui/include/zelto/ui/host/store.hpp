#pragma once
// Ids of the interface and the typed store: one value per (64-bit id, value type), kept in memory only
// for as long as the program runs. A value carries its run-time type; a read of another type is absent.
#include <any>
#include <cstdint>
#include <optional>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "zelto/ui/host/id.hpp"

namespace zelto {

class UiStore {
public:
    template <class T>
    const T* find(UiId id) const {
        auto it = map_.find(Key{id, typeid(T)});
        return it == map_.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    template <class T>
    T* find(UiId id) {
        auto it = map_.find(Key{id, typeid(T)});
        return it == map_.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    template <class T>
    void set(UiId id, T value) {
        map_.insert_or_assign(Key{id, typeid(T)}, std::any(std::move(value)));
    }
    template <class T>
    void remove(UiId id) {
        map_.erase(Key{id, typeid(T)});
    }
    // The stored value, made from the type's default first when absent (or of another type).
    template <class T>
    T& get_or_create(UiId id) {
        std::any& a = map_[Key{id, typeid(T)}];
        if (!std::any_cast<T>(&a)) a = T{};
        return *std::any_cast<T>(&a);
    }
    std::size_t size() const { return map_.size(); }
    void clear() { map_.clear(); }

    // For tests of the type check: stores a value of type V under the key of type T.
    template <class T, class V>
    void set_mistyped(UiId id, V value) {
        map_.insert_or_assign(Key{id, typeid(T)}, std::any(std::move(value)));
    }

private:
    struct Key {
        UiId id;
        std::type_index type;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept {
            return static_cast<std::size_t>(k.id ^ (k.type.hash_code() * 0x9E3779B97F4A7C15ull));
        }
    };
    std::unordered_map<Key, std::any, KeyHash> map_;
};

}  // namespace zelto
