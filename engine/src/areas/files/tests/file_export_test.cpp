// file.export, file.exportSvg, file.exportLayers and file.exportFramesPdf run as commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <tuple>

#include <fmt/format.h>

#include "engine_test_support.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/export_beside.hpp"
#include "zelto/engine/image_store.hpp"
#include "zelto/format/fig/fig_read.hpp"
#include "zelto/render/image_decode.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "zelto/engine/catalogue.hpp"

namespace zelto {
namespace {

using namespace test;
namespace fs = std::filesystem;

// The bytes of a reply's base64 `data` start as a PDF file does.
bool is_pdf_data(const Json& reply) {
    // The decode result is tested before it is dereferenced, so a payload that is not valid base64
    // gives false rather than undefined behaviour. A reply with no `data` key throws from `at`,
    // which gtest reports as a failure of the test.
    const auto bytes = image_base64_decode(reply.at("data").get<std::string>());
    return bytes && std::string(bytes->begin(), bytes->end()).starts_with("%PDF-");
}

// A temporary folder for one test's files. `dir` is a reference into `scratch`, so `scratch` has
// to stay declared first: members are initialised in declaration order.
struct ScratchDir {
    zelto::test::TempDir scratch{"zelto-export"};
    const fs::path& dir = scratch.path;
    std::string at(std::string_view name) const { return (dir / name).string(); }
};

// A file that cannot be opened reads as an empty vector, not as an error, so a missing export
// shows up in the caller's check of size, format or image. Binary mode keeps the bytes as written.
std::vector<std::uint8_t> read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Throws instead of using an ASSERT macro, because those need a function that returns void. The
// exception ends the running test as a failure, so callers can use the pixmap directly.
Pixmap decode(std::span<const std::uint8_t> bytes) {
    auto img = render_decode_image(bytes, ColorProfile::srgb);
    if (!img) throw std::runtime_error("not an image");
    return std::move(img->pixmap);
}

// Takes a reply that carries its image inline as base64 in `data`. Replies for exports written
// into a folder hold a `path` instead and go through read_file and decode.
Pixmap decode_data(const Json& result) {
    auto bytes = image_base64_decode(result.at("data").get<std::string>());
    if (!bytes) throw std::runtime_error(bytes.error());
    return decode(*bytes);
}

ExportSetting png_at(double scale, std::string suffix = "", ExportFormat format = ExportFormat::png) {
    ExportSetting s;
    s.size = ExportScale{scale};
    s.suffix = std::move(suffix);
    s.format = format;
    return s;
}

// Adds to the page fixture a scratch folder, a way to make a coloured layer and a way to export
// straight to pixels. gtest builds a new fixture for each test, so layers, tabs and files do not
// carry over from one test to the next.
struct FileExport : test::PageFixture {
    ScratchDir scratch;
    // The fills are replaced, not added to, so the layer shows exactly one solid colour and pixel
    // checks can rely on it.
    NodeId painted(double x, double y, double w, double h, Color c, NodeId parent = 0) {
        NodeId id = rect(x, y, w, h, parent);
        edit(id).set_fills({doc_solid_paint(c)});
        return id;
    }
    Pixmap exported(Json args) { return decode_data(run("file.export", args)); }
};

TEST_F(FileExport, ScaleAndSizeArguments) {
    // The three layers make each expected width easy to work out: 256 × 100 for ordinary scaling,
    // a zero width for the case where a target width cannot give a scale, and 2 × 2 so that the
    // largest scale still makes a small image.
    const NodeId wide = rect(0, 0, 256, 100);
    const NodeId flat = rect(0, 200, 0, 50);
    const NodeId tiny = rect(0, 400, 2, 2);
    struct Case {
        const char* args;
        NodeId id;
        std::uint32_t width;
    };
    // Worked widths: 256 × 0.01 = 2.56, which comes out as 3; 2 × 64 = 128; "512w" is 512 / 256 =
    // scale 2; "@50h" is 50 / 100 = scale 0.5, so 256 becomes 128; a bare size of 3 is a scale, so
    // 768. The flat layer would need 512 / 0, falls back to scale 1 and still gives an image one
    // pixel wide.
    for (auto [args, id, width] : std::to_array<Case>({
             {R"({"scale": 0.01})", wide, 3},  // the least; below it refused
             {R"({"scale": 64})", tiny, 128},   // the most; past it refused
             {R"({"scale": "2"})", wide, 512},
             {R"({"scale": "2"})", wide, 512},
             {R"({"size": "512w"})", wide, 512},
             {R"({"size": "@50h"})", wide, 128},
             {R"({"size": 3})", wide, 768},
             {R"({"size": {"by": "width", "value": 128}})", wide, 128},
             {R"({"size": "512w"})", flat, 1},  // no width: scale 1
         })) {
        Json a = json_parse(args);
        a["ids"] = ids({id});
        EXPECT_EQ(exported(a).width, width) << args;
    }
    const std::string size_help =
        "invalid parameters for `file.export`: size: 2x, 512w or 512h (or {by: scale|width|height, value})";
    // Each value fails in its own way: "100x" is past the largest scale of 64, the height is too
    // large, 0 gives no image, "12q" has an unknown unit and `true` is neither number, text nor
    // object. They all have to end in the same help sentence.
    for (const char* bad : {R"("100x")", R"({"by": "height", "value": 20000})", R"(0)", R"("12q")", R"(true)"})
        EXPECT_EQ(fail("file.export", args_of({{"ids", ids({wide})}, {"size", json_parse(bad)}})), size_help) << bad;
    // A scale that is no number is refused, not drawn at 1.
    for (const char* bad : {R"("nonsense")", R"(true)", R"([2])"})
        EXPECT_EQ(fail("file.export", args_of({{"ids", ids({wide})}, {"scale", json_parse(bad)}})),
                  "invalid parameters for `file.export`: `scale` must be a number")
            << bad;
}

// An image over the pixel budget, or wider than a side may be, is refused before anything is drawn,
// with its size and the budget in the sentence; one within it is drawn.
TEST_F(FileExport, AnImageOverThePixelBudgetIsRefusedBeforeItIsDrawn) {
    // The box tests the pixel count and the strip tests the side length. 12000 × 9600 is 115.2
    // million pixels although both sides are under 16384, and 9000 × 7200 is 64.8 million, just
    // over the budget. The strip has only 200,000 pixels but is 20000 wide. At scale 2 the box is
    // 2000 × 1600, well within both limits.
    const NodeId box = rect(0, 0, 1000, 800);
    const NodeId strip = rect(0, 900, 20000, 10);
    struct Case {
        NodeId id;
        // Held as Json so that one table can give a number, a numeric string and a size object.
        Json scale;
        const char* refusal;  // none: drawn
    };
    for (const Case& c : std::vector<Case>{
             {box, 12, "the image would be 12000 × 9600 pixels"},
             {box, "12", "the image would be 12000 × 9600 pixels"},
             {box, Json::object({{"by", "width"}, {"value", 9000}}), "the image would be 9000 × 7200 pixels"},
             {strip, 1, "the image would be 20000 × 10 pixels"},
             {box, 2, nullptr},
         }) {
        Json args = args_of({{"ids", ids({c.id})}, {"format", "png"}, {"path", scratch.at("big.png")}});
        // An object such as {by, value} belongs under `size`, while numbers and numeric strings go
        // under `scale`. Both routes have to reach the same budget check.
        args[c.scale.is_object() ? "size" : "scale"] = c.scale;
        if (!c.refusal) {
            EXPECT_EQ(run("file.export", args)["format"], "png") << c.scale;
            continue;
        }
        EXPECT_EQ(fail("file.export", args),
                  fmt::format("{}, over the export limit of 64 million pixels (16384 on a side): export at a smaller "
                              "scale or size",
                              c.refusal))
            << c.scale;
    }
}

TEST_F(FileExport, ArgumentErrors) {
    const NodeId r = rect(0, 0, 10, 10);
    struct Case {
        const char* args;
        const char* want;
    };
    // The 145 bleed is one point past the limit of 144, and it is refused even though that case
    // names no PDF format. The last case names a layer that does not exist, which counts as having
    // nothing to export rather than as a bad parameter.
    for (auto [args, want] : std::to_array<Case>({
             {R"({"format": "gif"})", "invalid parameters for `file.export`: format: png|jpg|svg|pdf|webp|fig"},
             {R"({"format": "pdf", "bleed": "3 parsecs"})",
              R"(invalid parameters for `file.export`: bleed: points, or a length like "3mm" or "0.125in" (up to 144 pt, 2 in))"},
             {R"({"bleed": 145})",
              R"(invalid parameters for `file.export`: bleed: points, or a length like "3mm" or "0.125in" (up to 144 pt, 2 in))"},
             {R"({"cmyk": "maybe"})", "invalid parameters for `file.export`: cmyk: true or false"},
             {R"({"contentsOnly": [1]})", "invalid parameters for `file.export`: contentsOnly: true or false"},
             {R"({"ids": [424242]})", "command `file.export` is not available right now: nothing to export"},
         })) {
        Json a = json_parse(args);
        // A case that brings its own ids keeps them; the others get a real layer, so that the
        // argument under test is what causes the refusal.
        if (!a.contains("ids")) a["ids"] = ids({r});
        EXPECT_EQ(fail("file.export", a), want) << args;
    }
    // From here the calls give no ids. An existing page without layers and a page id that belongs
    // to no node must give different errors, so the tab is pointed at each in turn.
    tab().page = *doc_add_page(doc_mut(tab()), "Empty");
    EXPECT_EQ(fail("file.export"), "command `file.export` is not available right now: nothing to export")
        << "an empty page";
    tab().page = 999999;
    EXPECT_EQ(fail("file.export"), "no such node 999999");
    // This has to come last, since the checks above need the open tab. The upper-case "FIG" call
    // shows that the whole-file route also refuses when there is no document.
    engine_drop_tabs(e);
    EXPECT_EQ(fail("file.export"), "no open document");
    EXPECT_EQ(fail("file.export", args_of({{"format", "FIG"}})), "no open document");
}

// A path or folder that is no text is refused: `true`, `-1`, `1e308` and `5e-324` wrote files of
// those names in the working folder.
TEST_F(FileExport, APathThatIsNoTextIsRefusedNotWrittenUnderItsJsonText) {
    // The export setting and the frame give file.exportLayers and file.exportFramesPdf something
    // to export. Without them those commands could be refused for having nothing to do, and the
    // check on the path would not be what is tested.
    const NodeId r = rect(0, 0, 10, 10);
    run("export.add", args_of({{"ids", ids({r})}}));
    run("frame.create", args_of({{"x", 50}, {"width", 20}, {"height", 20}}));
    struct Case {
        const char* command;
        const char* key;
        bool takes_ids;
    };
    for (const Case& c : std::to_array<Case>({{"file.export", "path", true},
                                              {"file.exportSvg", "path", true},
                                              {"file.exportFramesPdf", "path", false},
                                              {"variable.export", "path", false},
                                              {"file.exportLayers", "dir", true}}))
        for (const char* bad : {"true", "-1", "1e308", "5e-324"}) {
            // Only the commands that work on chosen layers get ids; the frames and variable
            // exports are called with the path alone.
            Json a = c.takes_ids ? args_of({{"ids", ids({r})}}) : Json::object();
            a[c.key] = json_parse(bad);
            // file.exportSvg reports a bad path under the name `file.export`, so the expected text
            // is adjusted for that one command. The string_view makes the comparison go by
            // characters, since comparing two `const char*` would compare addresses.
            const std::string shown = c.command == std::string_view("file.exportSvg") ? "file.export" : c.command;
            EXPECT_EQ(outcome(c.command, a), fmt::format("invalid parameters for `{}`: `{}` must be a string", shown, c.key))
                << c.command << " " << bad;
        }
}

TEST_F(FileExport, FormatFromPathAndFigRouting) {
    painted(0, 0, 10, 10, Color{1, 0, 0, 1});
    struct Case {
        const char* file;
        const char* format;
        ImageFormat kind;
    };
    // The extension is matched without regard to case. An unknown extension, a missing one and the
    // bare name ".png" all end as PNG. `kind` is checked against the bytes on disk, so a reply
    // that names one format while another is written would fail.
    for (auto [file, format, kind] : std::to_array<Case>({
             {"shot.JPEG", "jpg", ImageFormat::jpeg},
             {"shot.webp", "webp", ImageFormat::webp},
             {"notes.txt", "png", ImageFormat::png},
             {".png", "png", ImageFormat::png},
             {"noext", "png", ImageFormat::png},
         })) {
        const std::string path = scratch.at(file);
        Json r = run("file.export", args_of({{"path", path}}));
        EXPECT_EQ(r.at("format"), format) << file;
        EXPECT_EQ(r.at("path"), path);
        const auto bytes = read_file(path);
        EXPECT_EQ(r.at("bytes").get<std::size_t>(), bytes.size()) << file;
        EXPECT_EQ(render_detect_image_format(bytes), kind) << file;
        // The write goes through a temporary file beside the target. After a successful export
        // only the target may remain.
        EXPECT_FALSE(fs::exists(path + ".tmp-zelto"));
    }
    // An explicit format wins over the extension; "fig" in any case exports the whole file.
    EXPECT_EQ(run("file.export", args_of({{"path", scratch.at("a.jpg")}, {"format", "png"}})).at("format"), "png");
    // The id 424242 is refused as nothing to export in the other formats, but a fig export covers
    // the whole document and so ignores ids.
    EXPECT_EQ(run("file.export", args_of({{"format", "Fig"}, {"ids", ids({424242})}})).at("format"), "fig");
    Json whole = run("file.export", args_of({{"path", scratch.at("whole.FIG")}}));
    EXPECT_EQ(whole.at("format"), "fig");
    const auto package = read_file(scratch.at("whole.FIG"));
    EXPECT_EQ(whole.at("bytes").get<std::size_t>(), package.size());
    // The package is read directly first, so a broken file gives the reader's own error here
    // before file.open is tried on it.
    auto read = fig_read_file(package);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->file_name, tab().document->name);
    // Two exports of an unchanged document must match byte for byte, so anything that varies
    // between runs, such as a time or a random id, would fail this if it got into the package.
    EXPECT_EQ(run("file.export", args_of({{"path", scratch.at("again.fig")}})).at("bytes"), whole.at("bytes"));
    EXPECT_EQ(read_file(scratch.at("again.fig")), package) << "the same document gives the same bytes";
    // Read back through the container, the decoder, the mapping and the tree import: a document again.
    const std::size_t tabs_before = e.tabs().size();
    (void)run("file.open", args_of({{"path", scratch.at("whole.FIG")}}));
    EXPECT_EQ(e.tabs().size(), tabs_before + 1);
    // A write into a missing folder fails, naming the file asked for (not the temporary one the write
    // went through), and leaves nothing behind.
    const std::string missing = scratch.at("no/such/folder/x.png");
    EXPECT_EQ(fail("file.export", args_of({{"path", missing}})), missing + ": No such file or directory")
        << "the error names the file asked for, not the temporary one";
}

// A .fig round trip keeps a text that hugs its content hugging it, and names each kind of the
// developer hand-off and the prototype that the file could not carry.
TEST_F(FileExport, AFigRoundTripKeepsHuggingTextsAndNamesEveryKindItLeftOut) {
    const NodeId frame = run("node.create", args_of({{"type", "frame"}, {"x", 0}, {"y", 0}, {"width", 300}, {"height", 200}}))
                             .at("id").get<NodeId>();
    const NodeId text = run("node.create", args_of({{"type", "text"}, {"x", 10}, {"y", 10}, {"parent", frame}, {"text", "Hello"}}))
                            .at("id").get<NodeId>();
    // Precondition for the checks at the end: the new text must hug on both axes before it is
    // exported, otherwise its state after the round trip would prove little.
    ASSERT_EQ(node(text).child_layout().sizing_h, Sizing::hug);
    ASSERT_EQ(node(text).child_layout().sizing_v, Sizing::hug);
    // One ready mark, one annotation and one flow description are set, one for each warning
    // expected below. The description goes in through the rename command, which is given the same
    // flow name again.
    run("node.set", args_of({{"ids", ids({frame})}, {"props", {{"devStatus", "readyForDev"}}}}));
    run("annotation.add", args_of({{"id", frame}, {"label", "Use the brand spacing"}}));
    run("proto.flow.add", args_of({{"start", frame}, {"name", "Sign in"}}));
    run("proto.flow.rename", args_of({{"start", frame}, {"name", "Sign in"}, {"description", "The first steps"}}));
    const std::string path = scratch.at("handoff.fig");
    const Json r = run("file.export", args_of({{"path", path}}));
    std::vector<std::string> warnings;
    for (const Json& w : r.at("warnings")) warnings.push_back(w.get<std::string>());
    // The warnings are compared as whole strings, so a change of wording in the exporter has to be
    // made here as well.
    for (const char* kind : {"Dev Mode annotations were left out", "ready-for-dev marks were left out",
                             "flow descriptions were left out"})
        EXPECT_NE(std::ranges::find(warnings, kind), warnings.end()) << kind << " not named in " << r.at("warnings").dump();

    (void)run("file.open", args_of({{"path", path}}));
    // Opening the file makes its tab the active one, so this is the document read back and not the
    // one that was exported.
    const Document& back = *e.active_tab()->document;
    // The text is found by its data rather than by its old id, so the test does not depend on ids
    // surviving the round trip. Entries in `nodes` can be empty and are skipped. The document has
    // a single text, so it does not matter that the loop keeps the last one it meets.
    const Node* read_text = nullptr;
    for (const auto& [id, rec] : back.nodes)
        if (rec && rec->as<TextData>()) read_text = &*rec;
    ASSERT_TRUE(read_text) << "no text came back";
    EXPECT_EQ(read_text->as<TextData>()->auto_resize, AutoResize::widthAndHeight);
    EXPECT_EQ(read_text->child_layout().sizing_h, Sizing::hug) << "the text's width no longer hugs its content";
    EXPECT_EQ(read_text->child_layout().sizing_v, Sizing::hug) << "the text's height no longer hugs its content";
}

// The starter templates hold what real files hold (styles, variables, components, instances, auto
// layout, text runs, prototype links): each exports to a file that reads back and opens again, and
// no value of theirs reaches the encoder in a form it refuses.
TEST_F(FileExport, EveryStarterTemplateExportsToAFigFileThatReadsBackAndOpens) {
    const Json templates = run("template.list");
    // Fixes the number of templates, so that an empty or shortened list cannot let the loop pass
    // with little or no work. Adding a template means changing this count.
    ASSERT_EQ(templates.size(), 8u);
    for (const Json& row : templates) {
        const std::string id = row.at("id").get<std::string>();
        (void)run("file.newFromTemplate", args_of({{"template", id}}));
        const std::string path = scratch.at(id + ".fig");
        const Json r = run("file.export", args_of({{"path", path}}));
        EXPECT_EQ(r.at("format"), "fig") << id;
        for (const Json& w : r.at("warnings")) {
            // Other warnings are accepted here, because a template may hold things the format
            // cannot carry. Only those containing "encode:" fail the test.
            EXPECT_EQ(w.get<std::string>().find("encode:"), std::string::npos) << id;
        }
        auto read = fig_read_file(read_file(path));
        ASSERT_TRUE(read) << id << ": " << read.error();
        // Compared before the file is opened again, while the active tab is still the one made
        // from the template.
        EXPECT_EQ(read->file_name, e.active_tab()->document->name) << id;
        const std::size_t tabs_before = e.tabs().size();
        (void)run("file.open", args_of({{"path", path}}));
        EXPECT_EQ(e.tabs().size(), tabs_before + 1) << id;
    }
}

TEST_F(FileExport, WhatIsDrawn) {
    // Red covers x from 0 to 10 and blue covers 5 to 15, so the column at x = 7 lies in the
    // overlap. It is blue when the whole page is drawn and red when the red layer is drawn alone.
    const NodeId red = painted(0, 0, 10, 10, Color{1, 0, 0, 1});
    painted(5, 0, 10, 10, Color{0, 0, 1, 1});  // above red, overlapping its right half
    const NodeId clear = rect(40, 0, 10, 10);
    edit(clear).set_fills({});

    // Channel 0 is red and channel 2 is blue. Thresholds are used instead of exact values, so
    // small differences in colour conversion do not matter.
    auto blue_at = [](const Pixmap& p, std::uint32_t x) { return p.pixel(x, 5)[2] > 200 && p.pixel(x, 5)[0] < 50; };
    Pixmap own = exported(args_of({{"ids", ids({red})}}));
    EXPECT_FALSE(blue_at(own, 7)) << "contents only: the layer alone";
    Pixmap around = exported(args_of({{"ids", ids({red})}, {"contentsOnly", false}}));
    EXPECT_TRUE(blue_at(around, 7)) << "everything on the page, cut to the layer";

    // The slice lies over the same area as the red layer, but shows the page beneath it without
    // `contentsOnly` being turned off.
    const NodeId slice = add_node(doc_mut(tab()), SliceKind{}, "Slice", 0, 0, 10, 10);
    Pixmap sliced = exported(args_of({{"ids", ids({slice})}}));
    EXPECT_EQ(sliced.width, 10u);
    EXPECT_TRUE(blue_at(sliced, 7)) << "a slice draws what lies in its area";

    Pixmap jpeg = decode_data(run("file.export", args_of({{"ids", ids({clear})}, {"format", "jpg"}})));
    // JPEG is lossy, so white is accepted as anything above 250 in each channel. Without a white
    // background the empty pixel could decode as black.
    EXPECT_GT(jpeg.pixel(5, 5)[0], 250);
    EXPECT_GT(jpeg.pixel(5, 5)[1], 250);
    EXPECT_GT(jpeg.pixel(5, 5)[2], 250) << "transparent becomes white in a JPEG";
}

// Taken to run beside: the engine's run checks the arguments and takes the document as it stands but
// draws nothing; the work, drawn later on another thread, gives what the run would have given, from
// that snapshot. Outside the scope the command draws at once, as before.
TEST_F(FileExport, AnExportTakenToRunBesideDrawsTheDocumentAsItWasWhenAsked) {
    const NodeId red = painted(0, 0, 10, 10, Color{1, 0, 0, 1});
    const auto red_at = [](const Pixmap& p) { return p.pixel(5, 5)[0] > 200 && p.pixel(5, 5)[2] < 50; };
    const std::string path = scratch.at("beside.png");
    const std::string fig = scratch.at("beside.fig");
    // Declared outside the scope because the work has to outlive it: it is taken inside and run
    // after the scope has ended and the document has changed.
    FileExportWorkPtr png_work, fig_work;
    {
        FileExportBesideScope beside(e);
        // The reply holds only the `beside` mark, with no format, path or byte count, as those are
        // known only once the work has run.
        EXPECT_EQ(run("file.export", args_of({{"path", path}, {"scale", 2}})), Json({{"beside", true}}));
        png_work = beside.take();
        // Taking hands over the pending work and leaves none behind. Each later check in this
        // scope depends on that, since leftover work would look like the result of the next
        // command.
        EXPECT_FALSE(beside.take()) << "taken once";
        (void)run("file.exportSvg", args_of({{"ids", ids({red})}}));
        EXPECT_TRUE(beside.take()) << "the SVG form too";
        EXPECT_EQ(run("file.export", args_of({{"path", fig}})), Json({{"beside", true}}));
        fig_work = beside.take();
        // Refused before anything is taken: the refusal is the run's answer, and no work is left.
        (void)fail("file.export", args_of({{"scale", "Banana"}}));
        EXPECT_FALSE(beside.take());
    }
    ASSERT_TRUE(png_work);
    ASSERT_TRUE(fig_work);
    EXPECT_FALSE(fs::exists(path)) << "nothing is drawn on the engine's thread";
    EXPECT_FALSE(fs::exists(fig));
    // The document changes before the drawing: the export shows it as it was asked for.
    edit(red).set_fills({doc_solid_paint(Color{0, 0, 1, 1})});
    CmdResult drawn, packed;
    // Joined at once, so both results are complete before they are read and need no lock, while
    // the drawing still really happens on a second thread.
    std::thread([&] {
        drawn = file_export_work_run(*png_work);
        packed = file_export_work_run(*fig_work);
    }).join();
    ASSERT_TRUE(drawn) << cmd_error_fmt(drawn.error());
    EXPECT_EQ(drawn->at("format"), "png");
    EXPECT_EQ(drawn->at("path"), path);
    const Pixmap then = decode(read_file(path));
    // The layer is 10 wide and was asked for at scale 2, so 20 shows that the arguments were kept
    // with the work as well as the document.
    EXPECT_EQ(then.width, 20u);
    EXPECT_TRUE(red_at(then));
    ASSERT_TRUE(packed) << cmd_error_fmt(packed.error());
    EXPECT_EQ(packed->at("format"), "fig");
    EXPECT_EQ(packed->at("bytes").get<std::size_t>(), read_file(fig).size());

    EXPECT_FALSE(red_at(exported(args_of({{"scale", 2}})))) << "no scope: drawn now, as the document is";
}

TEST_F(FileExport, VectorFormatsCheckDepthFirst) {
    // Builds a chain one level too deep: `top` is at depth 0 and the 257 groups are at depths 1 to
    // 257, so the innermost, left in `at`, is the first past the limit of 256. The error must name
    // both ends of the chain.
    const NodeId top = *doc_create_node(doc_mut(tab()), page, FrameKind{}, "Top", 0, 0, 10, 10);
    NodeId at = top;
    for (int i = 0; i < 257; ++i) at = *doc_create_node(doc_mut(tab()), at, GroupKind{}, "G", 0, 0, 10, 10);
    const std::string deep = fmt::format(
        "cannot export layer {}: layer {} exceeds the maximum export depth of 256; select an inner layer or reduce "
        "nesting",
        top, at);
    for (const char* format : {"svg", "pdf"})
        EXPECT_EQ(fail("file.export", args_of({{"ids", ids({top})}, {"format", format}, {"size", "2x"}})), deep)
            << format;
    EXPECT_EQ(fail("file.exportSvg", args_of({{"ids", ids({top})}})), deep);
    // Unlike the depth error, this one is reported under the command's own name. A `format` key is
    // refused instead of being ignored or obeyed.
    EXPECT_EQ(fail("file.exportSvg", args_of({{"ids", ids({top})}, {"format", "png"}})),
              "invalid parameters for `file.exportSvg`: unknown key `format`")
        << "exportSvg always exports SVG";
    // With the innermost group hidden, the deepest layer that counts is at depth 256, exactly on
    // the limit, so the same export must now succeed as SVG and as PDF.
    edit(at).visible = false;
    const Json svg = run("file.exportSvg", args_of({{"ids", ids({top})}}));
    const auto text = image_base64_decode(svg.at("data").get<std::string>());
    ASSERT_TRUE(text);
    EXPECT_TRUE(std::string(text->begin(), text->end()).starts_with("<svg width=\"10\" height=\"10\" "))
        << "a hidden layer does not count";
    EXPECT_TRUE(is_pdf_data(run("file.export", args_of({{"ids", ids({top})}, {"format", "pdf"}}))));
}

// Layers spread past what a file can hold: every format refuses the export with a sentence, SVG as
// PNG and PDF do (it used to write a file that would not open again); what fits still exports.
TEST_F(FileExport, AnAreaTooLargeForItsFormatIsRefusedByEveryFormat) {
    const NodeId near = rect(0, 0, 10, 10);
    // Near 1e308 the gap between neighbouring doubles is far larger than 10, so the joint area of
    // both layers is 1e308 wide and the layer's own 10 disappears in the rounding. That is why the
    // messages show 1e+308.
    const NodeId far = rect(1e308, 0, 10, 10);
    struct Case {
        const char* format;
        const char* error;
    };
    for (const Case& c : std::to_array<Case>({
             {"png", "the image would be 1e+308 × 10 pixels, over the export limit of 64 million pixels (16384 on a "
                     "side): export at a smaller scale or size"},
             {"pdf", "a 1e+308 × 10 page is too large for PDF"},
             {"svg", "a 1e+308 × 10 image is too large for SVG"},
         }))
        EXPECT_EQ(fail("file.export", args_of({{"ids", ids({near, far})}, {"format", c.format}})), c.error) << c.format;
    // Importing the result checks that the accepted SVG can be read back, which a comparison of
    // the text alone would not show.
    const Json svg = run("file.export", args_of({{"ids", ids({near})}, {"format", "svg"}}));
    EXPECT_TRUE(run("file.import", args_of({{"data", svg.at("data")}, {"name", "near.svg"}})).is_object());
}

// A layer far out, alone or with its group: the SVG is the one the same layers give at the origin (at
// x = 1e308 the layer's width was lost beside its place, and the file opened empty), and it reads back
// as a layer of the layer's size.
TEST_F(FileExport, AFarOutLayerExportsToTheSvgItGivesAtTheOrigin) {
    const auto svg_text = [&](NodeId id) {
        const Json r = run("file.export", args_of({{"ids", ids({id})}, {"format", "svg"}}));
        const auto bytes = image_base64_decode(r.at("data").get<std::string>());
        return std::string(bytes->begin(), bytes->end());
    };
    const NodeId alone = painted(0, 0, 100, 50, Color{1, 0, 0, 1});
    const NodeId group = *doc_create_node(doc_mut(tab()), page, FrameKind{}, "Group", 0, 0, 60, 40);
    // Placed at (10, 5) inside the group, so moving the group moves it without changing its own
    // transform. Its export has to cancel the parent's position as well.
    const NodeId inner = painted(10, 5, 30, 20, Color{0, 0, 1, 1}, group);
    const std::string at_origin = svg_text(alone);
    const std::string inner_at_origin = svg_text(inner);
    ASSERT_TRUE(at_origin.starts_with("<svg width=\"100\" height=\"50\" ")) << at_origin;
    // At 1e308 adding a width of 100 changes nothing, and at 1e15 doubles are 0.125 apart, so
    // small offsets already lose precision. In the last pair the values are close to the largest
    // finite double, about 1.8e308, so the difference of the two coordinates would overflow to
    // infinity.
    for (const auto& [x, y] : std::to_array<std::pair<double, double>>(
             {{1e308, 0}, {-1e308, 0}, {0, 1e308}, {1e12, -1e15}, {-1.7e308, 1.7e308}})) {
        // Entries 4 and 5 of the transform are the x and y translation; the rest of the matrix is
        // left alone, so the layer's size and rotation stay the same.
        edit(alone).transform.m[4] = x;
        edit(alone).transform.m[5] = y;
        edit(group).transform.m[4] = x;
        edit(group).transform.m[5] = y;
        EXPECT_EQ(svg_text(alone), at_origin) << x << ", " << y;
        EXPECT_EQ(svg_text(inner), inner_at_origin) << x << ", " << y;
    }
    const std::size_t tabs_before = e.tabs().size();
    // The layer still stands at the last position from the loop, so this imports an export made
    // from (-1.7e308, 1.7e308).
    const Json r = run("file.export", args_of({{"ids", ids({alone})}, {"format", "svg"}}));
    (void)run("file.import", args_of({{"data", r.at("data")}, {"name", "far.svg"}}));
    ASSERT_EQ(e.tabs().size(), tabs_before) << "an SVG is imported into the document";
    // The imported layer is taken as the last child of the current page, where new content is
    // added.
    const Json added = run("node.get", args_of({{"id", doc_node(*tab().document, tab().page)->children.back()}}));
    EXPECT_EQ(added.at("width"), 100) << added.dump();
    EXPECT_EQ(added.at("height"), 50);
}

TEST_F(FileExport, ExportLayersJobsAndSkipped) {
    const NodeId a = rect(0, 0, 10, 10);
    const NodeId b = rect(20, 0, 10, 10);
    const NodeId frame = *doc_create_node(doc_mut(tab()), page, FrameKind{}, "Icons", 0, 50, 40, 40);
    const NodeId inner = rect(0, 0, 8, 8, frame);
    edit(a).name = "Logo";
    // `a` gives two files, the layer inside the frame gives one and `b` has no settings, so a run
    // over the whole page is expected to make three.
    edit(a).exports_mut() = {png_at(1), png_at(2)};
    edit(inner).name = "Icons/Home";
    edit(inner).exports_mut() = {png_at(2)};

    // No ids, nothing selected: every layer of the page with settings, depth first.
    Json all = run("file.exportLayers");
    ASSERT_EQ(all.at("files").size(), 3u);
    EXPECT_EQ(all.at("files")[0].at("name"), "Logo.png");
    EXPECT_EQ(all.at("files")[1].at("name"), "Logo@2x.png");
    EXPECT_EQ(all.at("files")[2].at("name"), "Icons/Home@2x.png") << "without dir the name keeps its folders";
    EXPECT_EQ(all.at("files")[2].at("id"), inner);
    // A layer without settings counts as skipped only when it was asked for by id. Here `b` was
    // merely met on the page, so the count is 0; below, where it is named, the count is 1.
    EXPECT_EQ(all.at("skipped"), 0u);
    EXPECT_EQ(decode_data(all.at("files")[1]).width, 20u);
    EXPECT_EQ(all.at("files")[1].at("bytes").get<std::size_t>(),
              image_base64_decode(all.at("files")[1].at("data").get<std::string>())->size());

    Json two = run("file.exportLayers", args_of({{"ids", ids({a, b})}}));
    EXPECT_EQ(two.at("files").size(), 2u);
    EXPECT_EQ(two.at("skipped"), 1u);

    // When every chosen layer lacks settings the command refuses, instead of answering with an
    // empty list of files.
    EXPECT_EQ(fail("file.exportLayers", args_of({{"ids", ids({b})}})),
              "command `file.exportLayers` is not available right now: no export settings (add one with export.add)");
    EXPECT_EQ(fail("file.exportLayers", args_of({{"ids", ids({a})}, {"bleed", -1}})),
              R"(invalid parameters for `file.exportLayers`: bleed: points, or a length like "3mm" or "0.125in" (up to 144 pt, 2 in))");
    edit(b).exports_mut() = {png_at(1, "", ExportFormat::pdf)};
    const Json pdf = run("file.exportLayers", args_of({{"ids", ids({b})}, {"cropMarks", true}}));
    ASSERT_EQ(pdf.at("files").size(), 1u);
    EXPECT_TRUE(is_pdf_data(pdf.at("files")[0]));
}

// One setting given for several layers: each is a file of its own with it, whatever settings it has,
// named as its own setting would name it; repeats of a name get a counter.
TEST_F(FileExport, ExportLayersWithOneSettingGiven) {
    // The layers differ in size so that each image can be tied to its layer: at 3x they become 30
    // × 30, 60 × 30 and 30 × 90. The first two share a name, which forces the counter.
    const NodeId a = rect(0, 0, 10, 10);
    const NodeId b = rect(20, 0, 20, 10);
    const NodeId c = rect(60, 0, 10, 30);
    edit(a).name = "Home";
    edit(b).name = "Home";
    edit(c).name = "Settings";
    // This PDF setting must be set aside for the one given in the call, so the file expected for
    // this layer is a PNG at 3x.
    edit(c).exports_mut() = {png_at(1, "", ExportFormat::pdf)};
    const Json r = run("file.exportLayers", args_of({{"ids", ids({a, b, c})}, {"setting", {{"size", "3x"}, {"format", "png"}}}}));
    ASSERT_EQ(r.at("files").size(), 3u);
    const std::vector<std::tuple<const char*, std::uint32_t, std::uint32_t>> want = {
        {"Home@3x.png", 30, 30}, {"Home@3x 2.png", 60, 30}, {"Settings@3x.png", 30, 90}};
    for (std::size_t i = 0; i < want.size(); ++i) {
        const auto& [name, w, h] = want[i];
        EXPECT_EQ(r.at("files")[i].at("name"), name) << i;
        const auto image = decode_data(r.at("files")[i]);
        EXPECT_EQ(image.width, w) << name;
        EXPECT_EQ(image.height, h) << name;
    }
    EXPECT_EQ(r.at("skipped"), 0u);
    for (const Json& bad : {Json(3), Json(Json::object({{"format", "tiff"}}))})
        EXPECT_NE(fail("file.exportLayers", args_of({{"ids", ids({a})}, {"setting", bad}})).find("invalid parameters for `file.exportLayers`"),
                  std::string::npos)
            << bad.dump();
    // A given setting and `assets` exclude each other, even when the setting is an empty object.
    EXPECT_NE(fail("file.exportLayers", args_of({{"ids", ids({a})}, {"assets", true}, {"setting", Json::object()}})).find("without assets"),
              std::string::npos);
}

TEST_F(FileExport, ExportLayersIntoFolders) {
    const NodeId home = rect(0, 0, 10, 10);
    const NodeId sneaky = rect(20, 0, 10, 10);
    edit(home).name = "Icons/Home";
    edit(home).exports_mut() = {png_at(2)};
    edit(sneaky).name = "../../escape";
    edit(sneaky).exports_mut() = {png_at(1)};
    const fs::path out = scratch.dir / "out";
    fs::create_directory(out);
    Json r = run("file.exportLayers", args_of({{"ids", ids({home, sneaky})}, {"dir", out.string()}}));
    ASSERT_EQ(r.at("files").size(), 2u);
    // A slash in a layer's name becomes a folder, which the export creates when it is missing:
    // only `out` exists beforehand.
    EXPECT_EQ(r.at("files")[0].at("path"), (out / "Icons" / "Home@2x.png").string());
    EXPECT_EQ(r.at("files")[1].at("path"), (out / "escape.png").string()) << "no part climbs out of the folder";
    // Files written to a folder are reported by path only, without the image inline.
    EXPECT_FALSE(r.at("files")[0].contains("data"));
    EXPECT_EQ(render_detect_image_format(read_file(out / "Icons" / "Home@2x.png")), ImageFormat::png);
    // Counted from the scratch folder and not from `out`, so a stray file beside `out` or a
    // leftover temporary file would change the number.
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(scratch.dir), fs::recursive_directory_iterator()), 4) << "out, Icons and two files";

    // A folder that cannot be made: the write reports it, and what came before stays.
    std::ofstream(out / "Blocked") << "a file";
    // "Blocked" is now an ordinary file, so the folder this name asks for cannot be created. The
    // first layer comes earlier in the list and is written before the failure.
    edit(sneaky).name = "Blocked/inner";
    EXPECT_EQ(fail("file.exportLayers", args_of({{"ids", ids({home, sneaky})}, {"dir", out.string()}})),
              (out / "Blocked" / "inner.png").string() + ": Not a directory");
    EXPECT_TRUE(fs::exists(out / "Icons" / "Home@2x.png"));
}

// 200 characters of a name can be 600 bytes: the file name is cut to what the file system takes and
// the file written beside the ones of short names.
TEST_F(FileExport, LongNonAsciiNamesExportIntoFolders) {
    const NodeId a = rect(0, 0, 10, 10);
    const NodeId b = rect(20, 0, 10, 10);
    std::string long_name;
    for (int i = 0; i < 200; ++i) long_name += "\u6f22";  // three bytes each
    edit(a).name = long_name;
    edit(a).exports_mut() = {png_at(1)};
    // With ".png" this name is exactly 255 bytes, the longest allowed, so it must be kept whole. A
    // temporary name made by adding a suffix to it would be too long for the file system.
    edit(b).name = std::string(251, 'n');
    edit(b).exports_mut() = {png_at(1)};
    const fs::path out = scratch.dir / "long";
    fs::create_directory(out);
    Json r = run("file.exportLayers", args_of({{"ids", ids({a, b})}, {"dir", out.string()}}));
    ASSERT_EQ(r.at("files").size(), 2u);
    for (const Json& f : r.at("files")) {
        const fs::path path = f.at("path").get<std::string>();
        EXPECT_LE(path.filename().string().size(), 255u) << path;
        EXPECT_EQ(render_detect_image_format(read_file(path)), ImageFormat::png) << path;
    }
    // 255 bytes less 4 for ".png" leaves 251. That holds 83 whole characters of three bytes, or
    // 249 bytes, so the cut falls between characters and the file name stays valid UTF-8.
    EXPECT_EQ(fs::path(r.at("files")[0].at("path").get<std::string>()).filename().string(),
              long_name.substr(0, 249) + ".png");
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 2) << "no temporary file left";
}

TEST_F(FileExport, FramesPdfPages) {
    const NodeId f1 = *doc_create_node(doc_mut(tab()), page, FrameKind{}, "A", 0, 0, 10, 10);
    // Adding a page does not switch to it: the current page is still the one holding "A", which
    // the -1 case below relies on.
    const NodeId page2 = *doc_add_page(doc_mut(tab()), "Page 2");
    const NodeId hidden = *doc_create_node(doc_mut(tab()), page2, FrameKind{}, "Hidden", 0, 0, 10, 10);
    edit(hidden).visible = false;
    struct Case {
        Json page;
        std::string want;
    };
    // A page by "page:id", by id, the current one (-1) or by a number read as a whole: each has one frame.
    for (const Json& arg : {Json(fmt::format("0:{}", page)), Json(page), Json(-1), Json(1.5)}) {
        const Json r = run("file.exportFramesPdf", args_of({{"page", arg}}));
        EXPECT_EQ(r.at("pages"), 1u) << arg.dump();
        EXPECT_TRUE(is_pdf_data(r)) << arg.dump();
    }
    // The three refusals differ: a real node that is a frame, an id with no node behind it, and a
    // real page whose only frame is hidden.
    for (const auto& [arg, want] : std::vector<Case>{
             {Json(f1), "invalid parameters for `file.exportFramesPdf`: `page` is not a page"},
             {Json(424242), "invalid parameters for `file.exportFramesPdf`: `page` is not a page"},
             {Json(page2), "command `file.exportFramesPdf` is not available right now: the page has no visible frames"},
         })
        EXPECT_EQ(fail("file.exportFramesPdf", args_of({{"page", arg}})), want) << arg.dump();
    EXPECT_EQ(fail("file.exportFramesPdf", args_of({{"cropMarks", "perhaps"}})),
              "invalid parameters for `file.exportFramesPdf`: cropMarks: true or false");
    // Dropping the tabs ends the useful part of the test, so it comes after every check that needs
    // a document.
    engine_drop_tabs(e);
    EXPECT_EQ(fail("file.exportFramesPdf"), "no open document");
    EXPECT_EQ(fail("file.exportLayers"), "no open document");
}

TEST_F(FileExport, RowsAndNoUndo) {
    struct Case {
        const char* id;
        const char* title;
    };
    for (auto [id, title] : std::to_array<Case>({{"file.export", "Export"},
                                                 {"file.exportLayers", "Export layers"},
                                                 {"file.exportSvg", "Export selection as SVG"},
                                                 {"file.exportFramesPdf", "Export frames to PDF"}})) {
        const CommandSpec* row = engine_command_lookup(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->title, title);
        // An export must not be registered as a change to the document; the run at the end checks
        // that this also holds in practice.
        EXPECT_FALSE(row->mutates) << id;
        EXPECT_NE(row->handler, nullptr) << id;
    }
    // The help text is compared exactly, so adding or renaming an argument of this command has to
    // be matched here.
    EXPECT_EQ(engine_command_lookup("file.exportSvg")->args_help,
              "{ids?, path?, contentsOnly?, includeBoundingBox?, svgOutlineText?, svgIdAttribute?, svgSimplifyStroke? (as "
              "file.export)}");
    painted(0, 0, 10, 10, Color{1, 0, 0, 1});
    const auto before = tab().document;
    run("file.export");
    // The fixture's own edits leave no undo entry either, so the list has to be empty and not
    // merely unchanged.
    EXPECT_TRUE(tab().undo.empty());
    EXPECT_EQ(tab().document, before) << "exporting never changes the document";
}

}  // namespace
}  // namespace zelto
