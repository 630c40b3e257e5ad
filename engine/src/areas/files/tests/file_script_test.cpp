// A document's round trip through the headless runner: made, saved, closed, opened and read back,
// the way a script drives the program over its control channel.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <span>
#include <sstream>

#include <fmt/format.h>

#include "file_test_support.hpp"
#include "live/tests/live_runner.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/base/file_io.hpp"
#include "zelto/base/sanitizers.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/render/image_decode.hpp"
#include "zelto/testkit/image_bytes.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto_test_paths.hpp"

namespace zelto {
namespace {

#ifdef ZELTO_RUN_PATH
std::string request(int id, std::string_view command, const Json& params) {
    return test::execute_request(id, command, params);
}

// A reply line of the runner that must be a success: its result.
Json script_result(const std::string& line) {
    const Json reply = json_parse(line);
    EXPECT_EQ(reply["ok"], true) << line;
    return reply["result"];
}

// --help tells what a request line and its reply look like; --version gives the version; both end at
// once, successfully, without reading any input.
TEST(FileScript, HelpAndVersionSayWhatTheRunnerIs) {
    test::ScratchFolder folder;
    const auto output_of = [&](const std::string& arg) {
        const std::filesystem::path out = folder.path(arg.substr(2) + ".txt");
        testkit::ChildProcess run(ZELTO_RUN_PATH, {arg}, {}, out);
        EXPECT_EQ(run.wait(std::chrono::seconds(60)), 0) << arg;
        std::ifstream in(out);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    const std::string help = output_of("--help");
    EXPECT_TRUE(help.starts_with("usage: zelto-run ")) << help;
    for (const char* part : {R"({"id":1,"method":"engine.execute","params":{"command":"node.create")",
                             R"({"id":1,"ok":true,"result":{"id":2}})", "engine.commands", "--host FILE"})
        EXPECT_NE(help.find(part), std::string::npos) << part << " missing from:\n" << help;
    const std::string version = output_of("--version");
    EXPECT_TRUE(version.starts_with("zelto-run ")) << version;
    EXPECT_EQ(std::ranges::count(version, '\n'), 1) << version;
    EXPECT_GT(std::ranges::count_if(version, [](char c) { return c >= '0' && c <= '9'; }), 0) << version;
}

TEST(FileScript, ADocumentSavedClosedOpenedAgainAndExportedHasItsLayer) {
    test::ScratchFolder folder;
    const std::string path = folder.path("plan.zelto");
    // The runner starts with one document: the new one is the second tab. Its first layer gets the
    // first free id of a fresh document's space, as in process.
    Engine probe;
    (void)probe.execute("file.new", Json::object());
    const Json made = *probe.execute("node.create", json_parse(R"({"type":"rectangle","x":5,"y":6,"width":70,"height":80})"));
    const NodeId id = made["id"].get<NodeId>();
    const std::string in = folder.write(
        "in.txt", request(1, "file.new", Json{{"name", "Plan"}}) + "\n" +
                      request(2, "node.create", json_parse(R"({"type":"rectangle","x":5,"y":6,"width":70,"height":80})")) +
                      "\n" + request(3, "file.saveAs", Json{{"path", folder.path("plan")}}) + "\n" +
                      request(4, "file.close", Json::object()) + "\n" + request(5, "file.open", Json{{"path", path}}) +
                      "\n" + request(6, "node.get", Json{{"id", id}}) + "\n" +
                      request(7, "file.export", Json{{"path", folder.path("plan.png")}}) + "\n");
    const testkit::ProgramOutput run = testkit::run_with_input(ZELTO_RUN_PATH, in);
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = testkit::text_lines(run.out);
    ASSERT_EQ(lines.size(), 7u) << run.out;
    auto result = [&](std::size_t i) { return script_result(lines[i]); };
    EXPECT_EQ(result(0), json_parse(R"({"index":1})"));
    EXPECT_EQ(result(1)["id"], id);
    EXPECT_EQ(result(2)["path"], path);
    EXPECT_EQ(result(3), cmd_ok_value());
    EXPECT_EQ(result(4), json_parse(R"({"index":1,"repairs":[]})"));
    const Json layer = result(5);
    EXPECT_EQ(layer["id"], id);
    EXPECT_EQ(layer["type"], "RECTANGLE");
    EXPECT_EQ(layer["width"], 70);
    EXPECT_EQ(layer["height"], 80);
    // The page's one layer, at scale 1: the image is the rectangle's size.
    const Json exported = result(6);
    EXPECT_EQ(exported["format"], "png");
    EXPECT_EQ(exported["path"], folder.path("plan.png"));
    auto bytes = file_read(folder.path("plan.png"));
    ASSERT_TRUE(bytes) << bytes.error();
    EXPECT_EQ(exported["bytes"], bytes->size());
    // A PNG by its own bytes: the signature, then the header chunk with the layer's size.
    const test::Bytes header = test::png_header(70, 80);
    constexpr std::size_t kSignatureAndSize = 24;
    ASSERT_GE(bytes->size(), kSignatureAndSize);
    EXPECT_TRUE(std::equal(header.begin(), header.begin() + kSignatureAndSize, bytes->begin()));
    auto image = render_decode_image(*bytes, ColorProfile::srgb);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixmap.width, 70u);
    EXPECT_EQ(image->pixmap.height, 80u);
}

// The SVG text written by both export commands through the runner.
TEST(FileScript, BothSvgCommandsWriteTheSameDocument) {
    test::ScratchFolder folder;
    Engine probe;
    (void)probe.execute("file.new", Json::object());
    const Json made = *probe.execute("node.create", json_parse(R"({"type":"rectangle","x":5,"y":6,"width":70,"height":80})"));
    const NodeId id = made["id"].get<NodeId>();
    const std::string in = folder.write(
        "in.txt",
        request(1, "file.new", Json{{"name", "Plan"}}) + "\n" +
            request(2, "node.create", json_parse(R"({"type":"rectangle","x":5,"y":6,"width":70,"height":80})")) + "\n" +
            request(3, "file.export", Json{{"ids", Json::array({id})}, {"format", "svg"}, {"path", folder.path("a.svg")}}) +
            "\n" + request(4, "file.exportSvg", Json{{"ids", Json::array({id})}, {"path", folder.path("b.svg")}}) + "\n");
    const testkit::ProgramOutput run = testkit::run_with_input(ZELTO_RUN_PATH, in);
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = testkit::text_lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    for (std::size_t i = 2; i < 4; ++i) EXPECT_EQ(json_parse(lines[i])["ok"], true) << lines[i];
    const auto a = file_read(folder.path("a.svg"));
    const auto b = file_read(folder.path("b.svg"));
    ASSERT_TRUE(a && b);
    const std::string text(a->begin(), a->end());
    EXPECT_EQ(text, std::string(b->begin(), b->end()));
    EXPECT_TRUE(text.starts_with("<svg width=\"70\" height=\"80\" viewBox=\"0 0 70 80\" fill=\"none\" "
                                 "xmlns=\"http://www.w3.org/2000/svg\"><g><path transform=\"matrix(1 0 0 1 0 0)\" "
                                 "d=\"M0 0L70 0L70 80L0 80Z\" "))
        << text;
    EXPECT_TRUE(text.ends_with("</g></svg>\n")) << text;
}

// SVG files opened by the runner: the frame's layers, their paints and effects, and the warnings.
TEST(FileScript, SvgFilesOpenAsLayersWithTheirPaintsEffectsAndWarnings) {
    const std::string dir = std::string(ZELTO_SOURCE_DIR) + "/render/tests/svg/";
    const std::string card = dir + "card.svg", text = dir + "reference/text.svg";
    // The ids the runner will give: the same opening in process.
    Engine probe;
    (void)probe.execute("file.open", Json{{"path", card}});
    const auto frame_of = [](const Engine& e) {
        const Document& d = *e.active_tab()->document;
        return doc_node(d, d.pages.front())->children.at(0);
    };
    const NodeId card_frame = frame_of(probe);
    const Node* card_node = doc_node(*probe.active_tab()->document, card_frame);
    const NodeId wave = card_node->children.at(2);
    (void)probe.execute("file.open", Json{{"path", text}});
    const NodeId text_frame = frame_of(probe);
    const NodeId hello = doc_node(*probe.active_tab()->document, text_frame)->children.at(0);
    test::ScratchFolder folder;
    const std::string in = folder.write("in.txt", request(1, "file.open", Json{{"path", card}}) + "\n" +
                           request(2, "node.get", Json{{"id", card_frame}}) + "\n" +
                           request(3, "node.get", Json{{"id", wave}}) + "\n" +
                           request(4, "file.open", Json{{"path", text}}) + "\n" +
                           request(5, "node.get", Json{{"id", text_frame}}) + "\n" +
                           request(6, "node.get", Json{{"id", hello}}) + "\n");
    const testkit::ProgramOutput run = testkit::run_with_input(ZELTO_RUN_PATH, in);
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = testkit::text_lines(run.out);
    ASSERT_EQ(lines.size(), 6u) << run.out;
    auto result = [&](std::size_t i) { return script_result(lines[i]); };
    EXPECT_EQ(result(0)["warnings"], Json::array({"filter noise isn't a shadow or blur: the layer is drawn without it"}));
    const Json frame = result(1);
    EXPECT_EQ(frame["name"], "card");
    std::vector<std::string> kinds;
    for (const Json& c : frame["children"]) kinds.push_back(c["type"].get<std::string>() + " " + c["name"].get<std::string>());
    EXPECT_EQ(kinds, (std::vector<std::string>{"RECTANGLE background", "GROUP badge", "VECTOR Vector"}));
    EXPECT_EQ(frame["children"][0]["fills"][0]["type"], "gradient");
    const Json blurred = result(2);
    EXPECT_EQ(blurred["effects"][0]["type"], "layerBlur");
    EXPECT_EQ(blurred["effects"][0]["radius"], 8.0);
    EXPECT_EQ(blurred["strokeWeight"], 2.0);
    EXPECT_EQ(blurred["strokes"], json_parse(R"([{"color":"#000000","type":"solid"}])"));
    EXPECT_EQ(result(3)["warnings"], Json::array());
    const Json texts = result(4);
    std::vector<std::string> characters;
    for (const Json& c : texts["children"]) {
        EXPECT_EQ(c["type"], "TEXT") << c.dump();
        characters.push_back(c["characters"].get<std::string>());
    }
    EXPECT_EQ(characters, (std::vector<std::string>{"Hello SVG", "right aligned", "first line\nsecond line"}));
    EXPECT_EQ(texts["children"][1]["textAlign"], "right");
    EXPECT_EQ(texts["children"][1]["styledRuns"][0]["start"], 6);  // "aligned" keeps its own green
    EXPECT_EQ(texts["children"][2]["lineHeight"], "14");
    const Json first = result(5);
    EXPECT_EQ(first["fills"], json_parse(R"([{"color":"#1A237E","type":"solid"}])"));
    EXPECT_EQ(first["fontSize"], 20.0);
}
// PDF files written through the runner, read back by the system's own PDF tools: a frame's page with
// bleed and both marks, and a selection exported without print options.
TEST(FileScript, PdfExportsThroughTheRunnerAreReadByPdfTools) {
    test::ScratchFolder folder;
    Engine probe;
    (void)probe.execute("file.new", Json::object());
    const NodeId frame =
        (*probe.execute("node.create", json_parse(R"({"type":"frame","x":0,"y":0,"width":100,"height":50})")))["id"]
            .get<NodeId>();
    const std::string in = folder.write(
        "in.txt",
        request(1, "file.new", Json{{"name", "Print"}}) + "\n" +
            request(2, "node.create", json_parse(R"({"type":"frame","x":0,"y":0,"width":100,"height":50})")) + "\n" +
            request(3, "file.exportFramesPdf",
                    Json{{"path", folder.path("frames.pdf")}, {"bleed", 9}, {"cropMarks", true}, {"bleedMarks", true}}) +
            "\n" + request(4, "select.set", Json{{"ids", Json::array({frame})}}) + "\n" +
            request(5, "file.export", Json{{"format", "pdf"}, {"path", folder.path("plain.pdf")}}) + "\n");
    const testkit::ProgramOutput run = testkit::run_with_input(ZELTO_RUN_PATH, in);
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = testkit::text_lines(run.out);
    ASSERT_EQ(lines.size(), 5u) << run.out;
    for (const std::string& line : lines) EXPECT_EQ(json_parse(line)["ok"], true) << line;
    // A tool's output with every run of blanks as one space.
    const auto tool = [](const std::string& command) {
        testkit::ProgramOutput out = testkit::run_with_input(command + " 2>&1", "/dev/null");
        std::string squeezed;
        for (char c : out.out)
            if (c != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed += c;
        out.out = std::move(squeezed);
        return out;
    };
    const testkit::ProgramOutput boxes = tool("pdfinfo -box '" + folder.path("frames.pdf") + "'");
    EXPECT_EQ(boxes.status, 0) << boxes.out;
    for (const char* want : {"Page size: 166 x 116 pts", "TrimBox: 33.00 33.00 133.00 83.00",
                             "BleedBox: 24.00 24.00 142.00 92.00", "Creator: Zelto", "Producer: Zelto", "Title: Print"})
        EXPECT_NE(boxes.out.find(want), std::string::npos) << want << "\n" << boxes.out;
    const testkit::ProgramOutput plain = tool("pdfinfo '" + folder.path("plain.pdf") + "'");
    EXPECT_EQ(plain.status, 0) << plain.out;
    EXPECT_NE(plain.out.find("Page size: 100 x 50 pts"), std::string::npos) << plain.out;
    EXPECT_EQ(tool("qpdf --check '" + folder.path("frames.pdf") + "'").status, 0);
}

// Text exported through the runner is drawn with the system's fonts, as the program draws it; without
// any font, every export that would leave the text out says so in its result.
TEST(FileScript, TextExportsWithTheSystemFontsAndWarnsWhenNoFontDrawsIt) {
    test::ScratchFolder folder;
    Engine probe;
    (void)probe.execute("file.new", Json::object());
    const Json frame_args = json_parse(R"({"type":"frame","x":0,"y":0,"width":200,"height":60})");
    const NodeId frame = (*probe.execute("node.create", frame_args))["id"].get<NodeId>();
    const Json text_args{{"text", "Hello"}, {"x", 10}, {"y", 10}, {"parent", frame}};
    const NodeId text = (*probe.execute("text.create", text_args))["id"].get<NodeId>();
    const Json ids = Json::array({frame});
    const std::string pdf = folder.path("hello.pdf");
    const std::string in = folder.write(
        "in.txt", request(1, "file.new", Json::object()) + "\n" + request(2, "node.create", frame_args) + "\n" +
                      request(3, "text.create", text_args) + "\n" + request(4, "export.add", Json{{"ids", ids}}) + "\n" +
                      request(5, "file.export", Json{{"ids", ids}, {"format", "svg"}}) + "\n" +
                      request(6, "file.export", Json{{"ids", ids}, {"format", "png"}}) + "\n" +
                      request(7, "file.export", Json{{"ids", ids}, {"format", "pdf"}, {"path", pdf}}) + "\n" +
                      request(8, "file.exportLayers", Json{{"ids", ids}}) + "\n" +
                      request(9, "file.exportFramesPdf", Json::object()) + "\n");
    const std::string warning = fmt::format(
        "no font on this machine draws 5 characters of the text layer \"Hello\" ({}): the export leaves them out", text);
    for (const bool fonts : {true, false}) {
        if (!fonts) ::setenv("ZELTO_NO_SYSTEM_FONTS", "1", 1);
        const testkit::ProgramOutput run = testkit::run_with_input(ZELTO_RUN_PATH, in);
        ::unsetenv("ZELTO_NO_SYSTEM_FONTS");
        EXPECT_EQ(run.status, 0);
        const std::vector<std::string> lines = testkit::text_lines(run.out);
        ASSERT_EQ(lines.size(), 9u) << run.out;
        for (std::size_t i = 4; i < lines.size(); ++i) {
            const Json result = script_result(lines[i]);
            if (fonts) EXPECT_FALSE(result.contains("warnings")) << lines[i];
            else EXPECT_EQ(result.value("warnings", Json()), Json::array({warning})) << lines[i];
        }
        // The glyphs are in the SVG as outlines, and the PDF's text reads back.
        const std::vector<std::uint8_t> svg = *base64_decode(script_result(lines[4])["data"].get<std::string>());
        const std::string svg_text(svg.begin(), svg.end());
        EXPECT_EQ(svg_text.find("matrix(1 0 0 1 10 10)\" d=\"M") != std::string::npos, fonts) << svg_text;
        const testkit::ProgramOutput read = testkit::run_with_input("pdftotext '" + pdf + "' - 2>&1", "/dev/null");
        EXPECT_EQ(read.out.find("Hello") != std::string::npos, fonts) << read.out;
    }
}

// REST API file JSON through the runner: a file opened with its `images` folder and its variables
// beside it, read back by the listing commands, then a second file imported from Base64 text.
TEST(FileScript, RestFilesOpenWithImagesAndVariablesAndImportFromBase64) {
    test::ScratchFolder folder;
    folder.write("images/abc123.png", test::kRedPng2x3);
    const std::string path = folder.write("shop.json", R"({"name":"Shop","styles":{"S:1":{"name":"Brand","styleType":"FILL"}},
      "document":{"type":"DOCUMENT","children":[
      {"type":"CANVAS","name":"Home","children":[
        {"type":"FRAME","id":"1:2","name":"Card","absoluteBoundingBox":{"x":10,"y":20,"width":100,"height":50},
         "fills":[{"type":"IMAGE","imageRef":"abc123","scaleMode":"FILL"}]},
        {"type":"RECTANGLE","id":"1:3","name":"Swatch","styles":{"fill":"S:1"},
         "absoluteBoundingBox":{"x":0,"y":100,"width":10,"height":10},"fills":[{"type":"SOLID","color":{"r":1,"g":0,"b":0,"a":1}}]},
        {"type":"COMPONENT","id":"1:4","name":"Button","absoluteBoundingBox":{"x":0,"y":200,"width":40,"height":20}}]},
      {"type":"CANVAS","name":"Second","children":[]}]}})");
    folder.write("shop.variables.json", R"({"meta":{"variableCollections":{"c":{"name":"Theme","modes":[{"modeId":"m","name":"Light"}],
      "defaultModeId":"m"}},"variables":{"v":{"name":"Gap","resolvedType":"FLOAT","variableCollectionId":"c","valuesByMode":{"m":8}}}}})");
    const std::string more = R"({"document":{"type":"DOCUMENT","children":[{"type":"CANVAS","name":"Extra","children":[]}]}})";
    // The card's id as the runner will give it: the same opening in process.
    Engine probe;
    (void)probe.execute("file.open", Json{{"path", path}});
    const Document& d = *probe.active_tab()->document;
    const NodeId card = doc_node(d, d.pages.front())->children.at(0);
    const std::string in = folder.write(
        "in.txt", request(1, "file.open", Json{{"path", path}}) + "\n" + request(2, "page.list", Json::object()) + "\n" +
                      request(3, "node.get", Json{{"id", card}}) + "\n" + request(4, "style.list", Json::object()) + "\n" +
                      request(5, "variable.list", Json::object()) + "\n" +
                      request(6, "component.list", Json::object()) + "\n" +
                      request(7, "file.import",
                              Json{{"data", base64_encode(std::span(reinterpret_cast<const std::uint8_t*>(more.data()),
                                                                    more.size()))},
                                   {"name", "more.json"}}) +
                      "\n" + request(8, "page.list", Json::object()) + "\n");
    const testkit::ProgramOutput run = testkit::run_with_input(ZELTO_RUN_PATH, in);
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = testkit::text_lines(run.out);
    ASSERT_EQ(lines.size(), 8u) << run.out;
    auto result = [&](std::size_t i) { return script_result(lines[i]); };
    // Every image was found, so the import has nothing to say.
    EXPECT_EQ(result(0)["warnings"], Json::array()) << lines[0];
    const auto names = [](const Json& list, const char* key) {
        std::vector<std::string> out;
        for (const Json& e : list) out.push_back(e.value(key, std::string()));
        return out;
    };
    EXPECT_EQ(names(result(1), "name"), (std::vector<std::string>{"Home", "Second"})) << lines[1];
    const Json got = result(2);
    EXPECT_EQ(got["name"], "Card");
    EXPECT_EQ(got["fills"][0]["type"], "image") << lines[2];
    EXPECT_EQ(names(result(3), "name"), (std::vector<std::string>{"Brand"})) << lines[3];
    EXPECT_EQ(names(result(4)["variables"], "name"), (std::vector<std::string>{"Gap"})) << lines[4];
    EXPECT_EQ(names(result(4)["collections"], "name"), (std::vector<std::string>{"Theme"})) << lines[4];
    EXPECT_EQ(names(result(5), "name"), (std::vector<std::string>{"Button"})) << lines[5];
    EXPECT_EQ(result(6)["pages"].size(), 1u) << lines[6];
    EXPECT_EQ(names(result(7), "name"), (std::vector<std::string>{"Home", "Second", "Extra"})) << lines[7];
}


// Two runners open the same file and rename its layer; the second saves first. The first one's plain
// save is refused with the file's name, and the file keeps the second one's change until it is told
// to overwrite it.
TEST(FileScript, ASaveDoesNotOverwriteWhatAnotherProcessSavedSinceTheOpen) {
    test::ScratchFolder folder;
    const std::string path = folder.path("changed.zelto");
    Engine maker;
    (void)maker.execute("file.new", Json{{"name", "Changed"}});
    const NodeId id = (*maker.execute("node.create", Json{{"type", "rectangle"}, {"width", 40}, {"height", 40}}))["id"]
                          .get<NodeId>();
    ASSERT_TRUE(maker.execute("file.saveAs", Json{{"path", path}}));
    const auto name_on_disk = [&] {
        Engine reader;
        if (!reader.execute("file.open", Json{{"path", path}})) return std::string("(unreadable)");
        return (*reader.execute("node.get", Json{{"id", id}}))["name"].get<std::string>();
    };
    test::Runner a, b;
    for (test::Runner* r : {&a, &b}) ASSERT_TRUE(r->run("file.open", Json{{"path", path}}).contains("index"));
    EXPECT_EQ(a.run("node.set", Json{{"id", id}, {"name", "from-A"}}), cmd_ok_value());
    EXPECT_EQ(b.run("node.set", Json{{"id", id}, {"name", "from-B"}}), cmd_ok_value());
    EXPECT_EQ(b.run("file.save")["path"], path);
    const Json refused = a.run("file.save");
    EXPECT_EQ(refused.value("ok", true), false) << refused;
    EXPECT_EQ(refused["error"],
              fmt::format("command `file.save` is not available right now: {} changed on disk since it was opened or "
                          "last saved here: save this document under another path (Save as), or pass force: true to "
                          "overwrite the change",
                          path))
        << refused;
    EXPECT_EQ(name_on_disk(), "from-B");
    EXPECT_FALSE(a.run("file.save", Json{{"path", path}}).contains("path")) << "its own path, given, is no way round";
    EXPECT_EQ(name_on_disk(), "from-B");
    // Told to, it overwrites; then B's document is the one behind the file, and B is asked in turn.
    EXPECT_EQ(a.run("file.save", Json{{"force", true}})["path"], path);
    EXPECT_EQ(name_on_disk(), "from-A");
    EXPECT_FALSE(b.run("file.save").contains("path"));
    EXPECT_EQ(name_on_disk(), "from-A");
    EXPECT_EQ(b.run("file.saveAs", Json{{"path", folder.path("mine.zelto")}})["path"], folder.path("mine.zelto"));
}

#if !defined(ZELTO_ASAN) && !defined(ZELTO_TSAN)
// The runner on `input` with its address space capped at `cap` bytes: its exit code, its output in `out`.
int run_capped(const std::string& input, const std::string& out, rlim_t cap) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit limit{cap, cap};
        const int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
        const int to = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (in < 0 || to < 0 || ::setrlimit(RLIMIT_AS, &limit) != 0 || ::dup2(in, 0) < 0 || ::dup2(to, 1) < 0)
            ::_exit(126);
        ::execl(ZELTO_RUN_PATH, ZELTO_RUN_PATH, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

// A file larger than the memory the program may have: its opening fails with a sentence, and the
// program goes on with the document it had.
TEST(FileScript, AFileThatNeedsMoreMemoryThanThereIsFailsItsOpeningAndTheProgramGoesOn) {
#if defined(ZELTO_ASAN) || defined(ZELTO_TSAN)
    // scripts/release-checks.sh checks the Release program for this after its build.
    GTEST_SKIP() << "the sanitizers reserve the address space and bring operators of their own";
#else
    test::ScratchFolder folder;
    const std::string huge = folder.path("huge.zelto");
    {
        // Sparse: it takes no disk, but reading it needs all of it.
        const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t{3} << 29), 0);
        ::close(fd);
    }
    const Json rect = json_parse(R"({"type":"rectangle","x":0,"y":0,"width":5,"height":5,"name":"Kept"})");
    // The runner starts with a new document, whose first layer gets the id it gets in process.
    Engine probe;
    (void)probe.execute("file.new", Json::object());
    const Json id = (*probe.execute("node.create", rect))["id"];
    const std::string in = folder.write("in.txt", request(1, "node.create", rect) + "\n" +
                                                      request(2, "file.open", Json{{"path", huge}}) + "\n" +
                                                      request(3, "node.get", Json{{"id", id}}) + "\n");
    const std::string out = folder.path("out.txt");
    ASSERT_EQ(run_capped(in, out, rlim_t{1} << 30), 0);
    std::ifstream read(out);
    std::stringstream text;
    text << read.rdbuf();
    const std::vector<std::string> lines = testkit::text_lines(text.str());
    ASSERT_EQ(lines.size(), 3u) << text.str();
    EXPECT_EQ(script_result(lines[0])["id"], id);
    EXPECT_EQ(json_parse(lines[1]).value("ok", true), false) << lines[1];
    EXPECT_NE(lines[1].find("out of memory"), std::string::npos) << lines[1];
    EXPECT_EQ(script_result(lines[2]).value("name", ""), "Kept") << "the document it had";
#endif
}
#endif

}  // namespace
}  // namespace zelto
