/*
 * Covers the way from the bytes of a .fig file to a document: chunk framing, decompression, schema
 * and message decoding, the zip package around them, and the import with its warnings. A file is
 * either a bare canvas or a zip with `canvas.fig` at its top. The canvas holds a schema chunk and
 * a message chunk, and the message can be decoded only with the schema read before it. The helpers
 * build such files step by step, so that a test can damage one layer and leave the others whole.
 * Much of the rest checks the size limits and the exact error texts.
 */
#include "zelto/format/fig/fig_read.hpp"

#include <gtest/gtest.h>
#include <zlib.h>
#include <zstd.h>

#include <cstring>
#include <optional>

#include <fmt/format.h>

#include "zelto/format/fig/fig_container.hpp"
#include "zelto/format/fig/kiwi_encode.hpp"
#include "zelto/format/fig/schema_text.hpp"
#include "zelto/format/zip_writer.hpp"
#include "zelto/testkit/image_bytes.hpp"

namespace zelto {

// The same alias as the raster export's, which a batch may bring in beside it.
using Bytes = std::vector<std::uint8_t>;

namespace {

using test::text_bytes;

// A small schema and one message of it, as the export would write them.
struct Payload {
    // Both parts are encoded but not yet compressed; `write_fig_container` takes them in this
    // form, while `canvas_of` needs them deflated first.
    Bytes schema;
    Bytes message;
};

// The definition is called Message because the reader looks for that name as the root. Its fields
// have the numbers 2 and 3, which leaves 9 free as an unknown field for a later test.
Payload small_payload() {
    auto schema = compile_schema_text("message Message uint sessionID=2, string name=3\n");
    EXPECT_TRUE(schema);
    Payload p;
    p.schema = encode_kiwi_schema(*schema);
    auto r = encode_kiwi_message(*schema, 0,
                                 KiwiValue::object({{"sessionID", KiwiValue::uint(7)}, {"name", KiwiValue::str("page")}}),
                                 p.message, 0);
    EXPECT_TRUE(r);
    return p;
}

// Frames the chunks as given, without compressing them, so a test can pass damaged ones. The
// layout is the magic, the version 101 in four bytes, then for each chunk its length in four bytes
// and its data.
Bytes canvas_of(const std::vector<Bytes>& chunks, std::string_view magic = "fig-kiwi") {
    Bytes out(magic.begin(), magic.end());
    out.insert(out.end(), {101, 0, 0, 0});
    for (const auto& c : chunks) {
        const auto n = static_cast<std::uint32_t>(c.size());
        // Lengths are written with the low byte first: a length of 3 becomes 3, 0, 0, 0.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
        out.insert(out.end(), c.begin(), c.end());
    }
    return out;
}

Bytes raw_deflate(const Bytes& b) { return fig_deflate_raw(b).value(); }

// The buffer starts at the largest size zlib could need; `compress2` then sets `n` to the size
// used, and the rest is cut off. A tail left in place would be read as bytes behind the stream.
Bytes zlib_wrapped(const Bytes& b) {
    uLongf n = compressBound(static_cast<uLong>(b.size()));
    Bytes out(n);
    EXPECT_EQ(compress2(out.data(), &n, b.data(), static_cast<uLong>(b.size()), 9), Z_OK);
    out.resize(n);
    return out;
}

Bytes zstd_frame(const Bytes& b) {
    Bytes out(ZSTD_compressBound(b.size()));
    // The result is a size or an error code in the same type, so it has to be checked before it is
    // used as a length.
    const std::size_t n = ZSTD_compress(out.data(), out.size(), b.data(), b.size(), 3);
    EXPECT_FALSE(ZSTD_isError(n));
    out.resize(n);
    return out;
}

// Builds a zip from names and bytes, in the given order. The archive is complete only after
// `finish`, which writes the directory at its end.
Bytes package(const std::vector<std::pair<std::string, Bytes>>& members) {
    ZipWriter w;
    for (const auto& [name, data] : members)
        EXPECT_TRUE(write_zip_member(w, name, kStoredMemberSettings, std::span<const std::uint8_t>(data)));
    return w.finish().value();
}

// Success gives the text "(read)", so a file that is read against expectation shows up as a plain
// mismatch and `error` isn't called on a good result.
std::string read_error(const Bytes& b, const FigReadLimits& limits = {}) {
    auto r = fig_read_file(b, limits);
    return r ? std::string("(read)") : r.error();
}

TEST(FigContainer, WrittenBytesAndSizeLimit) {
    const Payload p = small_payload();
    auto c = write_fig_container(p.schema, p.message);
    ASSERT_TRUE(c);
    // The least a canvas with two chunks can take: 8 bytes of magic, 4 of version and two lengths
    // of 4 make 20.
    ASSERT_GE(c->size(), 20u);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(c->data()), 8), "fig-kiwi");
    EXPECT_EQ((Bytes(c->begin() + 8, c->begin() + 12)), (Bytes{101, 0, 0, 0}));
    auto chunks = fig_split_chunks(*c);
    ASSERT_TRUE(chunks);
    ASSERT_EQ(chunks->size(), 2u);
    EXPECT_EQ(fig_inflate_chunk((*chunks)[0]).value(), p.schema);
    EXPECT_EQ(fig_inflate_chunk((*chunks)[1]).value(), p.message);
    // Exactly at the limit is written, one byte under it refused.
    auto exact = write_fig_container(p.schema, p.message, c->size());
    EXPECT_TRUE(exact);
    auto over = write_fig_container(p.schema, p.message, c->size() - 1);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), FormatError::invalid("the document is too large for a .fig file"));
}

TEST(FigContainer, FramingRefusals) {
    const Bytes a{1, 2, 3};
    struct Case {
        const char* what;
        Bytes canvas;
        std::string text;
    };
    // This third chunk claims 9 bytes and has 1, and the next canvas ends inside the length
    // itself. Schema and message are whole in both, so a reader that stopped after two chunks
    // would miss the damage.
    Bytes cut_third = canvas_of({a, a});
    cut_third.insert(cut_third.end(), {9, 0, 0, 0, 1});
    Bytes cut_length = canvas_of({a, a});
    cut_length.insert(cut_length.end(), {9, 0});
    // The rows step over the header's edge: 11 bytes are too few for magic and version, while 12
    // pass the header check and fail because no chunk follows.
    const std::vector<Case> cases = {
        {"11 bytes", text_bytes("fig-kiwi\x65\0\0"), ".fig file: canvas.fig has no header"},
        {"no magic", canvas_of({a, a}, "fog-kiwi"), ".fig file: canvas.fig has no header"},
        {"12 bytes", canvas_of({}), ".fig file: canvas.fig needs a schema and a message chunk"},
        {"one chunk", canvas_of({a}), ".fig file: canvas.fig needs a schema and a message chunk"},
        {"third chunk cut", cut_third, ".fig file: truncated chunk"},
        {"length cut", cut_length, ".fig file: truncated chunk"},
    };
    for (const auto& c : cases) {
        auto r = fig_split_chunks(c.canvas);
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.error(), c.text) << c.what;
    }
    // Seventeen chunks: the first sixteen are framed, the rest not looked at.
    std::vector<Bytes> seventeen(17, a);
    Bytes many = canvas_of(seventeen);
    // A single byte is no whole length. Looking past the sixteenth chunk would end in a truncation
    // error instead of a result.
    many.push_back(0xFF);
    auto r = fig_split_chunks(many);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->size(), 16u);
}

TEST(FigContainer, ChunkCompressionForms) {
    const Bytes data = text_bytes("schema and message bytes, schema and message bytes");
    // The framing doesn't say how a chunk is compressed, so the form has to be told from the
    // chunk's own first bytes.
    EXPECT_EQ(fig_inflate_chunk(zlib_wrapped(data)).value(), data);
    EXPECT_EQ(fig_inflate_chunk(zstd_frame(data)).value(), data);

    // Three bytes are missing from the end, so the frame's header still reads well and the damage
    // shows only while decoding.
    Bytes damaged = zstd_frame(Bytes(5000, 'x'));
    damaged.resize(damaged.size() - 3);
    EXPECT_EQ(fig_inflate_chunk(damaged).error(), ".fig file: damaged or oversized zstd chunk");
    // Bytes after the frame, or a second frame, are damage: nothing is left unread silently.
    Bytes trailing = zstd_frame(data);
    trailing.push_back(0);
    EXPECT_EQ(fig_inflate_chunk(trailing).error(), ".fig file: damaged or oversized zstd chunk");
    Bytes two = zstd_frame(data);
    const Bytes second = zstd_frame(data);
    two.insert(two.end(), second.begin(), second.end());
    EXPECT_EQ(fig_inflate_chunk(two).error(), ".fig file: damaged or oversized zstd chunk");
    // A frame whose header cannot be read has the decoder's own text behind "zstd: ".
    const Bytes bad_header{0x28, 0xB5, 0x2F, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // The rest of the text belongs to the zstd library and may change with it, so just the prefix
    // is compared.
    EXPECT_TRUE(fig_inflate_chunk(bad_header).error().starts_with(".fig file: zstd: ")) << fig_inflate_chunk(bad_header).error();
    EXPECT_EQ(fig_inflate_chunk(text_bytes("not deflate at all")).error(), ".fig file: damaged or oversized deflate chunk");
    // Three bytes of the magic are no frame: they go to deflate.
    EXPECT_EQ(fig_inflate_chunk(Bytes{0x28, 0xB5, 0x2F}).error(), ".fig file: damaged or oversized deflate chunk");
}

// Raw-inflates `packed` as one stream with zlib alone: its bytes, or none when the stream doesn't
// end exactly at the last byte.
std::optional<Bytes> inflate_one_stream(const Bytes& packed, std::size_t size) {
    z_stream z{};
    // The negative window size means raw deflate, with no zlib header or checksum, and a window of
    // 32 KiB.
    if (inflateInit2(&z, -15) != Z_OK) return std::nullopt;
    // The spare byte lets a stream that yields too much show it: the result is then longer than
    // expected and the comparison fails.
    Bytes out(size + 1);
    // zlib's input pointer isn't const by default, but `inflate` doesn't write through it.
    z.next_in = const_cast<Bytef*>(packed.data());
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    // Both conditions are needed. Pieces written as separate streams would reach an end too, but
    // with input left over.
    const bool whole = rc == Z_STREAM_END && z.avail_in == 0;
    out.resize(out.size() - z.avail_out);
    inflateEnd(&z);
    if (!whole) return std::nullopt;
    return out;
}

TEST(FigContainer, LargeChunksDeflateInPiecesAsOneStream) {
    // Varied blocks repeated at distances up to 20 KiB, so that matches reach back across every join.
    const auto data_of = [](std::size_t size) {
        Bytes block(20000);
        std::uint32_t x = 12345;
        // A fixed generator gives the same bytes on each run. The top byte is used because the low
        // bits of such a generator repeat after a short period.
        for (auto& b : block) b = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 24);
        Bytes data(size);
        // The block repeats every 20,000 bytes, well within deflate's 32 KiB window. The XOR
        // changes its bytes every 100,000, so the data isn't one endless repeat: byte 100,000 is
        // block[0] ^ 1.
        for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(block[i % block.size()] ^ (i / 100000));
        return data;
    };
    const std::size_t kib = 1024;
    // The first three sizes lie just below, at and just above 512 KiB, and the others take longer
    // input with a last part that isn't full.
    for (const std::size_t size : {512 * kib - 1, 512 * kib, 512 * kib + 1, 900 * kib, 5 * 1024 * kib + 7}) {
        SCOPED_TRACE(size);
        const Bytes data = data_of(size);
        const Bytes packed = raw_deflate(data);
        // zlib alone checks the stream first. The project's own inflater could accept a fault that
        // its deflater makes in the same way.
        EXPECT_EQ(inflate_one_stream(packed, size), data);
        EXPECT_EQ(fig_inflate_chunk(packed).value(), data);
        // Each piece starts from the bytes before it: the pieces pack about as tight as one pass.
        uLongf one_pass = compressBound(static_cast<uLong>(size));
        Bytes whole(one_pass);
        z_stream z{};
        // Level 1 in a single pass is the yardstick for size. The settings must stay comparable to
        // those of `fig_deflate_raw`, or the bound below says nothing about the joins.
        ASSERT_EQ(deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
        z.next_in = const_cast<Bytef*>(data.data());
        z.avail_in = static_cast<uInt>(size);
        z.next_out = whole.data();
        z.avail_out = static_cast<uInt>(whole.size());
        ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
        // The variable held the buffer's bound until here and now takes the real size, read before
        // `deflateEnd` releases the stream.
        one_pass = z.total_out;
        deflateEnd(&z);
        // One percent and 64 bytes are allowed for the joins. Pieces that started without the
        // bytes before them would lose the matches that reach back.
        EXPECT_LE(packed.size(), one_pass + one_pass / 100 + 64);
    }
}

TEST(FigContainer, OutputCapHoldsForEveryForm) {
    const Bytes data(1000, 'z');
    // The cap counts the bytes that come out and includes its own value: 1000 bytes pass a cap of
    // 1000 and fail one of 999.
    for (const Bytes& chunk : {raw_deflate(data), zlib_wrapped(data)}) {
        EXPECT_TRUE(fig_inflate_chunk(chunk, 1000));
        EXPECT_EQ(fig_inflate_chunk(chunk, 999).error(), ".fig file: damaged or oversized deflate chunk");
    }
    EXPECT_TRUE(fig_inflate_chunk(zstd_frame(data), 1000));
    EXPECT_EQ(fig_inflate_chunk(zstd_frame(data), 999).error(), ".fig file: damaged or oversized zstd chunk");
}

TEST(FigContainer, ABombChunkStopsOneByteOverTheRealCap) {
    // 536,870,913 zero bytes deflate to about half a megabyte.
    Bytes chunk;
    {
        z_stream s{};
        ASSERT_EQ(deflateInit2(&s, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
        const Bytes zeros(1 << 20, 0);
        Bytes out(1 << 16);
        // One byte more than the default cap allows. The zeros are fed in pieces of 1 MiB, so the
        // test itself doesn't hold the whole input in memory.
        std::uint64_t left = kFigChunkMax + 1;
        int rc = Z_OK;
        while (rc != Z_STREAM_END) {
            const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, zeros.size()));
            s.next_in = const_cast<Bytef*>(zeros.data());
            s.avail_in = static_cast<uInt>(piece);
            // Subtracted before the call, so that `left` is 0 while the last piece goes in and
            // that call already asks zlib to finish.
            left -= piece;
            do {
                s.next_out = out.data();
                s.avail_out = static_cast<uInt>(out.size());
                rc = deflate(&s, left == 0 ? Z_FINISH : Z_NO_FLUSH);
                // A full output buffer means zlib may hold more, so the loop drains it again
                // before new input is given.
                chunk.insert(chunk.end(), out.data(), out.data() + (out.size() - s.avail_out));
            } while (s.avail_out == 0);
        }
        deflateEnd(&s);
    }
    EXPECT_EQ(fig_inflate_chunk(chunk).error(), ".fig file: damaged or oversized deflate chunk");
}

TEST(FigRead, BareAndPackagedFilesDecode) {
    const Payload p = small_payload();
    const Bytes canvas = write_fig_container(p.schema, p.message).value();
    auto bare = fig_read_file(canvas);
    ASSERT_TRUE(bare) << bare.error();
    // The names come from the schema, since the message itself carries only field numbers. A bare
    // canvas has neither a file name nor images.
    EXPECT_EQ(kiwi_value_debug(bare->message.root), "Object([(\"sessionID\", Uint(7)), (\"name\", Str(\"page\"))])");
    EXPECT_FALSE(bare->file_name);
    EXPECT_FALSE(fig_image_loader(*bare, "abcd"));

    // Any rest of the magic and any version are accepted.
    Bytes odd = canvas;
    // Overwrites the second half of the magic and the four version bytes, and leaves "fig-" in
    // place. `memcpy` with a length is used because the text contains zero bytes.
    std::memcpy(odd.data() + 4, "zzzz\0\0\0\0", 8);
    EXPECT_TRUE(fig_read_file(odd));
    EXPECT_TRUE(is_fig_file(canvas));

    const Bytes image = text_bytes("image bytes");
    const Bytes zip = package({{"canvas.fig", canvas},
                               {"meta.json", text_bytes(R"({"file_name":"  Spaced  "})")},
                               {"images/ABCdef0123", image}});
    EXPECT_TRUE(is_fig_file(zip));
    auto packaged = fig_read_file(zip);
    ASSERT_TRUE(packaged) << packaged.error();
    // The name keeps its outer spaces, although a name of spaces alone counts as none below.
    EXPECT_EQ(packaged->file_name, "  Spaced  ");
    EXPECT_EQ(fig_image_loader(*packaged, "ABCdef0123"), image);
    // Refused are an empty key, one with a hyphen, one that isn't in the package and one of 129
    // characters. An image that can't be found is an empty result, not an error.
    for (const std::string& key : std::vector<std::string>{"", "ABC-def", "abcd", std::string(129, 'a')})
        EXPECT_FALSE(fig_image_loader(*packaged, key)) << key;

    // `meta.json` is optional help: broken JSON, a wrong type or a blank name costs the file name,
    // but the drawing is still read.
    for (const Bytes& meta : {text_bytes("{not json"), text_bytes(R"({"file_name":"   "})"), text_bytes(R"({"file_name":3})"),
                              text_bytes(R"(["file_name"])"), text_bytes(R"({"file_name":""})")}) {
        auto r = fig_read_file(package({{"canvas.fig", canvas}, {"meta.json", meta}}));
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->file_name);
    }
}

TEST(FigRead, RefusalsOfDamagedAndHostileInput) {
    const Payload p = small_payload();
    const Bytes canvas = write_fig_container(p.schema, p.message).value();
    // Starting with "PK" isn't enough to be taken for a .fig file, and neither is a `canvas.fig`
    // inside a folder.
    EXPECT_FALSE(is_fig_file(text_bytes("PK not an archive")));
    EXPECT_FALSE(is_fig_file(text_bytes("fig")));
    EXPECT_FALSE(is_fig_file(package({{"folder/canvas.fig", canvas}})));

    EXPECT_TRUE(read_error(text_bytes("PK not an archive")).starts_with(".fig file: "));
    // The member reader's own text, without the prefix.
    const std::string nested = read_error(package({{"folder/canvas.fig", canvas}}));
    EXPECT_TRUE(nested.starts_with("canvas.fig")) << nested;

    // The schema is decoded before the message chunk is touched.
    const Bytes bad_schema = canvas_of({raw_deflate(Bytes{0x05}), text_bytes("garbage")});
    // Both chunks are bad, and the schema's error is the one reported. The single byte announces
    // five definitions with nothing behind it, so the count is refused before any is read.
    EXPECT_EQ(read_error(bad_schema), ".fig file: schema: too many definitions");
    const Bytes bad_message = canvas_of({raw_deflate(p.schema), text_bytes("garbage")});
    EXPECT_EQ(read_error(bad_message), ".fig file: damaged or oversized deflate chunk");
    auto other = compile_schema_text("message Other uint a=1\n");
    // The schema is valid in itself but defines only Other, so there is nothing to decode the
    // message as.
    const Bytes no_message = canvas_of({raw_deflate(encode_kiwi_schema(*other)), raw_deflate(Bytes{0x00})});
    EXPECT_EQ(read_error(no_message), ".fig file: the schema has no Message definition");
    // The message starts with field number 9, which the schema doesn't define. Decoding can't skip
    // it, because without a type the length of its value is unknown.
    const Bytes unknown_field = canvas_of({raw_deflate(p.schema), raw_deflate(Bytes{0x09, 0x00})});
    EXPECT_EQ(read_error(unknown_field), ".fig file: message: Message has no field 9");
    // With one byte allowed per chunk the schema already goes over, so a good file fails in the
    // same way as a damaged one.
    EXPECT_EQ(read_error(canvas, FigReadLimits{1, {}}), ".fig file: damaged or oversized deflate chunk");
}

TEST(FigRead, ACanvasOverItsCapIsRefusedByTheMemberReader) {
    // 256 MiB and one byte of zeros, deflated to a few hundred kilobytes: the read stops one byte over.
    ZipWriter w;
    ASSERT_TRUE(w.begin_member("canvas.fig", MemberSettings{true, 1}));
    const Bytes piece(1 << 20, 0);
    // 256 pieces of 1 MiB fill the cap exactly, and the single byte after them goes over it. The
    // error has no ".fig file: " in front, as it comes from the member reader.
    for (int i = 0; i < 256; ++i) ASSERT_TRUE(w.write(piece));
    ASSERT_TRUE(w.write(Bytes(1, 0)));
    ASSERT_TRUE(w.end_member());
    const Bytes zip = w.finish().value();
    EXPECT_EQ(read_error(zip), "canvas.fig is too large");
}

TEST(FigRead, StructScalarsInALongArrayFailFast) {
    // A struct of 10,000 bools in an array of 50,000 elements: the values cost the first budget
    // 50,001, but the scalars stop it long before the tree is built.
    std::string fields;
    for (int i = 0; i < 10'000; ++i) fields += fmt::format("{}bool b{}", i ? ", " : "", i);
    auto schema = compile_schema_text("struct Wide " + fields + "\nmessage Message Wide[] w=1\n");
    ASSERT_TRUE(schema);
    // The message is written by hand: field 1, then the element count, then one byte for each
    // bool, since struct fields carry no numbers.
    Bytes message{0x01};
    kiwi_write_varuint(message, 50'000);
    message.resize(message.size() + 3'000'000, 1);  // past the scalar cap, short of the whole array
    const Bytes canvas = canvas_of({raw_deflate(encode_kiwi_schema(*schema)), raw_deflate(message)});
    FigReadLimits limits;
    limits.kiwi.scalars = 2'000'000;  // the real cap bounds memory the same way, at a larger size
    // The 3,000,000 bytes are more than the 2,000,000 scalars allowed and far fewer than the
    // 500,000,000 of the whole array. The error must therefore name the count; running to the end
    // of the input would give a different one.
    EXPECT_EQ(read_error(canvas, limits), ".fig file: message: too many values");
}

TEST(FigRead, TheImportMapsTheMessageAndBuildsTheDocument) {
    const Payload p = small_payload();
    const Bytes canvas = write_fig_container(p.schema, p.message).value();
    // The message has a session id and a name but no nodes, so the page in the result has to be
    // made by the import.
    auto r = import_fig_file(canvas, "Fallback");
    ASSERT_TRUE(r) << r.error();
    EXPECT_FALSE(r->document.pages.empty()) << "an empty message still gives a page to draw on";
    // Errors of the reading step reach the caller with their text unchanged.
    EXPECT_EQ(import_fig_file(text_bytes("fig-kiwi"), "F").error(), ".fig file: canvas.fig has no header");
}

TEST(FigImportText, WarningsReworded) {
    // New warnings go behind those already in the list, so `out` starts with one that has to stay.
    std::vector<std::string> out{"first"};
    fig_import_warnings(out, {"3 image fills without image data", "without image data", "paths need geometry=paths",
                              "variables not in the variables JSON", "see the file JSON"});
    // For missing image data the first word is kept as the count and the rest is rewritten. That
    // is why the text without a number comes out starting with "without". The hint about geometry
    // is dropped, as it has no meaning for a file import.
    EXPECT_EQ(out, (std::vector<std::string>{"first", "3 image fill(s) whose image isn't in the file show a grey placeholder",
                                             "without image fill(s) whose image isn't in the file show a grey placeholder",
                                             "variables not in the file", "see the file"}));
    std::vector<std::string> blank;
    // A text of blanks has no first word to take, and the call must cope with that. The second
    // text checks that blanks in front are skipped before the word is read.
    fig_import_warnings(blank, {" \t "});
    fig_import_warnings(blank, {"  without image data"});
    EXPECT_EQ(blank.back(), "without image fill(s) whose image isn't in the file show a grey placeholder");
}

TEST(FigImportText, StyleNames) {
    // Case, hyphens, underscores and joined words all lead to one spelling, so that a style
    // matches however the file writes it. "Regular" is dropped in front of "Italic", and names
    // without a special spelling, such as "Book", pass through.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"semibold", "Semi Bold"},  {"Semi-Bold", "Semi Bold"},       {"SEMI_BOLD", "Semi Bold"},
        {"ExtraBold Italic", "Extra Bold Italic"}, {"Regular_Italic", "Italic"}, {"iTaLiC", "Italic"},
        {"Medium", "Medium"},       {"UltraLight", "Ultra Light"},    {"Book", "Book"},
        {"Heavy Italic", "Heavy Italic"}};
    for (const auto& [in, want] : cases) EXPECT_EQ(fig_style_name(in), want) << in;
}

}  // namespace
}  // namespace zelto
