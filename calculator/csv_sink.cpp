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
// A share of the rows, grown while the writer runs dry and shrunk while it is
// behind, goes to it uncomputed, so the computing moves to whichever thread
// has time for it.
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
    bool row(const PayRecord& state, const CalcRow& row) const override
    {
        Item& it = ring_[fill_.batch].items[fill_.count];
        if (&state != &it.state) it.state = state;
        it.in.absence = row.in.absence;
        it.computed = true;
        return handOver(it, row);
    }
    PayRecord* nextState() const override { return &ring_[fill_.batch].items[fill_.count].state; }
    bool wantsInput() const override { return fill_.count % kShare < fill_.deferred; }
    bool input(const CalcRow& row, long line) const override
    {
        Item& it = ring_[fill_.batch].items[fill_.count];
        it.in = row.in;
        it.mark = row.mark;
        it.line = line;
        it.computed = false;
        return handOver(it, row);
    }
    void abort() const override { stop(); }
    bool end() const override { return stop() && !failed_; }
    const FailedRow* failedRow() const override { return failed_ ? &failedRow_ : nullptr; }

private:
    // Every byte of an item crosses from one core to the other: what a row
    // handed over uncomputed needs comes first, in the fewest cache lines.
    struct alignas(64) Item {
        bool computed;
        bool hasMark;
        const RuleSet* rules;  // the set in force
        long line;
        Decimal mark;
        PayInputs in;  // only the days of absence when computed by the reader
        PayRecord state;  // when computed by the reader
    };
    struct Batch {
        std::vector<Item> items;
        std::size_t count = 0;  // set when handed over
    };
    // What this thread changes row by row, on a cache line of its own: a line
    // the writer reads while it changes would cross between the cores each row.
    struct alignas(64) Filling {
        std::size_t batch = 0;
        std::size_t count = 0;
        std::size_t deferred = 0;  // of every kShare rows, those that go uncomputed
    };
    // Every hand-over may wake the other thread, which costs as much as a few
    // hundred rows on a virtual machine: batches are large, and the ring
    // (about 2 MB) still keeps the peak memory small.
    static constexpr std::size_t kBatch = 2048;
    static constexpr std::size_t kShare = 8;  // the writer's share of the computing, in eighths
    static constexpr std::size_t kRing = 3;
    static constexpr std::size_t kBlock = 1 << 16;

    bool handOver(Item& it, const CalcRow& row) const
    {
        it.rules = row.rules;
        it.hasMark = row.hasMark;
        if (++fill_.count < kBatch || submit()) return true;
        stop();  // a failed write (said there) or a bad row: what is before it is written
        return false;
    }

    // Hands the filled batch to the writer and waits for a free one; false
    // once writing failed or the writer found a bad row.
    bool submit() const
    {
        std::unique_lock lock(mutex_);
        ring_[fill_.batch].count = fill_.count;
        // The writer with nothing left to do gets more of the computing, the
        // writer behind less, so that both threads stay busy.
        if (ready_ == 0 && fill_.deferred < kShare) ++fill_.deferred;
        if (ready_ > 1 && fill_.deferred > 0) --fill_.deferred;
        ++ready_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return ready_ < kRing; });
        fill_.batch = (fill_.batch + 1) % kRing;
        fill_.count = 0;
        return writeErrno_ == 0 && !failed_;
    }

    // Writes what is whole and ends the writer; true when everything reached stdout.
    bool stop() const
    {
        if (!writer_.joinable()) return writeErrno_ == 0;
        if (fill_.count > 0) submit();
        {
            std::lock_guard lock(mutex_);
            done_ = true;
            changed_.notify_all();
        }
        writer_.join();
        if (writeErrno_ != 0) return WriteFailed(writeErrno_.load());
        return std::fflush(stdout) == 0 || WriteFailed(errno);
    }

    // Computes a row handed over uncomputed; false when it is bad, which ends the writing.
    bool compute(const Item& it, CalcRow& row, PayRecord& state) const
    {
        row.in = it.in;
        row.rules = it.rules;
        row.hasMark = it.hasMark;
        row.mark = it.mark;
        if (row.compute(state, failedRow_.error)) return true;
        failedRow_.line = it.line;
        failed_ = true;
        return false;
    }

    void writeAll() const
    {
        std::unique_ptr<char[]> buf(new char[kBlock]);
        std::memcpy(buf.get(), kOutputHeader.data(), kOutputHeader.size());
        std::size_t used = kOutputHeader.size();
        buf[used++] = '\n';
        std::size_t take = 0;
        CalcRow scratch;  // for the rows computed here, into a state of this thread's own
        PayRecord state;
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
            const Batch& b = ring_[take];
            for (std::size_t i = 0; i < b.count && !failed_; ++i) {
                const Item& it = b.items[i];
                if (!it.computed && !compute(it, scratch, state)) break;
                char* end = WriteResultRow(buf.get() + used, it.computed ? it.state : state);
                used = static_cast<std::size_t>(end - buf.get());
                if (used + kMaxResultRow > kBlock) flush();
            }
            take = (take + 1) % kRing;
            std::lock_guard lock(mutex_);
            --ready_;
            changed_.notify_all();
        }
        flush();
    }

    mutable Batch ring_[kRing];
    mutable Filling fill_;  // the batch this thread fills
    alignas(64) mutable std::size_t ready_ = 0;  // batches handed over and not yet written
    mutable bool done_ = false;
    mutable std::atomic<int> writeErrno_ = 0;
    mutable std::atomic<bool> failed_ = false;  // a row computed here was bad
    mutable FailedRow failedRow_;  // read once the writer has ended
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
