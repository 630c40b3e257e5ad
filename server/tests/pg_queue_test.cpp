// The statement queue on a PostgreSQL connection: a statement too large to send at once is sent whole and answered
// once, while the database has notes of its own to send us.
#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <future>
#include <optional>
#include <string>
#include <thread>

#include "pg_cluster.hpp"
#include "store/pg_queue.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto::server {
namespace {

TEST(PgQueue, ALargeStatementIsSentWholeWhileTheDatabaseSendsNotes) {
    auto pg = test::PgCluster::start();
    ZELTO_REQUIRE_INSTALLED(pg != nullptr, "PostgreSQL is not installed");
    PGconn* conn = PQconnectdb(pg->url().c_str());
    ASSERT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
    PGresult* listen = PQexec(conn, "LISTEN flood");
    ASSERT_EQ(PQresultStatus(listen), PGRES_COMMAND_OK);
    PQclear(listen);

    // Notes enough to fill both sides' socket buffers: once our session is idle its backend sends them, and blocks
    // sending while nobody reads them.
    PGconn* other = PQconnectdb(pg->url().c_str());
    ASSERT_EQ(PQstatus(other), CONNECTION_OK) << PQerrorMessage(other);
    PGresult* flood = PQexec(other, "SELECT pg_notify('flood', repeat('n', 7900)) FROM generate_series(1, 4000)");
    ASSERT_EQ(PQresultStatus(flood), PGRES_TUPLES_OK) << PQerrorMessage(other);
    PQclear(flood);
    PQfinish(other);

    boost::asio::io_context io;
    auto work = boost::asio::make_work_guard(io);
    std::thread runner([&io] { io.run(); });
    // A minute: time enough for a loaded machine.
    std::optional<PgQueue> queue(std::in_place, conn, io, std::chrono::seconds(60), std::vector<std::string>{},
                                 nullptr, std::nullopt);
    // Larger than what a socket takes at once: the send waits for room, with the notes coming in meanwhile.
    const std::string big(48u << 20, 'q');
    std::promise<StoreResult<PgResult>> told;
    auto answer = told.get_future();
    queue->push({"SELECT length($1)", PgArgs().text(big), [&told](StoreResult<PgResult> r) { told.set_value(std::move(r)); }});
    const StoreResult<PgResult> r = answer.get();
    work.reset();
    io.stop();
    runner.join();
    (void)queue->stop();
    queue.reset();
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(pg_text(r->get(), 0, 0), std::to_string(big.size()));
    PQfinish(conn);
}

}  // namespace
}  // namespace zelto::server
