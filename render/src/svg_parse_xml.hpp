#pragma once
// The XML stage of SVG parsing: encoding checks, the XML reader's errors with line and column, and the
// element budget, counted with every `use` expanded as it will be drawn.
#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelto {

inline constexpr std::size_t kSvgMaxElements = 1'000'000;

struct SvgXml {
    pugi::xml_document doc;
    pugi::xml_node root;  // the outermost svg element
    // Elements by their id; the first one wins, as in a document's lookup.
    std::unordered_map<std::string_view, pugi::xml_node> ids;
    // The style sheets the prolog links (`<?xml-stylesheet href="…"?>` of type text/css, not alternate).
    std::vector<std::string> style_links;
};

// The element name without a namespace prefix.
std::string_view svg_local_name(pugi::xml_node n);
// The target of a local reference ("#id", also `url(#id)` forms stripped by the caller); none for
// anything else: other files and URLs are never loaded.
pugi::xml_node svg_local_ref(const SvgXml& xml, std::string_view href);
// An element of another namespace than SVG's (renamed so when the XML is read).
bool svg_foreign(pugi::xml_node n);
// `href`, else `xlink:href`.
std::string_view svg_href(pugi::xml_node n);

// Fails with one message per kind: still compressed, not UTF-8, an XML error with line and column, a
// root that is not svg, more than kSvgMaxElements elements (`use` counted expanded, cycles cut).
std::expected<std::unique_ptr<SvgXml>, std::string> svg_parse_xml(std::span<const std::uint8_t> bytes,
                                                                   std::size_t max_elements = kSvgMaxElements);

}  // namespace zelto
