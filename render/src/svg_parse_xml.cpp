// The XML stage of SVG parsing on pugixml: XML's five entities, character references and a DOCTYPE's
// internal entities (bounded) are expanded; nothing outside the bytes is ever read.
#include "svg_parse_xml.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "svg_parse_entities.hpp"
#include "svg_parse_values.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/render/svg_import.hpp"

namespace zelto {

namespace {

constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";
constexpr const char* kForeignName = ":foreign";

std::string line_and_column(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const auto nl = before.rfind('\n');
    const std::string_view in_line = nl == std::string_view::npos ? before : before.substr(nl + 1);
    return fmt::format("line {} column {}", line, utf8_count(in_line) + 1);
}

// Containers whose content is drawn only where it is referenced.
bool is_definition(pugi::xml_node n) {
    const std::string_view name = svg_local_name(n);
    return name == "defs" || name == "symbol" || name == "clipPath" || name == "mask" || name == "pattern" ||
           name == "marker" || name == "linearGradient" || name == "radialGradient" || name == "filter";
}

bool is_use(pugi::xml_node n) { return n.type() == pugi::node_element && svg_local_name(n) == "use"; }

// Counts elements as they will be drawn: each `use` adds its target's subtree again. Runs on an
// explicit stack and stops as soon as the budget is passed, so nested expansions never multiply out.
bool within_element_budget(const SvgXml& xml, std::size_t max_elements) {
    struct Frame {
        pugi::xml_node next;   // the next node of this frame's list
        bool single;           // a `use` target: only that node, not its siblings
        bool drawn;            // outside definitions: a use here is expanded
        pugi::xml_node owner;  // the element or `use` whose content this is: open while it lasts
    };
    // Nodes are visited at most this many times in all, text nodes included.
    const std::size_t max_steps = 4 * max_elements + 16;
    std::size_t elements = 0;
    std::size_t steps = 0;
    std::unordered_set<const void*> open;  // elements whose content is being walked
    std::vector<Frame> stack{{xml.root, true, true, {}}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (!top.next) {
            if (top.owner) open.erase(top.owner.internal_object());
            stack.pop_back();
            continue;
        }
        const pugi::xml_node n = top.next;
        top.next = top.single ? pugi::xml_node{} : n.next_sibling();
        if (++steps > max_steps) return false;
        if (n.type() != pugi::node_element) continue;
        if (++elements > max_elements) return false;
        // A use on the path being expanded, or a target on it, is a cycle and adds nothing.
        // Uses inside definitions count once here and in full where they are drawn.
        const bool drawn = top.drawn;
        if (is_use(n)) {
            const pugi::xml_node target = svg_local_ref(xml, svg_href(n));
            if (drawn && target && !open.contains(n.internal_object()) && !open.contains(target.internal_object())) {
                open.insert(n.internal_object());
                stack.push_back({target, true, true, n});
            }
            continue;
        }
        if (n.first_child() && !open.contains(n.internal_object())) {
            open.insert(n.internal_object());
            stack.push_back({n.first_child(), false, drawn && !is_definition(n), n});
        }
    }
    return true;
}

}  // namespace

std::string_view svg_local_name(pugi::xml_node n) {
    std::string_view name = n.name();
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool svg_foreign(pugi::xml_node n) { return std::string_view(n.name()) == kForeignName; }

std::string_view svg_href(pugi::xml_node n) {
    if (auto a = n.attribute("href")) return a.value();
    return n.attribute("xlink:href").value();
}

pugi::xml_node svg_local_ref(const SvgXml& xml, std::string_view href) {
    while (!href.empty() && (href.front() == ' ' || href.front() == '\t' || href.front() == '\n' || href.front() == '\r'))
        href.remove_prefix(1);
    while (!href.empty() && (href.back() == ' ' || href.back() == '\t' || href.back() == '\n' || href.back() == '\r'))
        href.remove_suffix(1);
    if (href.size() < 2 || href.front() != '#') return {};
    const auto it = xml.ids.find(href.substr(1));
    return it == xml.ids.end() ? pugi::xml_node{} : it->second;
}

namespace {

// A pseudo-attribute of a processing instruction's text (name="value" or name='value'); empty if absent.
std::string_view pseudo_attribute(std::string_view text, std::string_view name) {
    for (std::size_t i = 0; (i = text.find(name, i)) != std::string_view::npos; i += name.size()) {
        if (i > 0 && !svg_space(text[i - 1])) continue;
        std::size_t j = i + name.size();
        while (j < text.size() && svg_space(text[j])) ++j;
        if (j >= text.size() || text[j] != '=') continue;
        ++j;
        while (j < text.size() && svg_space(text[j])) ++j;
        if (j >= text.size() || (text[j] != '"' && text[j] != '\'')) continue;
        const auto end = text.find(text[j], j + 1);
        if (end == std::string_view::npos) return {};
        return text.substr(j + 1, end - j - 1);
    }
    return {};
}

// The hrefs of the CSS sheets the prolog's xml-stylesheet instructions link, in order. The prolog ends
// at the first element; comments and the doctype (with its internal subset) are passed over.
std::vector<std::string> prolog_style_links(std::string_view s) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (svg_space(s[i])) {
            ++i;
        } else if (s.substr(i).starts_with("<?")) {
            const auto end = s.find("?>", i + 2);
            if (end == std::string_view::npos) break;
            const std::string_view pi = s.substr(i + 2, end - i - 2);
            if (pi.starts_with("xml-stylesheet") && pi.size() > 14 && svg_space(pi[14])) {
                const std::string_view type = pseudo_attribute(pi, "type"), href = pseudo_attribute(pi, "href");
                if ((type.empty() || type == "text/css") && pseudo_attribute(pi, "alternate") != "yes" && !href.empty())
                    out.emplace_back(href);
            }
            i = end + 2;
        } else if (s.substr(i).starts_with("<!--")) {
            const auto end = s.find("-->", i + 4);
            if (end == std::string_view::npos) break;
            i = end + 3;
        } else if (s.substr(i).starts_with("<!")) {
            const auto subset = s.find('[', i), close = s.find('>', i);
            if (close == std::string_view::npos) break;
            i = close + 1;
            if (subset != std::string_view::npos && subset < close) {
                const auto end = s.find("]", subset);
                if (end == std::string_view::npos) break;
                const auto after = s.find('>', end);
                if (after == std::string_view::npos) break;
                i = after + 1;
            }
        } else {
            if (s.substr(i).starts_with("\xEF\xBB\xBF")) {
                i += 3;
                continue;
            }
            break;
        }
    }
    return out;
}

}  // namespace

std::expected<std::unique_ptr<SvgXml>, std::string> svg_parse_xml(std::span<const std::uint8_t> bytes,
                                                                   std::size_t max_elements) {
    if (bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B)
        return std::unexpected(std::string("the SVG data is still compressed"));
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!utf8_valid(text)) return std::unexpected(std::string("the SVG data is not UTF-8 text"));
    auto expanded = svg_expand_entities(text);
    if (!expanded) return std::unexpected(std::move(expanded.error()));
    // Entities may hold markup: what they expand to is nested no deeper than the text itself may be.
    if (*expanded && svg_nesting_depth(**expanded) > kSvgMaxNesting)
        return std::unexpected(fmt::format("elements nested more than {} deep", kSvgMaxNesting));
    const std::string_view source = *expanded ? std::string_view(**expanded) : text;
    auto xml = std::make_unique<SvgXml>();
    const pugi::xml_parse_result parsed =
        xml->doc.load_buffer(source.data(), source.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        return std::unexpected(fmt::format("XML error at {}: {}", line_and_column(source, static_cast<std::size_t>(parsed.offset)),
                                           parsed.description()));
    xml->root = xml->doc.document_element();
    xml->style_links = prolog_style_links(source);
    if (!xml->root || svg_local_name(xml->root) != "svg")
        return std::unexpected(std::string("the document's root element is not svg"));
    // Ids on an explicit stack: documents nest up to the nesting check's limit, walked without recursion.
    // Elements of another namespace than SVG's are renamed to a name nothing draws: a default namespace
    // follows the tree; a prefix is SVG's where it is bound to it anywhere (or nowhere, leniently), as a
    // document without any declaration is read as SVG.
    struct Todo {
        pugi::xml_node n;
        bool svg_default;
    };
    std::vector<Todo> todo{{xml->root, true}};
    std::unordered_set<std::string_view> svg_prefixes, other_prefixes;
    while (!todo.empty()) {
        pugi::xml_node n = todo.back().n;
        const bool inherited = todo.back().svg_default;
        todo.pop_back();
        if (const char* id = n.attribute("id").value(); *id) xml->ids.try_emplace(std::string_view(id), n);
        bool svg_default = inherited;
        for (const pugi::xml_attribute a : n.attributes()) {
            const std::string_view name = a.name();
            if (name == "xmlns") svg_default = std::string_view(a.value()) == kSvgNamespace;
            else if (name.starts_with("xmlns:"))
                (std::string_view(a.value()) == kSvgNamespace ? svg_prefixes : other_prefixes).insert(name.substr(6));
        }
        if (n != xml->root) {
            const std::string_view name = n.name();
            const auto colon = name.find(':');
            const bool svg = colon == std::string_view::npos
                                 ? svg_default
                                 : svg_prefixes.contains(name.substr(0, colon)) || !other_prefixes.contains(name.substr(0, colon));
            if (!svg) n.set_name(kForeignName);
        }
        // Pushed last to first so that the first element with an id is met first.
        for (pugi::xml_node c = n.last_child(); c; c = c.previous_sibling())
            if (c.type() == pugi::node_element) todo.push_back({c, svg_default});
    }
    if (!within_element_budget(*xml, max_elements))
        return std::unexpected(fmt::format("the SVG has more than {} elements", max_elements));
    return xml;
}

}  // namespace zelto
