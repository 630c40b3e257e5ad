// Random text as a document root, and the same bytes spliced into a valid root at the places where
// the reader buffers (a node's flattened kind, a paint's kind, an action inside a block) and nests
// deep. A read either fails with a message or gives a document that writes and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "zelto/codec/json_sink.hpp"
#include "zelto/format/document_root.hpp"

using namespace zelto;

namespace {

void read_and_round_trip(std::string_view text) {
    auto first = json_de_document_f(text);
    if (!first) return;
    std::string written;
    {
        JsonSink s(written);
        json_text_document_root(s, first->document);
    }
    auto again = json_de_document_f(written);
    if (!again) std::abort();
    std::string rewritten;
    {
        JsonSink s(rewritten);
        json_text_document_root(s, again->document);
    }
    if (rewritten != written) std::abort();
}

// A root whose one page holds a layer; `hole` marks where the input goes.
constexpr std::string_view kShells[] = {
    // Beside a layer's own keys: buffered for its kind.
    R"({"name":"d","pages":[1],"nodes":{"1":{"id":1,"name":"P","type":"page","children":[2],"width":0,"height":0},)"
    R"("2":{"id":2,"name":"v","parent":1,"width":1,"height":1,@}},"next_id":3})",
    // A paint's kind members.
    R"({"name":"d","pages":[1],"nodes":{"1":{"id":1,"name":"P","type":"page","width":0,"height":0,)"
    R"("fills":[{"opacity":0.5,@}]}},"next_id":2})",
    // An action nested in a conditional block, itself inside an interaction.
    R"({"name":"d","pages":[1],"nodes":{"1":{"id":1,"name":"P","type":"page","width":0,"height":0,)"
    R"("interactions":[{"actions":[{"type":"conditional","blocks":[{"actions":[@]}]}]}]}},"next_id":2})",
    // A text layer's body and style runs.
    R"({"name":"d","pages":[1],"nodes":{"1":{"id":1,"name":"P","type":"page","children":[2],"width":0,"height":0},)"
    R"("2":{"id":2,"name":"t","parent":1,"width":1,"height":1,"type":"text","runs":[@]}},"next_id":3})",
    // The variable store and a comment with its flattened first message.
    R"({"name":"d","pages":[],"nodes":{},"next_id":1,"variables":@,"comments":[{"id":1,"page":1,"x":0,"y":0,"author":"a","text":"t","reactions":[@]}]})",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    read_and_round_trip(input);
    if (size == 0) return 0;
    // The first byte picks a shell; the rest fills each of its holes.
    const auto& shell = kShells[data[0] % std::size(kShells)];
    const std::string_view piece = input.substr(1);
    std::string text;
    text.reserve(shell.size() + 2 * piece.size());
    for (char c : shell) {
        if (c == '@')
            text.append(piece);
        else
            text.push_back(c);
    }
    read_and_round_trip(text);
    return 0;
}
