/*
 * Turns names and keys into ids by hashing them with SipHash-1-3 under a fixed key, so equal parts
 * give equal ids on each call and no table of ids is kept. Each overload first writes its own
 * number, 1 to 5, which keeps ui_id("a", 7) apart from a child "a" of parent 7 though both hash
 * one text and one number.
 */
#include <cstdint>
#include <string_view>

#include "zelto/base/siphash.hpp"
#include "zelto/ui/host/store.hpp"

namespace zelto {
namespace {

// Each part is written with its length, so ("ab", "c") and ("a", "bc") differ.
struct IdHasher {
    detail::SipHasher<1, 3> h{0x7a656c746f5f7569ull, 0x6964735f76310000ull};
    IdHasher& text(std::string_view s) {
        std::uint64_t n = s.size();
        h.write(&n, sizeof n);
        h.write(s.data(), s.size());
        return *this;
    }
    IdHasher& num(std::uint64_t v) {
        h.write(&v, sizeof v);
        return *this;
    }
    UiId done() const { return h.finish(); }
};

}  // namespace

UiId ui_id(std::string_view literal) { return IdHasher{}.num(1).text(literal).done(); }
UiId ui_id(std::string_view literal, std::uint64_t key) { return IdHasher{}.num(2).text(literal).num(key).done(); }
UiId ui_id(std::string_view literal, std::string_view key) { return IdHasher{}.num(3).text(literal).text(key).done(); }
UiId ui_id(std::string_view literal, std::uint64_t key, std::string_view key2) {
    return IdHasher{}.num(4).text(literal).num(key).text(key2).done();
}
UiId ui_id_child(UiId parent, std::string_view literal) { return IdHasher{}.num(5).num(parent).text(literal).done(); }

}  // namespace zelto
