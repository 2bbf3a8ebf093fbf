// The CSV sink on its own: rows handed over computed or to be computed on the
// writer's thread come out the same and in order; a bad row handed over
// uncomputed ends the output right before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents.h"

namespace tolvo::calc {
namespace {

// A few thousand situations, enough to fill several batches.
std::vector<CalcRow> Situations(std::size_t n)
{
    std::vector<CalcRow> rows;
    RowError err;
    for (std::size_t i = 0; i < n; ++i) {
        CalcRow r;
        const std::string corps = std::to_string(1 + i % 12);
        const std::string echelon = std::to_string(i % 11);
        const std::string children = std::to_string(i % 4);
        const std::string mark = i % 3 ? "" : std::to_string(i % 45) + ".5";
        EXPECT_TRUE(r.set(Column::Corps, corps, err) && r.set(Column::Job, "0", err) &&
                    r.set(Column::Echelon, echelon, err) &&
                    r.set(Column::Status, i % 2 ? "married" : "single", err) &&
                    r.set(Column::Children, children, err) && r.set(Column::Mark, mark, err) &&
                    r.finish(err))
            << err.message;
        rows.push_back(r);
    }
    return rows;
}

// The text the sink writes for `rows`, each handed over computed when
// `computed(i)`, else to be computed by the sink; `ok` is what end() said.
template <class Computed>
std::string Written(const std::vector<CalcRow>& rows, Computed computed, bool& ok)
{
    testing::internal::CaptureStdout();
    const auto sink = MakeCsvSink();
    sink->begin();
    PayRecord state;
    RowError err;
    bool taken = true;
    for (std::size_t i = 0; i < rows.size() && taken; ++i) {
        if (computed(i)) {
            EXPECT_TRUE(rows[i].compute(state, err));
            taken = sink->row(state, rows[i]);
        } else {
            taken = sink->input(rows[i], static_cast<long>(i + 2));
        }
    }
    ok = taken && sink->end();
    const std::string out = testing::internal::GetCapturedStdout();
    if (const RowSink::FailedRow* f = sink->failedRow())
        return out + "failed at line " + std::to_string(f->line) + ": " + f->error.column + " " +
               f->error.value + " " + f->error.message;
    return out;
}

TEST(CsvSink, RowsComputedOnEitherSideWriteTheSameText)
{
    const std::vector<CalcRow> rows = Situations(5000);
    std::string want = std::string(kOutputHeader) + "\n";
    PayRecord state;
    RowError err;
    for (const CalcRow& r : rows) {
        ASSERT_TRUE(r.compute(state, err));
        AppendResultRow(want, state);
    }
    bool ok = false;
    EXPECT_EQ(Written(
                  rows, [](std::size_t) { return true; }, ok),
              want);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Written(
                  rows, [](std::size_t) { return false; }, ok),
              want);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Written(
                  rows, [](std::size_t i) { return i / 700 % 2 == 0; }, ok),
              want);
    EXPECT_TRUE(ok);
}

TEST(CsvSink, ABadRowComputedByTheWriterEndsTheOutputBeforeIt)
{
    std::vector<CalcRow> rows = Situations(4500);
    for (std::size_t bad : {0u, 1u, 2047u, 2048u, 4100u}) {
        std::vector<CalcRow> withBad = rows;
        withBad[bad].in.corps = 99;  // past the checks, so only computing finds it
        withBad[bad].in.job = 3;
        std::string want = std::string(kOutputHeader) + "\n";
        PayRecord state;
        RowError err;
        for (std::size_t i = 0; i < bad; ++i) {
            ASSERT_TRUE(rows[i].compute(state, err));
            AppendResultRow(want, state);
        }
        want += "failed at line " + std::to_string(bad + 2) + ": job 3 no such job";
        bool ok = true;
        const auto computed = [bad](std::size_t i) { return i % 5 == 0 && i != bad; };
        EXPECT_EQ(Written(withBad, computed, ok), want) << bad;
        EXPECT_FALSE(ok);
    }
}

}  // namespace
}  // namespace tolvo::calc
