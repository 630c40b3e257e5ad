#include "zelto/codec/change_wire.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>

namespace zelto {

namespace {

// Values built in memory can nest without the text reader's limit; the writer stops well before
// the stack would.
constexpr int kWireJsonMaxDepth = 512;

}  // namespace

void wire_json_string(std::string& out, std::string_view s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20)
                    out += fmt::format("\\u{:04x}", c);
                else
                    out += static_cast<char>(c);
        }
    }
    out += '"';
}

namespace {

[[nodiscard]] std::expected<void, WireError> write_value(std::string& out, const Json& v, int depth) {
    if (depth > kWireJsonMaxDepth) return std::unexpected(WireError(kCodecRecursionLimit));
    switch (v.type()) {
        case Json::value_t::null: out += "null"; return {};
        case Json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; return {};
        case Json::value_t::number_unsigned: out += fmt::format("{}", v.get<std::uint64_t>()); return {};
        case Json::value_t::number_integer: out += fmt::format("{}", v.get<std::int64_t>()); return {};
        case Json::value_t::number_float: {
            double d = v.get<double>();
            out += std::isfinite(d) ? wire_float_text(d) : std::string("null");
            return {};
        }
        case Json::value_t::string: wire_json_string(out, v.get_ref<const std::string&>()); return {};
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& e : v) {
                if (!first) out += ',';
                first = false;
                if (auto r = write_value(out, e, depth + 1); !r) return r;
            }
            out += ']';
            return {};
        }
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (!first) out += ',';
                first = false;
                wire_json_string(out, it.key());
                out += ':';
                if (auto r = write_value(out, it.value(), depth + 1); !r) return r;
            }
            out += '}';
            return {};
        }
        case Json::value_t::binary:
        case Json::value_t::discarded: break;
    }
    return std::unexpected(WireError("the value has no JSON text"));
}

template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

}  // namespace

std::string wire_float_text(double v) {
    if (!std::isfinite(v)) return "null";
    // Shortest round-trip digits and their decimal exponent, laid out like the wire's JSON writer.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::abs(v), std::chars_format::scientific);
    if (ec != std::errc{}) return "null";
    std::string_view s(buf, static_cast<std::size_t>(end - buf));
    std::size_t epos = s.find('e');
    std::string digits;
    for (char c : s.substr(0, epos))
        if (c != '.') digits += c;
    int exp10 = 0;
    std::string_view es = s.substr(epos + 1);
    if (!es.empty() && es[0] == '+') es.remove_prefix(1);
    std::from_chars(es.data(), es.data() + es.size(), exp10);
    int n = static_cast<int>(digits.size());
    int kk = exp10 + 1;  // position of the decimal point after the first kk digits
    int k = kk - n;      // the value is digits * 10^k
    std::string out = std::signbit(v) ? "-" : "";
    if (k >= 0 && kk <= 16) {
        out += digits;
        out.append(static_cast<std::size_t>(k), '0');
        out += ".0";
    } else if (kk > 0 && kk <= 16) {
        out += digits.substr(0, static_cast<std::size_t>(kk));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(kk));
    } else if (kk > -5 && kk <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-kk), '0');
        out += digits;
    } else if (n == 1) {
        out += digits;
        out += fmt::format("e{}", kk - 1);
    } else {
        out += digits[0];
        out += '.';
        out += digits.substr(1);
        out += fmt::format("e{}", kk - 1);
    }
    return out;
}

std::expected<void, WireError> wire_json_compact_text(std::string& out, const Json& v) { return write_value(out, v, 0); }

void wire_write_varint_e(WireBytes& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<std::uint8_t>((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

void wire_write_text_e(WireBytes& out, std::string_view text) {
    wire_write_varint_e(out, text.size());
    out.insert(out.end(), text.begin(), text.end());
}

void wire_write_node_prop_e(WireBytes& out, NodeProp p) { out.push_back(static_cast<std::uint8_t>(p)); }
void wire_write_doc_key_e(WireBytes& out, DocKey k) { out.push_back(static_cast<std::uint8_t>(k)); }

void wire_write_entry_e(WireBytes& out, const Entry& e) {
    wire_write_varint_e(out, e.index());
    std::visit(Overload{[&](const EntryComment& c) { wire_write_varint_e(out, c.id); },
                        [&](const EntryDevSnapshot& s) { wire_write_varint_e(out, s.id); },
                        [&](const auto& t) { wire_write_text_e(out, t.id); }},
               e);
}

std::expected<void, WireError> wire_write_json_value_e(WireBytes& out, const Json& v) {
    std::string text;
    if (auto r = wire_json_compact_text(text, v); !r) return r;
    wire_write_text_e(out, text);
    return {};
}

std::expected<void, WireError> wire_write_change_op_e(WireBytes& out, const ChangeOp& c) {
    wire_write_varint_e(out, c.index());
    return std::visit(
        Overload{[&](const ChangeCreate& x) -> std::expected<void, WireError> {
                     wire_write_varint_e(out, x.id);
                     if (auto r = wire_write_json_value_e(out, x.kind); !r) return r;
                     if (x.parent) {
                         out.push_back(1);
                         wire_write_varint_e(out, *x.parent);
                     } else {
                         out.push_back(0);
                     }
                     wire_write_text_e(out, x.position);
                     wire_write_varint_e(out, x.props.size());
                     for (const auto& [p, v] : x.props) {
                         wire_write_node_prop_e(out, p);
                         if (auto r = wire_write_json_value_e(out, v); !r) return r;
                     }
                     return {};
                 },
                 [&](const ChangeSet& x) -> std::expected<void, WireError> {
                     wire_write_varint_e(out, x.id);
                     wire_write_node_prop_e(out, x.prop);
                     return wire_write_json_value_e(out, x.value);
                 },
                 [&](const ChangeDelete& x) -> std::expected<void, WireError> {
                     wire_write_varint_e(out, x.id);
                     return {};
                 },
                 [&](const ChangeSetDoc& x) -> std::expected<void, WireError> {
                     wire_write_doc_key_e(out, x.prop);
                     return wire_write_json_value_e(out, x.value);
                 },
                 [&](const ChangePut& x) -> std::expected<void, WireError> {
                     wire_write_entry_e(out, x.entry);
                     return wire_write_json_value_e(out, x.value);
                 },
                 [&](const ChangeRemove& x) -> std::expected<void, WireError> {
                     wire_write_entry_e(out, x.entry);
                     return {};
                 }},
        c);
}

std::expected<void, WireError> wire_encode_change_list_e(WireBytes& out, const std::vector<ChangeOp>& list) {
    wire_write_varint_e(out, list.size());
    for (const auto& c : list)
        if (auto r = wire_write_change_op_e(out, c); !r) return r;
    return {};
}

std::expected<std::uint64_t, WireError> wire_change_list_size(const std::vector<ChangeOp>& list) {
    WireBytes bytes;
    if (auto r = wire_encode_change_list_e(bytes, list); !r) return std::unexpected(std::move(r.error()));
    return static_cast<std::uint64_t>(bytes.size()) + 1;
}

}  // namespace zelto
