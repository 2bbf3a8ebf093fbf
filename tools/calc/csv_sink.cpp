#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "documents.h"

namespace tolvo::calc {

namespace {

bool WriteFailed()
{
    std::fprintf(stderr, "tolvo-calc: cannot write the output: %s\n", std::strerror(errno));
    return false;
}

// Figures as CSV on stdout, written in large blocks; only whole rows reach the block.
class CsvSink : public RowSink {
public:
    bool begin() const override
    {
        std::memcpy(buf_.get(), kOutputHeader.data(), kOutputHeader.size());
        used_ = kOutputHeader.size();
        buf_[used_++] = '\n';
        return true;
    }
    bool row(const TPayState& state, const CalcRow& row) const override
    {
        used_ = static_cast<std::size_t>(WriteResultRow(buf_.get() + used_, state, row) - buf_.get());
        return used_ + kMaxResultRow <= kBlock || flush();
    }
    void abort() const override { flush(); }
    bool end() const override { return flush() && (std::fflush(stdout) == 0 || WriteFailed()); }

private:
    static constexpr std::size_t kBlock = 1 << 16;
    bool flush() const
    {
        const bool ok = std::fwrite(buf_.get(), 1, used_, stdout) == used_;
        used_ = 0;
        return ok || WriteFailed();
    }
    std::unique_ptr<char[]> buf_{new char[kBlock]};
    mutable std::size_t used_ = 0;
};

}  // namespace

std::unique_ptr<RowSink> MakeCsvSink() { return std::make_unique<CsvSink>(); }

int WriteOutput(std::string_view text)
{
    const bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
                    std::fflush(stdout) == 0;
    return ok || WriteFailed() ? 0 : 1;
}

}  // namespace tolvo::calc
