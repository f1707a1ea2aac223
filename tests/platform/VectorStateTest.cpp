// The row routines that use 256-bit instructions hand back a clean upper vector state, whatever
// the row's length: legacy SSE code that runs after dirty upper halves pays on every instruction
// on many processors. Read through XGETBV(1), whose bit 2 says whether the AVX state is in use.
// Every length ends in another mix of wide steps, narrow steps and single pixels.
#include <gtest/gtest.h>

#include <cpuid.h>

#include <algorithm>
#include <vector>

#include "platform/ddraw/KeyedRow.h"
#include "platform/display/Widen.h"

namespace {

#if defined(__x86_64__)
bool CanReadInUse() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __builtin_cpu_supports("avx2") && __get_cpuid_count(0xD, 1, &a, &b, &c, &d) && (a & 4) != 0;
}

__attribute__((noinline)) bool UpperStateDirty() {
    uint32_t low = 0, high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return (low & 4) != 0;
}
#endif

TEST(VectorState, KeyedRowsAndWidenedRowsLeaveTheUpperHalvesClean) {
#if defined(__x86_64__)
    if (!CanReadInUse()) GTEST_SKIP() << "no AVX2 or no XGETBV(1) here";
    std::vector<uint16_t> source(1024, 0x1234), dest(1024);
    std::vector<uint32_t> wide(1024);
    for (int i = 0; i < 1024; i += 5) source[size_t(i)] = 0xF81F;
    for (int i = 1; i < 1024; i += 5) source[size_t(i)] = uint16_t(i * 40503);
    for (const int32_t count : {0, 7, 8, 15, 16, 24, 31, 32, 800}) {
        std::fill(dest.begin(), dest.end(), uint16_t(0x0001));
        platform::ddraw::CopyKeyedRow16(dest.data(), source.data(), count, 0xF81F);
        EXPECT_FALSE(UpperStateDirty()) << "keyed row of " << count;
        for (int32_t i = 0; i < 1024; ++i)
            ASSERT_EQ(dest[size_t(i)], i >= count || source[size_t(i)] == 0xF81F ? 0x0001 : source[size_t(i)]) << count << " at " << i;
        platform::display::WidenRow(source.data(), wide.data(), count);
        EXPECT_FALSE(UpperStateDirty()) << "widened row of " << count;
        for (int32_t i = 0; i < count; ++i) ASSERT_EQ(wide[size_t(i)], platform::display::Widen(source[size_t(i)])) << i;
    }
#else
    GTEST_SKIP() << "x86-64 only";
#endif
}

}  // namespace
