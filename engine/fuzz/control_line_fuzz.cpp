// Random bytes as control request lines: framed from pieces of any size, then read by the one line
// decoder with and without a token. Whatever comes in gets a reply, a skip or a close; a reply is one
// JSON object, and checking a line agrees with reading it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "zelto/codec/json_text.hpp"
#include "zelto/engine/control_line.hpp"

using namespace zelto;

namespace {

void check_reply(const std::optional<std::string>& reply) {
    if (!reply) return;
    auto v = codec_parse_json(*reply);
    if (!v || !v->is_object() || !v->contains("error") || !v->contains("id")) std::abort();
}

void decode(std::string_view line, const std::optional<std::string>& token) {
    ControlDecoded d = control_decode_line(line, token);
    check_reply(d.reply);
    switch (d.what) {
        case ControlLine::call:
            if (!d.call || d.reply) std::abort();
            // What passed must be a whole JSON value, read the same way by the full reader.
            if (!codec_parse_json(line)) std::abort();
            break;
        case ControlLine::reply:
            if (!d.reply || d.call) std::abort();
            break;
        case ControlLine::skip:
        case ControlLine::close:
            if (d.call) std::abort();
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the piece size for framing and whether a token is required.
    const std::size_t piece = 1 + data[0] % 64;
    const std::optional<std::string> token =
        data[0] & 0x80 ? std::optional<std::string>("k") : std::nullopt;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string_view all = rest;
    ControlFramer framer;
    std::size_t lines_start = 0;
    while (!rest.empty()) {
        std::size_t n = std::min(piece, rest.size());
        framer.feed(rest.substr(0, n));
        rest.remove_prefix(n);
        std::string_view line;
        while (framer.next(line) == ControlFramer::Next::line) {
            // Lines come out as the input has them, in order.
            std::size_t nl = all.find('\n', lines_start);
            if (nl == std::string_view::npos || all.substr(lines_start, nl - lines_start) != line) std::abort();
            lines_start = nl + 1;
            decode(line, token);
        }
    }
    if (framer.rest() != all.substr(lines_start)) std::abort();
    decode(framer.rest(), token);
    return 0;
}
