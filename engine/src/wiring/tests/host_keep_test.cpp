// A headless host's keep taken up: the journal's batches past the note go into the copy, also when the
// copy already holds some of them (a host killed between writing the copy and its note).
#include <gtest/gtest.h>

#include <cstdio>

#include "zelto/base/json.hpp"
#include "zelto/collab/diff.hpp"
#include "zelto/collab_net/hub/host_journal.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/host_keep.hpp"
#include "zelto/engine/live_resume.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/recovery_copy.hpp"
#include "zelto/engine/token_protect.hpp"
#include "zelto/format/format_error.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "zelto/engine/engine_context_wiring.hpp"

namespace zelto {
namespace {

// Without a writer of its own a bare engine would not know this test's copy format, so the copy's
// document, versions and branches are written as a native file. The writer's error type is a
// string, hence the conversion of a failed save to its display text.
void use_native_copies(Engine& e) {
    engine_set_recovery_writer(e, [](const RecoveryCopy& copy) -> std::expected<std::vector<std::uint8_t>, std::string> {
        auto bytes = file_save_native(*copy.document, std::nullopt, copy.versions, copy.branches);
        if (!bytes) return std::unexpected(format_error_display(bytes.error()));
        return std::move(*bytes);
    });
}

TEST(HostKeep, TakesUpTheJournalPastTheNoteEvenWhereTheCopyHoldsSomeOfIt) {
    test::TempDir dir("zelto-host-keep");
    const std::string file = (dir.path / "team.zelto").string();
    HostKeep keep = live_host_keep_for(file);
    const TokenProtector tp = token_protector_with_key(std::vector<std::uint8_t>(32, 3));
    // Declared outside the block because the engine that makes the layer is gone by the time the
    // journal and the final checks need its id.
    std::uint64_t layer = 0;
    {
        Engine maker = engine_new_with_document(new_empty_document("Team"));
        const auto made = maker.execute("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 4}, {"height", 4}});
        ASSERT_TRUE(made) << cmd_error_fmt(made.error());
        layer = (*made)["id"].get<std::uint64_t>();
        // The copy has the layer (batch 1); the note, written before it, names batch 0.
        ASSERT_TRUE(maker.execute("file.saveAs", Json{{"path", keep.copy}}));
    }
    // Both members stand at 0 here. The batches below move member 2 on, which the last check reads
    // back.
    HostResume note;
    note.file = "f";
    note.token = "t";
    note.session = 5;
    note.host_client = 1;
    note.next_client = 3;
    note.members = {{1, 0}, {2, 0}};
    const auto text = recovery_hosted_text(note, tp);
    ASSERT_TRUE(text);
    {
        // The note is written with the same protector that the take-up gets further down, and the
        // file is closed before anything reads it.
        FILE* out = std::fopen(keep.note.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fputs(text->c_str(), out);
        std::fclose(out);
    }
    // The journal holds both batches the hub confirmed since the note: the layer, then its new name.
    {
        auto journal = HostJournal::open(keep.journal_path);
        ASSERT_TRUE(journal);
        Engine source = engine_new_with_document(new_empty_document("Team"));
        // The source opens the copy itself, so the create batch describes the layer under the id
        // it already has there.
        ASSERT_TRUE(source.execute("file.open", Json{{"path", keep.copy}}));
        const Node* node = doc_node(*source.active_tab()->document, layer);
        ASSERT_NE(node, nullptr);
        // Both batches come from member 2, with its own numbers 4 and 5 under the hub's 1 and 2.
        // Batch 1 creates a layer the copy holds already, and batch 2 can only be seen in the
        // result if batch 1 did not stop the take-up.
        const std::vector<Accepted> batches{
            Accepted{1, 2, 4, {collab_create_op(*node, "a0")}},
            Accepted{2, 2, 5, {ChangeSet{layer, NodeProp::name, Json("Later")}}},
        };
        for (const Accepted& a : batches) {
            // The journal stores encoded server messages keyed by sequence number, so they are
            // appended in rising order.
            auto frame = wire_encode_server_msg(ServerChanges{a});
            ASSERT_TRUE(frame);
            ASSERT_TRUE((*journal)->append(a.seq, *frame));
        }
    }
    Engine host;
    use_native_copies(host);
    auto taken = live_host_keep_take_up(host, keep, tp);
    // Two answers are checked: the outer one that nothing failed, the inner one that there was a
    // keep to take up.
    ASSERT_TRUE(taken) << taken.error();
    EXPECT_TRUE(*taken);
    // Looking the layer up by its first id shows that replaying its creation did not move it to
    // another id.
    const Node* got = doc_node(*host.active_tab()->document, layer);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->name, "Later");
    const auto resume = live_hosted_recovery_note(host, host.active_tab()->id);
    ASSERT_TRUE(resume);
    // The note must have moved from batch 0 to 2 and member 2 from 0 to 5, or a later resume would
    // start from an outdated place.
    EXPECT_EQ(resume->seq, 2U);
    EXPECT_EQ(resume->members.at(2), 5U);
}

}  // namespace
}  // namespace zelto
