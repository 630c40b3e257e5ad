#pragma once
// The wire order of every record's fields, written once and walked both ways: `Put` writes a value,
// `Take` reads one into place. Enumerations travel as their written-out index (wire_index.hpp).
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/codec/change_wire.hpp"
#include "zelto/codec/change_wire_read.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/collab_net/wire/wire_index.hpp"

namespace zelto::wire_detail {

// A layer or page id inside a record: plain integers on the wire, NodeId(n) in the diagnostic text.
template <class T>
struct AsNodeId {
    T& v;
};
template <class T>
AsNodeId<T> node_id(T& v) {
    return {v};
}

// A field added at the end of a message's last record after peers without it were out there: absent,
// nothing is written (such a peer reads the message as before), and a message that ends where it
// starts reads it as absent. Only ever the last field of the last record a message writes.
template <class O>
struct Trailing {
    O& v;
};
template <class O>
Trailing<O> trailing(O& v) {
    return {v};
}

// A walker that wants the fields' names (the diagnostic printer) gets them first, as written here.
#define ZELTO_WIRE_FIELDS(T, ...)                                       \
    template <class V, class R>                                         \
        requires std::same_as<std::remove_const_t<R>, T>                \
    void wire_fields(V& v, [[maybe_unused]] R& x) {                     \
        if constexpr (requires { v.names(""); }) v.names(#__VA_ARGS__); \
        v(__VA_ARGS__);                                                 \
    }
#define ZELTO_WIRE_UNIT(T)                                            \
    template <class V, class R>                                       \
        requires std::same_as<std::remove_const_t<R>, T>              \
    void wire_fields(V& v, R&) {                                      \
        if constexpr (requires { v.names(""); }) v.names("");         \
        v();                                                          \
    }

// Presence, signals, peers.
ZELTO_WIRE_FIELDS(PresenceCursor, node_id(x.page), x.x, x.y)
ZELTO_WIRE_FIELDS(PresenceViewport, node_id(x.page), x.x, x.y, x.width, x.height)
ZELTO_WIRE_FIELDS(EditingText, node_id(x.node), x.caret, x.selection)
ZELTO_WIRE_FIELDS(PeerPresence, x.cursor, node_id(x.selection), x.viewport, x.editing_text)
ZELTO_WIRE_FIELDS(PeerSignal, x.kind, x.text)
ZELTO_WIRE_FIELDS(Peer, x.client_id, x.name, x.color)

// Batches.
ZELTO_WIRE_FIELDS(Accepted, x.seq, x.author, x.batch_id, x.changes)
ZELTO_WIRE_FIELDS(Processed, x.last_batch, x.refused)

// Management records.
ZELTO_WIRE_FIELDS(manage::FileInfo, x.id, x.name, x.created, x.updated, x.seq, x.bytes, x.people)
ZELTO_WIRE_FIELDS(manage::LinkInfo, x.id, x.file, x.access, x.label, x.created)
ZELTO_WIRE_FIELDS(manage::NewLink, x.link, x.token)
ZELTO_WIRE_FIELDS(manage::FileRow, x.info, x.opened, x.expires, x.open, x.ip, x.reports)
ZELTO_WIRE_FIELDS(manage::ReportInfo, x.at, x.file, x.name, x.link, x.ip, x.reason)
ZELTO_WIRE_FIELDS(manage::OwnedFile, x.name, x.links, x.expires)
ZELTO_WIRE_FIELDS(manage::HostInfo, x.open, x.operator_name, x.terms, x.idle_secs, x.max_file_mb, x.expires)
ZELTO_WIRE_FIELDS(manage::LibraryUsage, x.file, x.components)
ZELTO_WIRE_FIELDS(manage::FileUsage, x.usage, x.updated)
ZELTO_WIRE_FIELDS(manage::PluginEntry, x.id, x.name, x.version, x.description, x.author, x.api, x.access,
                  x.commands, x.widget, x.bytes, x.sha256, x.published, x.versions)

// The management families, from their tables' rows (collab/management.hpp).
#define ZELTO_WIRE_FIELDS_ROW(T, i, name, form, ...) ZELTO_WIRE_FIELDS(manage::T, __VA_ARGS__)
#define ZELTO_WIRE_FIELDS_TABLE(TABLE) TABLE(ZELTO_WIRE_FIELDS_ROW)
ZELTO_MANAGE_TABLES(ZELTO_WIRE_FIELDS_TABLE)
#undef ZELTO_WIRE_FIELDS_TABLE
#undef ZELTO_WIRE_FIELDS_ROW

// Client messages' records, in the wire's field order (the structs list some otherwise).
ZELTO_WIRE_FIELDS(HelloRejoin, x.session, x.client_id, x.seq, trailing(x.secret))
ZELTO_WIRE_FIELDS(MemberProof, x.client_id, x.secret)

// The live-session families, from their tables' rows (collab/messages.hpp).
#define ZELTO_WIRE_LIVE_FIELDS_ROW(T, i, name, form, ...) ZELTO_WIRE_FIELDS(T, __VA_ARGS__)
#define ZELTO_WIRE_LIVE_FIELDS_TABLE(TABLE) TABLE(ZELTO_WIRE_LIVE_FIELDS_ROW)
ZELTO_LIVE_TABLES(ZELTO_WIRE_LIVE_FIELDS_TABLE)
#undef ZELTO_WIRE_LIVE_FIELDS_TABLE
#undef ZELTO_WIRE_LIVE_FIELDS_ROW

#undef ZELTO_WIRE_FIELDS
#undef ZELTO_WIRE_UNIT

template <class T>
using IsOptional = codec_detail::is_optional<T>;
template <class T>
using IsVector = codec_detail::is_vector<T>;
template <class T>
struct IsPair : std::false_type {};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type {};
template <class T>
struct IsVariant : std::false_type {};
template <class... T>
struct IsVariant<std::variant<T...>> : std::true_type {};
template <class T>
struct IsNodeIdRef : std::false_type {};
template <class T>
struct IsNodeIdRef<AsNodeId<T>> : std::true_type {};
template <class T>
struct IsTrailing : std::false_type {};
template <class O>
struct IsTrailing<Trailing<O>> : std::true_type {};
template <class T>
struct IsBox : std::false_type {};
template <class T>
struct IsBox<HeapBox<T>> : std::true_type {};
// A list shared between messages (a snapshot's changes): read into a list of its own.
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<const T>> : std::true_type {};

// Writes values; the first failure (a JSON value without text) stops every later write.
struct Put {
    WireBytes& out;
    bool failed = false;
    // Every JSON text of the message is made here in turn.
    std::string scratch{};
    // Changes written once already, copied in where the message shares them.
    const WireSnapshotForm* form = nullptr;

    template <class... T>
    void operator()(const T&... f) {
        (one(f), ...);
    }
    void operator()() {}

    template <class T>
    void one(const T& v) {
        if (failed) return;
        if constexpr (IsNodeIdRef<T>::value) {
            one(v.v);
        } else if constexpr (IsTrailing<T>::value) {
            if (v.v) one(v.v);
        } else if constexpr (std::is_same_v<T, bool>) {
            out.push_back(v ? 1 : 0);
        } else if constexpr (std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::uint64_t>) {
            wire_write_varint_e(out, v);
        } else if constexpr (std::is_same_v<T, double>) {
            std::uint64_t bits;
            std::memcpy(&bits, &v, 8);
            for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        } else if constexpr (std::is_same_v<T, std::string>) {
            wire_write_text_e(out, v);
        } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
            wire_write_varint_e(out, v.size());
            out.insert(out.end(), v.begin(), v.end());
        } else if constexpr (std::is_same_v<T, Json>) {
            failed = !wire_write_json_value_e(out, v, scratch).has_value();
        } else if constexpr (std::is_same_v<T, ChangeOp>) {
            failed = !wire_write_change_op_e(out, v, scratch).has_value();
        } else if constexpr (std::is_same_v<T, Access>) {
            wire_write_varint_e(out, static_cast<std::uint32_t>(v));
        } else if constexpr (IsOptional<T>::value) {
            out.push_back(v ? 1 : 0);
            if (v) one(*v);
        } else if constexpr (std::is_same_v<T, std::vector<ChangeOp>>) {
            failed = !wire_write_change_list_e(out, v, scratch);
        } else if constexpr (IsVector<T>::value) {
            wire_write_varint_e(out, v.size());
            for (const auto& e : v) one(e);
        } else if constexpr (IsPair<T>::value) {
            one(v.first);
            one(v.second);
        } else if constexpr (IsVariant<T>::value) {
            std::visit(
                [&]<class A>(const A& a) {
                    wire_write_varint_e(out, kWireIndex<A>);
                    one(a);
                },
                v);
        } else if constexpr (IsBox<T>::value) {
            one(*v);
        } else if constexpr (IsShared<T>::value) {
            if constexpr (std::is_same_v<T, std::shared_ptr<const std::vector<ChangeOp>>>)
                if (form && v && v == form->changes) return (void)out.insert(out.end(), form->bytes.begin(), form->bytes.end());
            if (v) one(*v);
            else one(typename T::element_type{});
        } else {
            wire_fields(*this, v);
        }
    }
};

// Reads values into place; the first failure keeps its text and stops every later read.
struct Take {
    WireReader& r;
    std::optional<WireError> error;
    // What the lists' elements may take in memory, summed over the message: a few bytes on the wire
    // can stand for a large element, so the byte limit alone doesn't bound what a message decodes to.
    std::uint64_t list_budget = ~std::uint64_t{0};
    std::uint64_t list_bytes = 0;

    template <class... T>
    void operator()(T&&... f) {
        (one(f), ...);
    }
    void operator()() {}

    bool fail(WireError e) {
        error = std::move(e);
        return false;
    }
    template <class R, class T>
    bool set(R&& got, T& into) {
        if (!got) return fail(std::move(got.error()));
        into = std::move(*got);
        return true;
    }

    template <class V, std::size_t... I>
    bool alternative(V& v, std::uint32_t index, std::index_sequence<I...>) {
        bool found = false;
        bool ok = false;
        (void)((kWireIndex<std::variant_alternative_t<I, V>> == index
                    ? (found = true,
                       ok = one(v.template emplace<I>()), true)
                    : false) ||
               ...);
        if (!found) return fail(wire_error(kWireRejected));
        return ok;
    }

    template <class T>
    bool one(T& v) {
        if (error) return false;
        if constexpr (IsNodeIdRef<T>::value) {
            return one(v.v);
        } else if constexpr (IsTrailing<T>::value) {
            if (r.left() == 0) {
                v.v.reset();
                return true;
            }
            // Written only when there: an absent one that says so is no message a writer makes.
            if (!one(v.v)) return false;
            if (!v.v) return fail(wire_error(kWireRejected));
            return true;
        } else if constexpr (std::is_same_v<T, bool>) {
            return set(wire_take_bool(r), v);
        } else if constexpr (std::is_same_v<T, std::uint32_t>) {
            return set(wire_take_varint_u32(r), v);
        } else if constexpr (std::is_same_v<T, std::uint64_t>) {
            return set(wire_take_varint_u64(r), v);
        } else if constexpr (std::is_same_v<T, double>) {
            return set(wire_take_f64(r), v);
        } else if constexpr (std::is_same_v<T, std::string>) {
            return set(wire_take_text(r), v);
        } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
            return set(wire_take_bytes(r), v);
        } else if constexpr (std::is_same_v<T, Json>) {
            return set(wire_take_json(r), v);
        } else if constexpr (std::is_same_v<T, ChangeOp>) {
            return set(wire_take_change_op(r), v);
        } else if constexpr (std::is_same_v<T, Access>) {
            auto i = wire_take_varint_u32(r);
            if (!i) return fail(std::move(i.error()));
            if (*i > 1) return fail(wire_error(kWireRejected));
            v = static_cast<Access>(*i);
            return true;
        } else if constexpr (IsOptional<T>::value) {
            auto present = wire_take_option(r);
            if (!present) return fail(std::move(present.error()));
            if (!*present) {
                v.reset();
                return true;
            }
            return one(v.emplace());
        } else if constexpr (IsVector<T>::value) {
            auto count = wire_take_varint_u64(r);
            if (!count) return fail(std::move(count.error()));
            v.clear();
            v.reserve(wire_list_reserve(*count, r, sizeof(typename T::value_type)));
            for (std::uint64_t i = 0; i < *count; ++i) {
                list_bytes += sizeof(typename T::value_type);
                if (list_bytes > list_budget) return fail(wire_error(kWireListsTooLarge));
                if (!one(v.emplace_back())) return false;
            }
            return true;
        } else if constexpr (IsPair<T>::value) {
            return one(v.first) && one(v.second);
        } else if constexpr (IsVariant<T>::value) {
            auto index = wire_take_varint_u32(r);
            if (!index) return fail(std::move(index.error()));
            return alternative(v, *index, std::make_index_sequence<std::variant_size_v<T>>{});
        } else if constexpr (IsBox<T>::value) {
            return one(*v);
        } else if constexpr (IsShared<T>::value) {
            std::remove_const_t<typename T::element_type> got;
            if (!one(got)) return false;
            v = std::make_shared<const std::remove_const_t<typename T::element_type>>(std::move(got));
            return true;
        } else if constexpr (std::is_same_v<T, manage::admin::Publish>) {
            // A publish (and a stored file, kept as one) is read into a document before anything
            // keeps it, whose typed readers check the created layers' values: no check pass before.
            const bool was = std::exchange(r.creates_read_by_type, true);
            wire_fields(*this, v);
            r.creates_read_by_type = was;
            return !error;
        } else {
            wire_fields(*this, v);
            return !error;
        }
    }
};

}  // namespace zelto::wire_detail
