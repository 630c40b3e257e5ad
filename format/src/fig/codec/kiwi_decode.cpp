#include "zelto/format/fig/kiwi_decode.hpp"

#include <fmt/format.h>

namespace zelto {

namespace {

template <class T>
using Result = std::expected<T, std::string>;

std::unexpected<std::string> fail(std::string text) { return std::unexpected(std::move(text)); }

Result<KiwiValue> read_field(KiwiReader& r, const KiwiField& field, std::uint32_t depth);

}  // namespace

std::expected<KiwiSchema, std::string> decode_kiwi_schema(std::span<const std::uint8_t> bytes) {
    KiwiCursor c{bytes, 0};
    auto count = c.varuint();
    if (!count) return fail(std::move(count.error()));
    if (*count > kKiwiSchemaMaxCount || *count > c.remaining()) return fail("schema: too many definitions");
    KiwiSchema schema;
    schema.definitions.reserve(*count);
    std::vector<std::int32_t> type_ids;
    for (std::uint32_t d = 0; d < *count; ++d) {
        KiwiDefinition def;
        auto name = c.string();
        if (!name) return fail(std::move(name.error()));
        def.name = std::move(*name);
        auto kind = c.byte();
        if (!kind) return fail(std::move(kind.error()));
        if (*kind > 2) return fail(fmt::format("schema: unknown definition kind {}", *kind));
        def.kind = static_cast<KiwiKind>(*kind);
        auto fields = c.varuint();
        if (!fields) return fail(std::move(fields.error()));
        if (*fields > kKiwiSchemaMaxCount || *fields > c.remaining()) return fail("schema: too many fields");
        def.fields.reserve(*fields);
        for (std::uint32_t f = 0; f < *fields; ++f) {
            KiwiField field;
            auto fname = c.string();
            if (!fname) return fail(std::move(fname.error()));
            field.name = std::move(*fname);
            auto type = c.varint();
            if (!type) return fail(std::move(type.error()));
            auto array = c.byte();
            if (!array) return fail(std::move(array.error()));
            auto value = c.varuint();
            if (!value) return fail(std::move(value.error()));
            field.is_array = (*array & 1) != 0;
            field.value = *value;
            type_ids.push_back(*type);
            def.fields.push_back(std::move(field));
        }
        schema.definitions.push_back(std::move(def));
    }
    std::size_t next = 0;
    for (auto& def : schema.definitions) {
        for (auto& field : def.fields) {
            const std::int32_t id = type_ids[next++];
            if (def.kind == KiwiKind::Enum) {
                // An enum value has no type, whatever id was written.
                field.is_array = false;
                continue;
            }
            if (id < 0) {
                auto builtin = kiwi_builtin_type(id);
                if (!builtin) return fail(fmt::format("schema: unknown type {}", id));
                field.type = *builtin;
            } else if (static_cast<std::uint32_t>(id) >= *count) {
                return fail(fmt::format("schema: field {} names missing definition {}", field.name, id));
            } else {
                field.type = KiwiType::definition(static_cast<std::uint32_t>(id));
            }
        }
    }
    return schema;
}

namespace {

constexpr std::string_view kTooManyValues = "message: too many values";

// The scalar budget counts 16-byte slots of the tree: a value takes one, an entry of a struct or
// message two, as it carries its name beside its value.
bool spend_scalar(KiwiReader& r) {
    if (r.scalar_budget == 0) return false;
    --r.scalar_budget;
    return true;
}

Result<KiwiValue> read_value(KiwiReader& r, const KiwiType& type, std::uint32_t depth) {
    if (!spend_scalar(r)) return fail(std::string(kTooManyValues));
    auto& c = r.cursor;
    using T = KiwiType::Tag;
    switch (type.tag) {
        case T::Bool: {
            auto b = c.byte();
            if (!b) return fail(std::move(b.error()));
            return KiwiValue::boolean(*b != 0);
        }
        case T::Byte: {
            auto b = c.byte();
            if (!b) return fail(std::move(b.error()));
            return KiwiValue::uint(*b);
        }
        case T::Int: {
            auto v = c.varint();
            if (!v) return fail(std::move(v.error()));
            return KiwiValue::integer(*v);
        }
        case T::Uint: {
            auto v = c.varuint();
            if (!v) return fail(std::move(v.error()));
            return KiwiValue::uint(*v);
        }
        case T::Float: {
            auto v = c.float32();
            if (!v) return fail(std::move(v.error()));
            return KiwiValue::float32(*v);
        }
        case T::Str: {
            auto v = c.string();
            if (!v) return fail(std::move(v.error()));
            return KiwiValue::str(std::move(*v));
        }
        case T::Int64: {
            auto v = c.varint64();
            if (!v) return fail(std::move(v.error()));
            return KiwiValue::integer(*v);
        }
        case T::Uint64: {
            auto v = c.varuint64();
            if (!v) return fail(std::move(v.error()));
            return KiwiValue::uint(*v);
        }
        case T::Def: return decode_kiwi_message(r, type.def, depth + 1);
    }
    return fail("message: untyped field");
}

Result<KiwiValue> read_field(KiwiReader& r, const KiwiField& field, std::uint32_t depth) {
    if (!field.type) return fail("message: untyped field");
    if (!field.is_array) return read_value(r, *field.type, depth);
    auto& c = r.cursor;
    auto count = c.varuint();
    if (!count) return fail(std::move(count.error()));
    if (*count > c.remaining()) return fail("message: array longer than the data");
    if (field.type->tag == KiwiType::Tag::Byte) {
        if (r.budget < 1 || !spend_scalar(r)) return fail(std::string(kTooManyValues));
        r.budget -= 1;
        const auto* at = c.data.data() + c.pos;
        c.pos += *count;
        return KiwiValue::bytes(std::vector<std::uint8_t>(at, at + *count));
    }
    if (r.budget < *count) return fail(std::string(kTooManyValues));
    r.budget -= *count;
    std::vector<KiwiValue> items;
    items.reserve(*count);
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto v = read_value(r, *field.type, depth);
        if (!v) return fail(std::move(v.error()));
        items.push_back(std::move(*v));
    }
    return KiwiValue::array(std::move(items));
}

}  // namespace

std::expected<KiwiValue, std::string> decode_kiwi_message(KiwiReader& r, std::uint32_t index, std::uint32_t depth) {
    if (depth > kKiwiMaxDepth) return fail("message: nested too deeply");
    if (r.budget == 0) return fail(std::string(kTooManyValues));
    r.budget -= 1;
    if (index >= r.schema.definitions.size()) return fail("message: missing definition");
    const auto& def = r.schema.definitions[index];
    switch (def.kind) {
        case KiwiKind::Enum: {
            auto n = r.cursor.varuint();
            if (!n) return fail(std::move(n.error()));
            for (const auto& f : def.fields)
                if (f.value == *n) return KiwiValue::enumeration(f.name);
            return KiwiValue::uint(*n);
        }
        case KiwiKind::Struct: {
            std::vector<KiwiEntry> entries;
            entries.reserve(def.fields.size());
            for (const auto& f : def.fields) {
                auto v = read_field(r, f, depth);
                if (!v) return fail(std::move(v.error()));
                if (!spend_scalar(r)) return fail(std::string(kTooManyValues));
                entries.push_back({f.name, std::move(*v)});
            }
            return KiwiValue::object(std::move(entries));
        }
        case KiwiKind::Message: {
            std::vector<KiwiEntry> entries;
            for (;;) {
                auto k = r.cursor.varuint();
                if (!k) return fail(std::move(k.error()));
                if (*k == 0) break;
                const KiwiField* field = nullptr;
                for (const auto& f : def.fields)
                    if (f.value == *k) {
                        field = &f;
                        break;
                    }
                if (!field) return fail(fmt::format("message: {} has no field {}", def.name, *k));
                auto v = read_field(r, *field, depth);
                if (!v) return fail(std::move(v.error()));
                if (!spend_scalar(r)) return fail(std::string(kTooManyValues));
                entries.push_back({field->name, std::move(*v)});
            }
            return KiwiValue::object(std::move(entries));
        }
    }
    return fail("message: missing definition");
}

std::expected<FigMessage, std::string> decode_fig_message(KiwiSchema schema,
                                                           std::span<const std::uint8_t> message_chunk,
                                                           const KiwiLimits& limits) {
    auto owned = std::make_unique<KiwiSchema>(std::move(schema));
    auto index = kiwi_find_definition(*owned, "Message");
    if (!index) return fail("the schema has no Message definition");
    KiwiReader reader(*owned, message_chunk, limits);
    auto root = decode_kiwi_message(reader, *index, 0);
    if (!root) return fail(std::move(root.error()));
    return FigMessage{std::move(owned), std::move(*root)};
}

std::expected<FigMessage, std::string> decode_fig_payload(std::span<const std::uint8_t> schema_chunk,
                                                           std::span<const std::uint8_t> message_chunk,
                                                           const KiwiLimits& limits) {
    auto schema = decode_kiwi_schema(schema_chunk);
    if (!schema) return fail(std::move(schema.error()));
    return decode_fig_message(std::move(*schema), message_chunk, limits);
}

}  // namespace zelto
