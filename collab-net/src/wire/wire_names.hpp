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

ZELTO_WIRE_NAME(Hello, "Hello");
ZELTO_WIRE_NAME(HelloRejoin, "Rejoin");
ZELTO_WIRE_NAME(MemberProof, "Member");
ZELTO_WIRE_NAME(ClientChanges, "Batch");
ZELTO_WIRE_WRAPS(ClientPresence, "SetPresence");
ZELTO_WIRE_NAME(Ack, "Ack");
ZELTO_WIRE_NAME(Ping, "Ping");
ZELTO_WIRE_NAME(AdminHello, "AdminHello");
ZELTO_WIRE_WRAPS(AdminCall, "AdminCall");
ZELTO_WIRE_NAME(LibraryHello, "LibraryHello");
ZELTO_WIRE_WRAPS(LibraryCall, "LibraryCall");
ZELTO_WIRE_WRAPS(ClientSignal, "SendSignal");
ZELTO_WIRE_NAME(PluginsHello, "PluginsHello");
ZELTO_WIRE_WRAPS(PluginsCall, "PluginsCall");
ZELTO_WIRE_NAME(PublishHello, "PublishHello");
ZELTO_WIRE_NAME(Report, "Report");
ZELTO_WIRE_NAME(Resolve, "Resolve");
ZELTO_WIRE_NAME(Identify, "Identify");

ZELTO_WIRE_NAME(Welcome, "Welcome");
ZELTO_WIRE_WRAPS(ServerChanges, "Changes");
ZELTO_WIRE_NAME(Reject, "Reject");
ZELTO_WIRE_NAME(ServerPresence, "Presence");
ZELTO_WIRE_WRAPS(PeerJoined, "PeerJoined");
ZELTO_WIRE_NAME(PeerLeft, "PeerLeft");
ZELTO_WIRE_NAME(Refused, "Refused");
ZELTO_WIRE_NAME(Pong, "Pong");
ZELTO_WIRE_WRAPS(AdminAnswer, "Admin");
ZELTO_WIRE_WRAPS(LibraryReply, "Library");
ZELTO_WIRE_NAME(ServerSignal, "Signal");
ZELTO_WIRE_WRAPS(PluginsReply, "Plugins");
ZELTO_WIRE_WRAPS(Hosting, "Hosting");
ZELTO_WIRE_NAME(Reported, "Reported");
ZELTO_WIRE_NAME(Resolved, "Resolved");

ZELTO_WIRE_NAME(PresenceCursor, "");  // a tuple on the wire
ZELTO_WIRE_NAME(PresenceViewport, "");
ZELTO_WIRE_NAME(EditingText, "EditingText");
ZELTO_WIRE_NAME(PeerPresence, "Presence");
ZELTO_WIRE_NAME(PeerSignal, "Signal");
ZELTO_WIRE_NAME(Peer, "Peer");
ZELTO_WIRE_NAME(Accepted, "Accepted");
ZELTO_WIRE_NAME(Processed, "Processed");
ZELTO_WIRE_WRAPS(SnapshotCatchUp, "Snapshot");
ZELTO_WIRE_WRAPS(DeltaCatchUp, "Delta");
ZELTO_WIRE_NAME(HeldCatchUp, "Held");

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

ZELTO_WIRE_NAME(manage::admin::Publish, "Publish");
ZELTO_WIRE_NAME(manage::admin::Operator1, "Operator1");
ZELTO_WIRE_NAME(manage::admin::Links, "Links");
ZELTO_WIRE_NAME(manage::admin::CreateLink, "CreateLink");
ZELTO_WIRE_NAME(manage::admin::Revoke, "Revoke");
ZELTO_WIRE_NAME(manage::admin::Remove, "Remove");
ZELTO_WIRE_NAME(manage::admin::Rename, "Rename");
ZELTO_WIRE_NAME(manage::admin::Operator7, "Operator7");
ZELTO_WIRE_NAME(manage::admin::Operator8, "Operator8");
ZELTO_WIRE_WRAPS(manage::admin::Operator9, "Operator9");
ZELTO_WIRE_WRAPS(manage::admin::Operator10, "Operator10");
ZELTO_WIRE_NAME(manage::admin::Operator11, "Operator11");
ZELTO_WIRE_NAME(manage::admin::JoinCode, "JoinCode");
ZELTO_WIRE_NAME(manage::admin::CheckFiles, "CheckFiles");
ZELTO_WIRE_NAME(manage::admin::PublishSaved, "PublishSaved");

ZELTO_WIRE_NAME(manage::answer::Ready, "Ready");
ZELTO_WIRE_NAME(manage::answer::Published, "Published");
ZELTO_WIRE_WRAPS(manage::answer::Files, "Files");
ZELTO_WIRE_WRAPS(manage::answer::Links, "Links");
ZELTO_WIRE_WRAPS(manage::answer::Link, "Link");
ZELTO_WIRE_NAME(manage::answer::Done, "Done");
ZELTO_WIRE_NAME(manage::answer::Failed, "Failed");
ZELTO_WIRE_NAME(manage::answer::Hosted, "Hosted");
ZELTO_WIRE_WRAPS(manage::answer::Listing, "Listing");
ZELTO_WIRE_WRAPS(manage::answer::Reports, "Reports");
ZELTO_WIRE_WRAPS(manage::answer::Blocked, "Blocked");
ZELTO_WIRE_NAME(manage::answer::Code, "Code");
ZELTO_WIRE_WRAPS(manage::answer::Owned, "Owned");

ZELTO_WIRE_NAME(manage::library::Fetch, "Fetch");
ZELTO_WIRE_NAME(manage::library::Publish, "Publish");
ZELTO_WIRE_NAME(manage::library::GetUsage, "GetUsage");
ZELTO_WIRE_NAME(manage::library::Ready, "Ready");
ZELTO_WIRE_NAME(manage::library::Library, "Library");
ZELTO_WIRE_NAME(manage::library::Unchanged, "Unchanged");
ZELTO_WIRE_NAME(manage::library::Empty, "Empty");
ZELTO_WIRE_NAME(manage::library::Published, "Published");
ZELTO_WIRE_WRAPS(manage::library::Usage, "Usage");
ZELTO_WIRE_NAME(manage::library::Failed, "Failed");

ZELTO_WIRE_NAME(manage::plugins::List, "List");
ZELTO_WIRE_NAME(manage::plugins::Fetch, "Fetch");
ZELTO_WIRE_NAME(manage::plugins::Publish, "Publish");
ZELTO_WIRE_NAME(manage::plugins::Unpublish, "Unpublish");
ZELTO_WIRE_NAME(manage::plugins::Ready, "Ready");
ZELTO_WIRE_WRAPS(manage::plugins::Listed, "List");
ZELTO_WIRE_NAME(manage::plugins::Bundle, "Bundle");
ZELTO_WIRE_WRAPS(manage::plugins::Published, "Published");
ZELTO_WIRE_WRAPS(manage::plugins::Removed, "Removed");
ZELTO_WIRE_NAME(manage::plugins::Failed, "Failed");

#undef ZELTO_WIRE_NAME
#undef ZELTO_WIRE_WRAPS

}  // namespace zelto::wire_detail
