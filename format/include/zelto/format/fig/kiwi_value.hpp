#pragma once
// The one dynamic value of binary payloads: what the message decoder yields and the export writers
// build. Sixteen bytes: a tag, a length and an 8-byte payload, texts of up to 8 bytes in place; an owned
// list, byte string or longer text keeps one box (a decoded message holds millions of values, all lent). Entry and enum names are views: a
// decoded value refers to the names of the schema it was decoded with, writers to constants.
// A value may also lend its list, bytes or text from a block it doesn't own (a decoded message's
// arena, freed whole): such a value frees nothing, a copy of it owns its own, and a move keeps the
// loan, so a moved value lives no longer than the block.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelto {

struct KiwiEntry;

class KiwiValue {
public:
    // g++ 12 takes a scoped enumerator for a shadow of any global of its name (a `Bytes` alias elsewhere).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
    enum class Kind : std::uint8_t { Bool, Int, Uint, Float, Str, Bytes, Enum, Array, Object };
#pragma GCC diagnostic pop

    KiwiValue() noexcept : kind_(Kind::Bool) {}
    static KiwiValue boolean(bool v) noexcept;
    static KiwiValue integer(std::int64_t v) noexcept;
    static KiwiValue uint(std::uint64_t v) noexcept;
    static KiwiValue float32(float v) noexcept;
    static KiwiValue str(std::string&& v);
    static KiwiValue str(const std::string& v) { return text(v); }
    static KiwiValue str(std::string_view v) { return text(v); }
    static KiwiValue str(const char* v) { return text(v); }
    static KiwiValue bytes(std::vector<std::uint8_t> v);
    static KiwiValue enumeration(std::string_view name) noexcept;
    static KiwiValue array(std::vector<KiwiValue> v);
    static KiwiValue object(std::vector<KiwiEntry> v);

    KiwiValue(const KiwiValue& o);
    KiwiValue(KiwiValue&& o) noexcept : kind_(o.kind_), form_(o.form_), aux_(o.aux_) { take(o); }
    KiwiValue& operator=(const KiwiValue& o);
    KiwiValue& operator=(KiwiValue&& o) noexcept {
        if (this != &o) {
            if (owns()) release();
            kind_ = o.kind_;
            form_ = o.form_;
            aux_ = o.aux_;
            take(o);
        }
        return *this;
    }
    // Scalars, enum names and moved-from values own nothing: most values end without a call.
    ~KiwiValue() {
        if (owns()) release();
    }

    Kind kind() const noexcept { return kind_; }
    bool is(Kind k) const noexcept { return kind_ == k; }

    // Each accessor expects its own kind.
    bool as_bool() const noexcept { return p_.b; }
    std::int64_t as_int() const noexcept { return p_.i; }
    std::uint64_t as_uint() const noexcept { return p_.u; }
    float as_float() const noexcept { return p_.f; }
    // A text of up to 8 bytes is viewed inside the value: the view lasts while the value is neither
    // moved nor changed.
    std::string_view as_str() const noexcept {
        return form_ == Form::Boxed  ? std::string_view(*p_.str)
               : form_ == Form::Lent ? std::string_view(p_.lent.chars, aux_)
                                     : std::string_view(p_.chars, aux_);
    }
    std::span<const std::uint8_t> as_bytes() const noexcept {
        return form_ == Form::Lent ? std::span<const std::uint8_t>(p_.lent.bytes, aux_) : std::span<const std::uint8_t>(*p_.bytes);
    }
    std::string_view enum_name() const noexcept { return {p_.name, aux_}; }
    std::span<const KiwiValue> items() const noexcept {
        return form_ == Form::Lent ? std::span<const KiwiValue>(p_.lent.items, aux_) : std::span<const KiwiValue>(*p_.array);
    }
    // The list to change: a lent one is first copied into a list of its own.
    std::vector<KiwiValue>& items() {
        if (form_ == Form::Lent) own();
        return *p_.array;
    }
    std::span<const KiwiEntry> entries() const noexcept;
    std::vector<KiwiEntry>& entries();

    // Values that lend what they hold from a block outliving them: `items` and `entries` constructed
    // there, `chars` a text of any length; each of fewer than 2^32 elements or bytes.
    static KiwiValue lent_array(const KiwiValue* items, std::size_t size) noexcept;
    static KiwiValue lent_object(const KiwiEntry* entries, std::size_t size) noexcept;
    static KiwiValue lent_bytes(const std::uint8_t* bytes, std::size_t size) noexcept;
    static KiwiValue lent_text(const char* chars, std::size_t size) noexcept;

    // Asks memory for the first elements of a record or list a reader is about to visit (a decoded
    // message is far larger than the caches).
    void prefetch_elements() const noexcept {
        if (form_ == Form::Lent) __builtin_prefetch(p_.lent.items);
        else if (kind_ == Kind::Object) __builtin_prefetch(p_.object->data());
        else if (kind_ == Kind::Array) __builtin_prefetch(p_.array->data());
    }

    // The first entry of that name of an object; none for other kinds.
    const KiwiValue* find(std::string_view name) const noexcept;

    friend bool operator==(const KiwiValue& a, const KiwiValue& b) noexcept;

private:
    // Where the payload lies: in the value, in a box the value owns, or in a block it doesn't own.
    enum class Form : std::uint8_t { Held, Boxed, Lent };
public:
    static constexpr std::size_t kPlacedText = 8;

private:
    static KiwiValue text(std::string_view v);
    bool owns() const noexcept {
        return kind_ == Kind::Str ? form_ == Form::Boxed
                                  : form_ != Form::Lent && (kind_ == Kind::Bytes || kind_ == Kind::Array || kind_ == Kind::Object);
    }
    // Replaces a lent list or byte string with a copy of its own.
    void own();
    // Ends what this value owns and leaves it Bool(false).
    void release() noexcept;
    // Moves o's payload (this value already carries o's kind) and leaves o Bool(false).
    inline void take(KiwiValue& o) noexcept;

    Kind kind_;
    Form form_ = Form::Held;
    std::uint32_t aux_ = 0;  // an enum name's, placed text's or lent payload's length
    union Payload {
        Payload() noexcept : u(0) {}
        bool b;
        std::int64_t i;
        std::uint64_t u;
        float f;
        const char* name;
        std::string* str;
        char chars[kPlacedText];
        union {
            const KiwiValue* items;
            const KiwiEntry* entries;
            const std::uint8_t* bytes;
            const char* chars;
        } lent;
        std::vector<std::uint8_t>* bytes;
        std::vector<KiwiValue>* array;
        std::vector<KiwiEntry>* object;
    } p_;
};
static_assert(sizeof(KiwiValue) == 16);

// A field's name in 8 bytes, read as a string view: its bytes' address in the low 48 bits (where user
// addresses lie) and its length in the top 16. A name of 65,535 bytes or more ends at its NUL, as the
// names a schema decoder keeps do. A decoded message holds millions of entries; a view took 16.
class KiwiName {
public:
    KiwiName() noexcept = default;
    KiwiName(std::string_view v) noexcept
        : bits_(reinterpret_cast<std::uintptr_t>(v.data()) |
                (std::uintptr_t{v.size() < kLong ? v.size() : kLong} << kShift)) {}
    KiwiName(const char* v) noexcept : KiwiName(std::string_view(v)) {}
    KiwiName(const std::string& v) noexcept : KiwiName(std::string_view(v)) {}

    const char* data() const noexcept { return reinterpret_cast<const char*>(bits_ & kAddress); }
    std::size_t size() const noexcept {
        const std::size_t n = bits_ >> kShift;
        return n != kLong ? n : std::char_traits<char>::length(data());
    }
    bool empty() const noexcept { return (bits_ >> kShift) == 0; }
    char operator[](std::size_t i) const noexcept { return data()[i]; }
    std::string_view view() const noexcept { return {data(), size()}; }
    operator std::string_view() const noexcept { return view(); }

    friend bool operator==(KiwiName a, std::string_view b) noexcept { return a.view() == b; }
    // Name against name; a name against a text compares as a view (above), so a literal is never
    // taken for a name to compare.
    template <std::same_as<KiwiName> Other>
    friend bool operator==(KiwiName a, const Other& b) noexcept {
        return a.view() == b.view();
    }
    friend auto operator<=>(KiwiName a, std::string_view b) noexcept { return a.view() <=> b; }
    // Printed as its text (test messages, logs).
    friend std::ostream& operator<<(std::ostream& out, KiwiName n);

private:
    static constexpr unsigned kShift = 48;
    static constexpr std::size_t kLong = 0xFFFF;
    static constexpr std::uintptr_t kAddress = (std::uintptr_t{1} << kShift) - 1;
    static_assert(sizeof(std::uintptr_t) == 8, "the length shares a 64-bit address");
    std::uintptr_t bits_ = 0;
};

struct KiwiEntry {
    KiwiName name;
    KiwiValue value;
    friend bool operator==(const KiwiEntry&, const KiwiEntry&) = default;
};
static_assert(sizeof(KiwiEntry) == 24);

inline std::span<const KiwiEntry> KiwiValue::entries() const noexcept {
    return form_ == Form::Lent ? std::span<const KiwiEntry>(p_.lent.entries, aux_) : std::span<const KiwiEntry>(*p_.object);
}
inline std::vector<KiwiEntry>& KiwiValue::entries() {
    if (form_ == Form::Lent) own();
    return *p_.object;
}

inline void KiwiValue::take(KiwiValue& o) noexcept {
    // Every payload is a scalar, a pointer or placed bytes: moved as it lies.
    std::memcpy(static_cast<void*>(&p_), &o.p_, sizeof p_);
    o.kind_ = Kind::Bool;
    o.form_ = Form::Held;
    o.aux_ = 0;
    o.p_.u = 0;
}

// An object of name, value, name, value… or an array of values, each value moved in: the braced
// forms copy every value, nested records and texts included. Arguments are evaluated in no set
// order: pass values without side effects.
namespace kiwi_detail {
inline void put(std::vector<KiwiEntry>&) {}
template <class... Rest>
void put(std::vector<KiwiEntry>& out, std::string_view name, KiwiValue&& value, Rest&&... rest) {
    out.push_back({name, std::move(value)});
    put(out, std::forward<Rest>(rest)...);
}
}  // namespace kiwi_detail
template <class... NamesAndValues>
KiwiValue kiwi_object(NamesAndValues&&... names_and_values) {
    std::vector<KiwiEntry> entries;
    entries.reserve(sizeof...(NamesAndValues) / 2);
    kiwi_detail::put(entries, std::forward<NamesAndValues>(names_and_values)...);
    return KiwiValue::object(std::move(entries));
}
template <class... Values>
KiwiValue kiwi_array(Values&&... values) {
    std::vector<KiwiValue> items;
    items.reserve(sizeof...(Values));
    (items.push_back(std::forward<Values>(values)), ...);
    return KiwiValue::array(std::move(items));
}

// Kind(payload): Bool(true), Int(-3), Uint(7), Float(1.5), Str("abc"), Bytes([1, 2]), Enum("NONE"),
// Array([Int(1)]), Object([("x", Float(0.0))]).
std::string kiwi_value_debug(const KiwiValue& v);

// A copy of a list of paints in which every paint bound to a colour variable has lost its literal
// colour, so that two such paints compare equal whatever colour they carry; not a list gives none.
std::vector<KiwiValue> fig_paints_for_compare(const KiwiValue& v);

}  // namespace zelto
