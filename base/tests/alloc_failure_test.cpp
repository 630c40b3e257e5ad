// A failed allocation throws std::bad_alloc in every build, whatever allocator is linked: the
// programs' own operator new (base/alloc) takes its malloc and throws when that has nothing.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "zelto/base/sanitizers.hpp"

namespace zelto {
namespace {

#if !defined(ZELTO_ASAN) && !defined(ZELTO_TSAN)
// The process's address space in bytes now, from /proc/self/statm.
std::uint64_t address_space_now() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long pages = 0;
    const int got = std::fscanf(f, "%llu", &pages);
    std::fclose(f);
    return got == 1 ? pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

// Under a limit 256 MiB above what the process holds, asks for 2 GiB: exit 0 when that threw.
void allocate_past_the_address_space_limit() {
    const rlim_t cap = address_space_now() + (rlim_t{256} << 20);
    const rlimit limit{cap, cap};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(3);
    try {
        std::vector<char> big(std::size_t{2} << 30);
        big[big.size() - 1] = 1;
        std::_Exit(2);
    } catch (const std::bad_alloc&) {
        std::_Exit(0);
    }
}
#endif

TEST(AllocFailure, AnAllocationPastTheAddressSpaceLimitThrowsInsteadOfEndingTheProgram) {
#if defined(ZELTO_ASAN) || defined(ZELTO_TSAN)
    GTEST_SKIP() << "the sanitizers reserve the address space and bring operators of their own";
#else
    EXPECT_EXIT(allocate_past_the_address_space_limit(), ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
}  // namespace zelto
