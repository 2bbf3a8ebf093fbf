#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "documents.h"

namespace tolvo::calc {

namespace {

bool WriteFailed(int error)
{
    std::fprintf(stderr, "tolvo-calc: cannot write the output: %s\n", std::strerror(error));
    return false;
}

// Figures as CSV on stdout. Writing 30 shortest decimals a row costs about as
// much as reading and computing it, so a second thread formats and writes
// while this one goes on: rows pass in batches through a small ring, in order.
class CsvSink : public RowSink {
public:
    CsvSink()
    {
        for (auto& b : ring_) b.items.resize(kBatch);
    }
    ~CsvSink() override { stop(); }

    bool begin() const override
    {
        writer_ = std::thread([this] { writeAll(); });
        return true;
    }
    bool row(const TPayState& state, const CalcRow& row) const override
    {
        Batch& b = ring_[fill_];
        b.items[b.count++] = {state, row.rules, row.hasMark, row.in.absence};
        return b.count < kBatch || submit() || stop();
    }
    void abort() const override { stop(); }
    bool end() const override { return stop(); }

private:
    struct Item {
        TPayState state;
        const RuleSet* rules;  // the set in force, for the estimate
        bool hasMark;
        int absence;
    };
    struct Batch {
        std::vector<Item> items;
        std::size_t count = 0;
    };
    // Every hand-over may wake the other thread, which costs as much as a few
    // hundred rows on a virtual machine: batches are large, and the ring
    // (about 2 MB of states) still keeps the peak memory small.
    static constexpr std::size_t kBatch = 2048;
    static constexpr std::size_t kRing = 4;
    static constexpr std::size_t kBlock = 1 << 16;

    // Hands the filled batch to the writer and waits for a free one; false once writing failed.
    bool submit() const
    {
        std::unique_lock lock(mutex_);
        ++ready_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return ready_ < kRing; });
        fill_ = (fill_ + 1) % kRing;
        return writeErrno_ == 0;
    }

    // Writes what is whole and ends the writer; true when everything reached stdout.
    bool stop() const
    {
        if (!writer_.joinable()) return writeErrno_ == 0;
        if (ring_[fill_].count > 0) submit();
        {
            std::lock_guard lock(mutex_);
            done_ = true;
            changed_.notify_all();
        }
        writer_.join();
        if (writeErrno_ != 0) return WriteFailed(writeErrno_.load());
        return std::fflush(stdout) == 0 || WriteFailed(errno);
    }

    void writeAll() const
    {
        std::unique_ptr<char[]> buf(new char[kBlock]);
        std::memcpy(buf.get(), kOutputHeader.data(), kOutputHeader.size());
        std::size_t used = kOutputHeader.size();
        buf[used++] = '\n';
        std::size_t take = 0;
        auto flush = [&] {
            // After a failure the rows are still taken, so that the reader never waits.
            if (writeErrno_ == 0 && std::fwrite(buf.get(), 1, used, stdout) != used)
                writeErrno_ = errno ? errno : EIO;
            used = 0;
        };
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return ready_ > 0 || done_; });
                if (ready_ == 0) break;
            }
            Batch& b = ring_[take];
            for (std::size_t i = 0; i < b.count; ++i) {
                const Item& it = b.items[i];
                char* end =
                    WriteResultRow(buf.get() + used, it.state, it.hasMark, it.absence, *it.rules);
                used = static_cast<std::size_t>(end - buf.get());
                if (used + kMaxResultRow > kBlock) flush();
            }
            b.count = 0;
            take = (take + 1) % kRing;
            std::lock_guard lock(mutex_);
            --ready_;
            changed_.notify_all();
        }
        flush();
    }

    mutable Batch ring_[kRing];
    mutable std::size_t fill_ = 0;  // the batch this thread fills
    mutable std::size_t ready_ = 0;  // batches handed over and not yet written
    mutable bool done_ = false;
    mutable std::atomic<int> writeErrno_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable std::thread writer_;
};

}  // namespace

std::unique_ptr<RowSink> MakeCsvSink() { return std::make_unique<CsvSink>(); }

int WriteOutput(std::string_view text)
{
    const bool ok =
        std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    return ok || WriteFailed(errno) ? 0 : 1;
}

}  // namespace tolvo::calc
