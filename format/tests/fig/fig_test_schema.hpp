#pragma once
// The export schema plus the fields only the import reads (connectors), so tests can build exchange files
// from bytes with the encoder: a message encoded against it, both in a container, read back by the import.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zelto/format/fig/fig_container.hpp"
#include "zelto/format/fig/kiwi_encode.hpp"
#include "zelto/format/fig/schema_text.hpp"

namespace zelto::fig_bytes {

inline void replace_once(std::string& text, std::string_view what, std::string_view with) {
    const auto at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    if (at != std::string::npos) text.replace(at, what.size(), with);
}

inline std::string test_schema_text() {
    std::string text(fig_export_schema_text());
    replace_once(text, "INSTANCE=16 ", "INSTANCE=16 CONNECTOR=34 ");
    replace_once(text, "\nmessage NodeChange ",
                 "\nenum ConnectorLineStyle STRAIGHT=0 ELBOWED=1 CURVED=2\n"
                 "message ConnectorEndpoint GUID endpointNodeID=1, Vector position=2, Vector relativePosition=3\n"
                 "message NodeChange ");
    // The new fields go at the end of the record's line, numbered past every field it has.
    const auto start = text.find("\nmessage NodeChange ");
    const auto end = text.find('\n', start + 1);
    text.insert(end, ", ConnectorEndpoint connectorStart=9001, ConnectorEndpoint connectorEnd=9002, "
                     "StrokeCap connectorStartCap=9003, StrokeCap connectorEndCap=9004, "
                     "ConnectorLineStyle connectorLineStyle=9005");
    return text;
}

inline const KiwiSchema& test_schema() {
    static const KiwiSchema schema = [] {
        auto s = compile_schema_text(test_schema_text());
        EXPECT_TRUE(s) << s.error();
        return s ? std::move(*s) : KiwiSchema{};
    }();
    return schema;
}

// A bare `canvas.fig` holding the message, encoded against the test schema.
inline std::vector<std::uint8_t> fig_file_of(const KiwiValue& message) {
    const KiwiSchema& schema = test_schema();
    KiwiBytes encoded;
    const auto done = encode_kiwi_message(schema, *kiwi_find_definition(schema, "Message"), message, encoded, 0);
    EXPECT_TRUE(done) << done.error();
    auto file = write_fig_container(encode_kiwi_schema(schema), encoded);
    EXPECT_TRUE(file);
    return file ? std::move(*file) : std::vector<std::uint8_t>{};
}

}  // namespace zelto::fig_bytes
