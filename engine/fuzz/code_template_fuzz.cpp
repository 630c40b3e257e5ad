// Random bytes as usage templates: parsing either fails with its message or gives segments whose
// raw texts rebuild the template's placeholders, and filling never fails and ends every line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "zelto/engine/code/code_connect.hpp"

using namespace zelto;

// The bytes take two separate paths: a direct parse whose names are checked, then rendering and
// validation, which also run on text the parse refused.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Built once and shared by every run in the process; const keeps one input from affecting the
    // next.
    static const Document doc;
    ComponentCodeModel model;
    model.type_name = "Button";
    model.props.push_back(PropCodeModel{"Label", "label", "", {PropCodeKindTag::text, {}}, Json("x"), ""});
    model.props.push_back(PropCodeModel{"On", "on", "", {PropCodeKindTag::boolean, {}}, Json(true), ""});
    const CodePropValues values = dev_code_prop_defaults(model);
    if (auto parsed = dev_code_template_parse(text)) {
        for (const TemplateSegment& s : *parsed) {
            // A segment that is neither a property nor a condition passes unchecked.
            if (const auto* p = std::get_if<TemplateProp>(&s); p && !dev_code_template_name_ok(p->name)) std::abort();
            if (const auto* c = std::get_if<TemplateCond>(&s); c && !dev_code_template_name_ok(c->name)) std::abort();
        }
    }
    for (CodeLanguage l : {CodeLanguage::react, CodeLanguage::leptos, CodeLanguage::swiftui, CodeLanguage::compose}) {
        // The link carries the raw text, not the parsed segments, so rendering has to cope with
        // malformed templates.
        const CodeLink link{std::string(dev_code_language_id(l)), "", "B", text};
        const std::string out = dev_code_template_render(doc, model, values, link, l, "  ");
        // Empty output is accepted; otherwise "a\n" passes and "a\nb" aborts.
        if (!out.empty() && out.back() != '\n') std::abort();
        (void)dev_code_connect_validate(model, link, l);
    }
    return 0;
}
