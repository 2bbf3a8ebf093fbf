#include <cstdio>
#include <memory>

#include "documents.h"

namespace tolvo::calc {

namespace {

// Figures as CSV on stdout, written in large blocks; only whole rows reach the block.
class CsvSink : public RowSink {
public:
    bool begin() const override
    {
        std::fwrite(kOutputHeader.data(), 1, kOutputHeader.size(), stdout);
        std::fputc('\n', stdout);
        return true;
    }
    bool row(const TPayState& state, const CalcRow& row) const override
    {
        used_ = static_cast<std::size_t>(WriteResultRow(buf_.get() + used_, state, row) - buf_.get());
        return used_ + kMaxResultRow <= kBlock || flush();
    }
    void abort() const override { flush(); }
    bool end() const override { return flush() && std::fflush(stdout) == 0; }

private:
    static constexpr std::size_t kBlock = 1 << 16;
    bool flush() const
    {
        const bool ok = std::fwrite(buf_.get(), 1, used_, stdout) == used_;
        used_ = 0;
        if (!ok) std::perror("tolvo-calc: write");
        return ok;
    }
    std::unique_ptr<char[]> buf_{new char[kBlock]};
    mutable std::size_t used_ = 0;
};

}  // namespace

std::unique_ptr<RowSink> MakeCsvSink() { return std::make_unique<CsvSink>(); }

}  // namespace tolvo::calc
