// Images linked by a file reference: loaded from the SVG's folder and below only, each refusal and
// each missing file named in the warnings; where the independent reader is installed it draws the same
// files from the same folder.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "svg_fidelity_fixture.hpp"
#include "zelto/render/image_decode.hpp"
#include "zelto/render/render.hpp"

namespace zelto {
namespace {

namespace fs = std::filesystem;
using namespace svg_fidelity;
// The tests compare the whole warnings list by equality, so this text has to match the importer's
// wording to the letter; rewording the message there means changing it here too.
constexpr std::string_view kOutside = "a linked image outside the SVG's folder or on the network was not loaded";
constexpr std::string_view kMissing = "a linked image was missing or unreadable: it was left out";

// The stream is a temporary that dies at the end of the statement, so the file is flushed and
// closed before the function returns and the importer can read it at once. Binary mode keeps PNG
// bytes unchanged.
void write_file(const fs::path& p, std::string_view bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// A PNG of 2 × 1 pixels: green, then `right`.
std::string two_pixel_png(const Rgba& right) {
    auto pix = Pixmap::create(2, 1);
    EXPECT_TRUE(pix);
    std::copy(kGreen.begin(), kGreen.end(), pix->pixel(0, 0));
    std::copy(right.begin(), right.end(), pix->pixel(1, 0));
    const auto bytes = render_encode_png(*pix);
    EXPECT_TRUE(bytes);
    // When encoding fails, the expectation above has already recorded it; the empty string lets
    // the fixture finish building.
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// root/ holds the SVGs and what they may link to; outside.png lies beside root/, with a link to it inside.
struct LinkFolder {
    // `root` is what the tests hand to the importer as the SVG's folder, `top` is what the
    // destructor deletes. The real outside.png in `top` matters: a refusal then comes from where
    // the file lies, not from its absence.
    fs::path top, root;
    LinkFolder() {
        // mkdtemp overwrites the six X's in place, which is why the template sits in a mutable
        // string, and why `top` is set after the call.
        std::string name = (fs::temp_directory_path() / "svg-linked-XXXXXX").string();
        EXPECT_TRUE(::mkdtemp(name.data()));
        top = name;
        root = top / "root";
        // Creates root/ and root/sub/ in one call. It must come before the writes, since opening a
        // stream doesn't create folders.
        fs::create_directories(root / "sub");
        const std::string green_blue = two_pixel_png(kBlue);
        write_file(root / "pic.png", green_blue);
        write_file(root / "a b.png", green_blue);
        write_file(root / "sub" / "pic.png", green_blue);
        write_file(root / "sub" / "green.png", two_pixel_png(kGreen));
        // green.png exists in sub/ but not in root/, so this draws only if the nested SVG's links
        // are resolved from its own folder.
        write_file(root / "sub" / "inner.svg",
                   R"~(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><image width="20" height="20" preserveAspectRatio="none" href="green.png"/></svg>)~");
        // From sub/, two steps up reach `top`, so the target is a file that does exist.
        write_file(root / "sub" / "escape.svg",
                   R"~(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><image width="20" height="20" href="../../outside.png"/></svg>)~");
        write_file(root / "notes.txt", "not an image");
        write_file(top / "outside.png", green_blue);
        // The link's name lies in root/ while its target does not: a check of the spelled path
        // alone would let it through.
        fs::create_symlink(top / "outside.png", root / "link.png");
    }
    // remove_all deletes link.png itself rather than following it. The struct owns the folder on
    // disk, so a copy going out of scope would delete it under the other.
    ~LinkFolder() { fs::remove_all(top); }
};

// The href goes in without XML escaping, so it must not hold a quote, `&` or `<`. The image box
// spans x 10 to 90 and y 10 to 50; without aspect-ratio keeping, a 2 × 1 picture is stretched so
// that its two pixels meet at x = 50.
std::string linked_svg(std::string_view href) {
    return fmt::format(R"~(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="100" height="100">)~"
                       R"~(<image x="10" y="10" width="80" height="40" preserveAspectRatio="none" xlink:href="{}"/></svg>)~",
                       href);
}

// Rasterizes a 100 × 100 area that starts at the frame's own offset, so a pixel read at (30, 30)
// is the point (30, 30) of the SVG wherever the frame was placed. Gives nothing when the import
// left no frame.
std::optional<Pixmap> draw_linked(const svg_test::Imported& imported) {
    if (!imported.frame) return std::nullopt;
    const Affine at = imported.node(imported.frame).transform;
    return render_rasterize_nodes(imported.doc, {imported.frame}, Rect{at.e(), at.f(), at.e() + 100, at.f() + 100}, 1, 0);
}

// Imports the text into the new document's first page, with `folder` as the base for links; an
// empty one stands for pasted text. A failed import is recorded here, and the result keeps its
// default frame and warnings.
svg_test::Imported import_in(const std::string& text, const std::string& folder) {
    svg_test::Imported out;
    auto r = svg_import(out.doc, svg_test::as_bytes(text), out.doc.pages.front(), 0, 0, "Drawing", kSvgImportMemory, folder);
    EXPECT_TRUE(r) << (r ? "" : r.error());
    if (r) {
        out.frame = r->frame;
        out.warnings = r->warnings;
    }
    return out;
}

// The independent reader's drawing of `file`, when it is installed.
std::optional<Pixmap> reader_draws(const fs::path& file) {
    // Being static, the shell query runs once per process and its answer serves the later cases.
    static const bool installed = std::system("rsvg-convert --version >/dev/null 2>&1") == 0;
    if (!installed) return std::nullopt;
    const fs::path out = file.parent_path() / "drawn.png";
    // A reader that fails is treated like one that isn't installed: the result is empty and the
    // callers skip the comparison. The quotes keep a path with spaces in one piece.
    if (std::system(fmt::format("rsvg-convert -o '{}' '{}' 2>/dev/null", out.string(), file.string()).c_str()) != 0)
        return std::nullopt;
    std::ifstream in(out, std::ios::binary);
    // An iterator doesn't convert to a byte, so the braces pick the vector's range constructor and
    // read the whole file.
    const std::vector<std::uint8_t> png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Removed before decoding, so that a picture that fails to decode isn't left in the linked
    // folder for the next case.
    fs::remove(out);
    auto decoded = render_decode_image(png, ColorProfile::srgb);
    if (!decoded) return std::nullopt;
    return std::move(decoded->pixmap);
}

struct LinkCase {
    const char* what;
    std::string href;
    bool drawn;                // green on the left half, `right` on the right half; else nothing
    std::string_view warning;  // empty: none
    // Most rows link a green and blue picture; the SVG used as an image is green throughout and
    // overrides this.
    Rgba right = kBlue;
    // When false, the importer is still checked but the independent reader isn't asked.
    bool reader_follows = true;
};

TEST(SvgLinked, ImagesLoadFromTheSvgsFolderAndBelowOnly) {
    const LinkFolder folder;
    // Refusals must look at the path after decoding and resolving: `%2E%2E` is `..`, while
    // `./sub/../pic.png` ends up inside again. The folder `sub` and notes.txt both exist but give
    // no image, so they count as unreadable rather than outside.
    const std::vector<LinkCase> table = {
        {"a file beside the SVG", "pic.png", true, {}},
        {"a file in a subfolder", "sub/pic.png", true, {}},
        {"a path that leaves and comes back", "./sub/../pic.png", true, {}},
        {"percent escapes decoded", "a%20b.png", true, {}},
        {"a fragment and a query are not part of the path", "pic.png#frag", true, {}, kBlue, false},
        {"an SVG used as an image, its own links from its own folder", "sub/inner.svg", true, {}, kGreen, false},
        {"the parent folder", "../outside.png", false, kOutside},
        {"an absolute path", (folder.top / "outside.png").string(), false, kOutside},
        {"a file URL", "file://" + (folder.top / "outside.png").string(), false, kOutside},
        {"a network address", "http://127.0.0.1:9/pic.png", false, kOutside},
        {"a symbolic link out of the folder", "link.png", false, kOutside, kBlue, false},
        {"an escaped parent folder", "%2E%2E/outside.png", false, kOutside},
        {"a missing file", "gone.png", false, kMissing},
        {"a folder", "sub", false, kMissing},
        {"a file that is no image", "notes.txt", false, kMissing},
    };
    for (const LinkCase& c : table) {
        const std::string text = linked_svg(c.href);
        const auto imported = import_in(text, folder.root.string());
        const std::vector<std::string> want = c.warning.empty() ? std::vector<std::string>{}
                                                                : std::vector<std::string>{std::string(c.warning)};
        // Comparing the full list also catches an extra warning or the same one given twice.
        EXPECT_EQ(imported.warnings, want) << c.what;
        const auto mine = draw_linked(imported);
        // Refused and missing images must still leave a drawable frame, only with nothing in it.
        // The assertion stops the test because the next lines dereference the result.
        ASSERT_TRUE(mine) << c.what;
        const Rgba left = c.drawn ? kGreen : kNone, right = c.drawn ? c.right : kNone;
        // The picture's two pixels are each 40 units wide, so x = 30 and x = 70 are their centres,
        // where smoothing between them has the least effect.
        EXPECT_TRUE(near(pixel(*mine, 30, 30), left)) << c.what;
        EXPECT_TRUE(near(pixel(*mine, 70, 30), right)) << c.what;
        // This point is below the image's bottom edge at y = 50 and must stay clear in every row.
        EXPECT_TRUE(near(pixel(*mine, 50, 70), kNone)) << c.what;
        if (!c.reader_follows) continue;
        // The file has to lie in root/ so that the reader resolves relative links from the same
        // folder as the importer; each case overwrites it.
        const fs::path file = folder.root / "in.svg";
        write_file(file, text);
        if (const auto theirs = reader_draws(file)) {
            EXPECT_TRUE(near(pixel(*theirs, 30, 30), left)) << c.what << ": the reader draws otherwise";
            EXPECT_TRUE(near(pixel(*theirs, 70, 30), right)) << c.what << ": the reader draws otherwise";
        }
    }
}

TEST(SvgLinked, NestedSvgsCantReachOutAndPastedTextLoadsNothing) {
    const LinkFolder folder;
    // An SVG image inside the folder whose own link climbs out of it.
    const auto escape = import_in(linked_svg("sub/escape.svg"), folder.root.string());
    // The refusal happens inside the nested SVG, yet it surfaces in the outer import's warnings.
    EXPECT_EQ(escape.warnings, std::vector<std::string>{std::string(kOutside)});
    // Text without a folder loads no file, even one a relative path would find from the working folder.
    const auto pasted = import_in(linked_svg(folder.root.string() + "/pic.png"), "");
    // The file exists and is readable, but without a folder an absolute path counts as outside.
    EXPECT_EQ(pasted.warnings, std::vector<std::string>{std::string(kOutside)});
    const auto relative = import_in(linked_svg("pic.png"), "");
    // A relative path has nothing to be resolved against here, so it is reported as missing, not
    // as outside.
    EXPECT_EQ(relative.warnings, std::vector<std::string>{std::string(kMissing)});
    EXPECT_EQ(relative.count(), 0u);
    // A reference into the document itself is no file: no warning.
    const auto own = import_in(linked_svg("#pic"), folder.root.string());
    EXPECT_TRUE(own.warnings.empty());
    // One file linked many times is read once and stored once.
    std::string many = R"~(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)~";
    // The images stand at x = 0, 2, … 98, side by side without overlap.
    for (int i = 0; i < 50; ++i) many += fmt::format(R"~(<image x="{}" width="2" height="1" href="pic.png"/>)~", i * 2);
    many += "</svg>";
    const auto repeated = import_in(many, folder.root.string());
    EXPECT_TRUE(repeated.warnings.empty());
    EXPECT_EQ(repeated.count(), 50u);
    // Fifty placed images share a single entry in the document's image index.
    EXPECT_EQ(repeated.doc.image_index.get().size(), 1u);
}

// Style sheets linked from the prolog or imported by a style element load as linked images do.
TEST(SvgLinked, StyleSheetsLoadFromTheSvgsFolderAndBelowOnly) {
    const LinkFolder folder;
    write_file(folder.root / "green.css", "rect { fill: green }");
    // Styles only class `b`, the right-hand rectangle, so its effect can be told from that of
    // green.css.
    write_file(folder.root / "sub" / "blue.css", "/* later */ .b { fill: blue }");
    write_file(folder.top / "outside.css", "rect { fill: green }");
    // Two 50 × 50 rectangles side by side. Their red is a presentation attribute, which loses to
    // any matching sheet rule, so red in the drawing means that no sheet reached that rectangle.
    const auto svg = [](std::string_view prolog, std::string_view style) {
        return fmt::format(R"~({}<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><style>{}</style>)~"
                           R"~(<rect width="50" height="50" fill="red"/><rect class="b" x="50" width="50" height="50" fill="red"/></svg>)~",
                           prolog, style);
    };
    const std::string kSheetOutside = "a linked style sheet outside the SVG's folder or on the network was not loaded";
    const std::string kSheetMissing = "a linked style sheet was missing or unreadable: it was left out";
    struct SheetCase {
        const char* what;
        std::string text;
        Rgba left, right;
        std::string warning;
        bool reader_follows = true;
    };
    const Rgba red{255, 0, 0, 255};
    // Where blue.css is linked before green.css the right side is still blue: the class rule
    // outranks the later type rule. With rules of equal weight the later one wins, so the
    // document's own `rect` rule beats the linked one. outside.css would turn both sides green if
    // it were loaded.
    const std::vector<SheetCase> table = {
        {"linked from the prolog", svg(R"~(<?xml-stylesheet type="text/css" href="green.css"?>)~", ""), kGreen, kGreen, {}},
        {"after the declaration and a comment, in single quotes",
         svg(R"~(<?xml version="1.0"?><!-- a sheet --><?xml-stylesheet href='sub/blue.css'?><?xml-stylesheet href="green.css"?>)~", ""),
         kGreen, kBlue, {}, false},
        {"the document's own rules come later", svg(R"~(<?xml-stylesheet href="green.css"?>)~", "rect { fill: blue }"), kBlue, kBlue, {}},
        {"an alternate sheet is not used", svg(R"~(<?xml-stylesheet alternate="yes" href="green.css"?>)~", ""), red, red, {}, false},
        {"another type is not used", svg(R"~(<?xml-stylesheet type="text/xsl" href="green.css"?>)~", ""), red, red, {}},
        {"imported", svg("", "@import url(green.css); @import 'sub/blue.css';"), kGreen, kBlue, {}},
        {"imported, then overridden", svg("", "@import \"green.css\"; .b { fill: green }"), kGreen, kGreen, {}},
        {"outside the folder", svg(R"~(<?xml-stylesheet href="../outside.css"?>)~", ""), red, red, kSheetOutside},
        {"imported from outside", svg("", "@import url(../outside.css);"), red, red, kSheetOutside},
        {"missing", svg(R"~(<?xml-stylesheet href="gone.css"?>)~", ""), red, red, kSheetMissing},
    };
    for (const SheetCase& c : table) {
        const auto imported = import_in(c.text, folder.root.string());
        const std::vector<std::string> want = c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning};
        EXPECT_EQ(imported.warnings, want) << c.what;
        const auto mine = draw_linked(imported);
        ASSERT_TRUE(mine) << c.what;
        // (25, 25) and (75, 25) are the centres of the two rectangles.
        EXPECT_TRUE(near(pixel(*mine, 25, 25), c.left)) << c.what;
        EXPECT_TRUE(near(pixel(*mine, 75, 25), c.right)) << c.what;
        if (!c.reader_follows) continue;
        const fs::path file = folder.root / "in.svg";
        write_file(file, c.text);
        if (const auto theirs = reader_draws(file)) {
            EXPECT_TRUE(near(pixel(*theirs, 25, 25), c.left)) << c.what << ": the reader draws otherwise";
            EXPECT_TRUE(near(pixel(*theirs, 75, 25), c.right)) << c.what << ": the reader draws otherwise";
        }
    }
    // Pasted text (no folder) loads no sheet.
    const auto pasted = import_in(svg(R"~(<?xml-stylesheet href="green.css"?>)~", ""), "");
    const auto drawn = draw_linked(pasted);
    ASSERT_TRUE(drawn);
    // green.css exists in the test folder, but the text was imported without a folder, so the
    // attribute's red remains.
    EXPECT_TRUE(near(pixel(*drawn, 25, 25), red));
}

}  // namespace
}  // namespace zelto
