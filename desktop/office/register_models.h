// The register's staff and month as table models that read only the rows on
// screen: the order of the rows is kept as ids, each row read (and, for the
// month, computed) when the view first shows it, a few pages kept.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "arrears_values.h"
#include "register_reader.h"

namespace tolvo::ui {

// The pages of rows read last, the oldest forgotten first.
template <typename Row>
class PageCache {
public:
    static constexpr int kRows = 64;
    static constexpr std::size_t kPages = 32;
    const Row* find(int row) const
    {
        const auto p = pages_.find(row / kRows);
        if (p == pages_.end() || std::size_t(row % kRows) >= p->second.size()) return nullptr;
        return &p->second[std::size_t(row % kRows)];
    }
    void put(int page, std::vector<Row> rows)
    {
        if (pages_.size() >= kPages) {
            pages_.erase(order_.front());
            order_.pop_front();
        }
        pages_[page] = std::move(rows);
        order_.push_back(page);
    }
    void clear()
    {
        pages_.clear();
        order_.clear();
    }

private:
    std::map<int, std::vector<Row>> pages_;
    std::deque<int> order_;
};

// The staff: one row per servant, sorted by any column, filtered by a part of the name.
class StaffModel : public QAbstractTableModel {
    Q_OBJECT
public:
    StaffModel(const RuleBook& book, QObject* parent);
    // Reads the rows again from `reader` (after a change, or another register).
    void reload(const office::RegisterReader* reader);
    void setNameFilter(const QString& part);
    std::int64_t idAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    const office::Servant* servantAt(int row) const;

    const RuleBook& book_;
    const office::RegisterReader* reader_ = nullptr;
    std::vector<std::int64_t> ids_;
    QString filter_;
    int sortColumn_ = 0;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    mutable PageCache<office::Servant> cache_;
};

// The month: each servant computed with the month's rules and absences, or
// what was paid in a closed month. Totals are summed apart (MonthTotals).
class RunModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kAbsenceDaysColumn = 4;
    explicit RunModel(QObject* parent);
    // The month from `reader`: an open month under `rules`, or a closed one as paid.
    // False with `error` when the month cannot be read.
    bool reload(const office::RegisterReader* reader, YearMonth month, bool closed,
                const RuleSet* rules, std::string& error);
    void clear();
    bool closed() const { return closed_; }
    std::int64_t servantAt(int row) const;
    // The line of a row, computed when first asked for; null past the end.
    const office::RunLine* lineAt(int row) const;
    // Called with the servant and the text typed into the absence column.
    std::function<void(std::int64_t servant, const QString& typed)> onAbsenceTyped;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    const office::RegisterReader* reader_ = nullptr;
    YearMonth month_;
    bool closed_ = false;
    const RuleSet* rules_ = nullptr;
    std::shared_ptr<const RuleBook> paidRules_;
    std::vector<std::int64_t> keys_;  // servant ids, or the places of the paid rows
    mutable PageCache<office::RunLine> cache_;
    mutable QString error_;
};

// The arrears: each servant's months, paid and owed, then their total (in bold).
class ArrearsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ArrearsModel(QObject* parent);
    // The statements to show; the office's total returned.
    Money reset(std::vector<report::ArrearsStatement> statements);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    struct Row {
        std::uint32_t statement;
        std::int32_t month;  // -1: the statement's total
    };
    struct Sum {
        Money paid, owed;
    };
    std::vector<report::ArrearsStatement> statements_;
    std::vector<Sum> sums_;  // each statement's totals
    std::vector<Row> rows_;
};

// Each servant's year: a row per closed month of the year, then the year's
// total (in bold). The servants still in the register come in register order,
// each year read when the view first shows it; those since removed who were
// paid that year follow, read on reloading.
class YearModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit YearModel(QObject* parent);
    // The year from `reader`: its `closed` months, each read under the set it
    // was paid under, else the one `book` has in force then. False with
    // `error` when the year cannot be read.
    bool reload(const office::RegisterReader* reader, int year, const report::ClosedMonths& closed,
                const RuleBook& book, std::string& error);
    void clear();
    int servants() const;
    // The servant's year a row belongs to, read when first asked for; null
    // past the end or when it cannot be read (`error` then says why).
    const report::ServantYear* yearAt(int row, QString* error = nullptr) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    struct Entry {
        report::ServantYear year;
        std::string error;  // empty when read
    };
    const Entry* entryAt(int servant) const;
    void forget();

    const office::RegisterReader* reader_ = nullptr;
    int year_ = 0;
    std::vector<int> months_;  // the closed months, 1 to 12
    office::RegisterReader::YearRules rules_{};
    std::vector<std::shared_ptr<const RuleBook>> paidRules_;
    std::vector<std::int64_t> ids_;  // the servants in the register, in its order
    std::vector<Entry> removed_;
    mutable PageCache<Entry> cache_;  // pages of servants
};

// An amount as the slip writes it: "26,010.00".
QString SlipAmount(Money m);

}  // namespace tolvo::ui
