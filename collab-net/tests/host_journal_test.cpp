// The host's journal: what it appended reads back in order, a trim keeps only the later records, and
// a record cut short at the end (a write the process didn't finish) is left out.
#include <gtest/gtest.h>


#include <filesystem>

#include "zelto/collab_net/hub/host_journal.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/testkit/temp_dir.hpp"

namespace zelto {
namespace {

WireBytes batch_frame(std::uint64_t seq) {
    auto bytes = wire_encode_server_msg(ServerChanges{Accepted{seq, 7, seq * 10, {ChangeDelete{seq}}}});
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(WireBytes{});
}

std::vector<std::uint64_t> seqs(const std::vector<Accepted>& batches) {
    std::vector<std::uint64_t> out;
    for (const Accepted& a : batches) out.push_back(a.seq);
    return out;
}

TEST(HostJournal, ReadsBackWhatItTookAndWhatATrimLeft) {
    test::TempDir dir("zelto-journal");
    const std::string path = (dir.path / "f.journal").string();
    EXPECT_TRUE(HostJournal::read(path).value().empty()) << "no journal reads as none";
    auto journal = HostJournal::open(path);
    ASSERT_TRUE(journal.has_value()) << journal.error();
    for (std::uint64_t seq = 1; seq <= 4; ++seq) ASSERT_TRUE((*journal)->append(seq, batch_frame(seq)));
    ASSERT_TRUE((*journal)->sync());
    auto all = HostJournal::read(path);
    ASSERT_TRUE(all.has_value()) << all.error();
    EXPECT_EQ(seqs(*all), (std::vector<std::uint64_t>{1, 2, 3, 4}));
    EXPECT_EQ(all->at(2).author, 7U);
    EXPECT_EQ(all->at(2).batch_id, 30U);
    ASSERT_TRUE((*journal)->trim_through(2).has_value());
    ASSERT_TRUE((*journal)->append(5, batch_frame(5)));
    EXPECT_EQ(seqs(HostJournal::read(path).value()), (std::vector<std::uint64_t>{3, 4, 5}));
    // A name the hub gave sits among the batches: the batches read past it, the names apart; the first
    // record of a name holds.
    for (const auto& [seq, peer] : {std::pair{6, Peer{2, "Bo", {}}}, std::pair{6, Peer{3, "Bo", {}}}, std::pair{7, Peer{2, "Bea", {}}}}) {
        const auto frame = wire_encode_server_msg(PeerJoined{peer});
        ASSERT_TRUE(frame.has_value());
        ASSERT_TRUE((*journal)->append(seq, *frame));
    }
    ASSERT_TRUE((*journal)->append(6, batch_frame(6)));
    EXPECT_EQ(seqs(HostJournal::read(path).value()), (std::vector<std::uint64_t>{3, 4, 5, 6}));
    const auto names = HostJournal::read_names(path);
    ASSERT_TRUE(names.has_value()) << names.error();
    EXPECT_EQ(*names, (std::map<std::string, std::uint32_t, std::less<>>{{"Bea", 2}, {"Bo", 2}}));
    EXPECT_TRUE(HostJournal::read_keys(path).value().empty()) << "a journal of names only holds no keys";
    // A proved key's person beside the names: neither reads as a name, and its latest record holds.
    const std::string ann = "ed25519:" + std::string(64, 'a');
    const std::string bo = "ed25519:" + std::string(64, 'b');
    ASSERT_TRUE((*journal)->append_key(7, ann, 4));
    ASSERT_TRUE((*journal)->append_key(7, bo, 5));
    ASSERT_TRUE((*journal)->append_key(8, ann, 2));
    const std::map<std::string, std::uint32_t, std::less<>> keys{{ann, 2}, {bo, 5}};
    EXPECT_EQ(HostJournal::read_keys(path).value(), keys);
    EXPECT_EQ(HostJournal::read_names(path).value(), (std::map<std::string, std::uint32_t, std::less<>>{{"Bea", 2}, {"Bo", 2}}));
    EXPECT_EQ(seqs(HostJournal::read(path).value()), (std::vector<std::uint64_t>{3, 4, 5, 6}));
    ASSERT_TRUE((*journal)->trim_through(6).has_value());
    EXPECT_EQ(HostJournal::read_names(path).value().size(), 1U) << "a copy past a name's mark holds it";
    EXPECT_EQ(HostJournal::read_keys(path).value(), keys);
    ASSERT_TRUE((*journal)->trim_through(8).has_value());
    EXPECT_TRUE(HostJournal::read_keys(path).value().empty());
    EXPECT_EQ((*journal)->keys(), keys) << "what the next copy's note is to keep, trimmed or not";
    // Opened again (a new run), it starts empty.
    journal = HostJournal::open(path);
    ASSERT_TRUE(journal.has_value());
    EXPECT_TRUE(HostJournal::read(path).value().empty());
}

TEST(HostJournal, LeavesOutARecordCutShortAndRefusesOneThatIsNoBatch) {
    test::TempDir dir("zelto-journal");
    const std::string path = (dir.path / "f.journal").string();
    {
        auto journal = HostJournal::open(path);
        ASSERT_TRUE(journal.has_value());
        ASSERT_TRUE((*journal)->append(1, batch_frame(1)));
        ASSERT_TRUE((*journal)->append(2, batch_frame(2)));
    }
    const auto size = std::filesystem::file_size(path);
    std::filesystem::resize_file(path, size - 3);
    EXPECT_EQ(seqs(HostJournal::read(path).value()), (std::vector<std::uint64_t>{1}));
    // A record whose sequence number isn't its batch's.
    {
        auto journal = HostJournal::open(path);
        ASSERT_TRUE(journal.has_value());
        ASSERT_TRUE((*journal)->append(9, batch_frame(1)));
    }
    EXPECT_FALSE(HostJournal::read(path).has_value());
}

}  // namespace
}  // namespace zelto
