#pragma once
// The names the diagnostic text gives the wire's types, and which of them wrap one unnamed value.
#include <string_view>

#include "zelto/collab_net/wire/wire_index.hpp"

namespace zelto::wire_detail {

template <class T>
inline constexpr std::string_view kWireName = "";
// Variants that hold one value without a field name: Name(value).
template <class T>
inline constexpr bool kWireWraps = false;

#define ZELTO_WIRE_NAME(T, n) \
    template <>               \
    inline constexpr std::string_view kWireName<T> = n
#define ZELTO_WIRE_WRAPS(T, n) \
    ZELTO_WIRE_NAME(T, n);     \
    template <>                \
    inline constexpr bool kWireWraps<T> = true

ZELTO_WIRE_NAME(HelloRejoin, "Rejoin");
ZELTO_WIRE_NAME(MemberProof, "Member");


ZELTO_WIRE_NAME(PresenceCursor, "");  // a tuple on the wire
ZELTO_WIRE_NAME(PresenceViewport, "");
ZELTO_WIRE_NAME(EditingText, "EditingText");
ZELTO_WIRE_NAME(PeerPresence, "Presence");
ZELTO_WIRE_NAME(PeerSignal, "Signal");
ZELTO_WIRE_NAME(Peer, "Peer");
ZELTO_WIRE_NAME(Accepted, "Accepted");
ZELTO_WIRE_NAME(Processed, "Processed");

ZELTO_WIRE_NAME(manage::FileInfo, "FileInfo");
ZELTO_WIRE_NAME(manage::LinkInfo, "LinkInfo");
ZELTO_WIRE_NAME(manage::NewLink, "NewLink");
ZELTO_WIRE_NAME(manage::FileRow, "FileRow");
ZELTO_WIRE_NAME(manage::ReportInfo, "ReportInfo");
ZELTO_WIRE_NAME(manage::OwnedFile, "OwnedFile");
ZELTO_WIRE_NAME(manage::HostInfo, "HostInfo");
ZELTO_WIRE_NAME(manage::LibraryUsage, "Usage");
ZELTO_WIRE_NAME(manage::FileUsage, "FileUsage");
ZELTO_WIRE_NAME(manage::PluginEntry, "PluginEntry");

// Every family, from its table's rows (collab/messages.hpp, collab/management.hpp); a row without a name stops the
// build.
#define ZELTO_WIRE_FORM_record ZELTO_WIRE_NAME
#define ZELTO_WIRE_FORM_wraps ZELTO_WIRE_WRAPS
#define ZELTO_WIRE_NAMES_ROW(T, i, name, form, ...)                 \
    ZELTO_WIRE_FORM_##form(manage::T, name);                        \
    static_assert(std::string_view(name).size() > 0, "a management table's row has no name for the logs");
#define ZELTO_WIRE_NAMES_TABLE(TABLE) TABLE(ZELTO_WIRE_NAMES_ROW)
ZELTO_MANAGE_TABLES(ZELTO_WIRE_NAMES_TABLE)
#undef ZELTO_WIRE_NAMES_TABLE
#undef ZELTO_WIRE_NAMES_ROW
#define ZELTO_WIRE_LIVE_NAMES_ROW(T, i, name, form, ...) \
    ZELTO_WIRE_FORM_##form(T, name);                     \
    static_assert(std::string_view(name).size() > 0, "a live-session table's row has no name for the logs");
#define ZELTO_WIRE_LIVE_NAMES_TABLE(TABLE) TABLE(ZELTO_WIRE_LIVE_NAMES_ROW)
ZELTO_LIVE_TABLES(ZELTO_WIRE_LIVE_NAMES_TABLE)
#undef ZELTO_WIRE_LIVE_NAMES_TABLE
#undef ZELTO_WIRE_LIVE_NAMES_ROW
#undef ZELTO_WIRE_FORM_record
#undef ZELTO_WIRE_FORM_wraps

#undef ZELTO_WIRE_NAME
#undef ZELTO_WIRE_WRAPS

}  // namespace zelto::wire_detail
