/*
 * Fills four Qt table models (staff, the month's run, arrears and a year) from a register reader.
 * Each reload or reset brackets its work in beginResetModel/endResetModel and keeps only the row
 * order: servant ids, paid-row keys or flattened statement rows. data() then reads and computes
 * rows lazily, one 64-row page at a time, through a PageCache of at most 32 pages. The run and
 * year models read a closed month under the rule set it was paid with, and hold those books in
 * shared_ptr members so that the raw RuleSet pointers stay valid. A row that cannot be read shows
 * its error in column 1 and in its tooltip. The shared helpers turn header arrays into captions
 * and money into slip text.
 */
#include "register_models.h"

#include <QFont>

#include "document_request.h"
#include "format.h"
#include "month.h"
#include "situation.h"

namespace tolvo::ui {

namespace {

// The length is passed explicitly because a string_view's data need not be NUL-terminated.
QString U(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Long captions on two lines: the columns stay as narrow as their figures.
const char* const kStaffHeader[] = {
    "الاسم",   "المستخدم",    "السلك",        "المنصب",    "الدرجة",    "الحالة\nالعائلية",
    "الأولاد", "أكبر\nمن 10", "سنوات\nسابقة", "التعاضدية", "ابن\nشهيد", "منصب\nعالي",
    "النقطة",  "المنحة"};
// The length of each header array is its model's columnCount, so a caption added here adds a
// column that the matching data() switch must also fill.
const char* const kArrearsHeader[] = {"الاسم", "الشهر", "المدفوع", "المستحق", "الفرق"};
const char* const kYearHeader[] = {
    "الاسم",     "الشهر",       "الأجر الخام", "الضمان الإجتماعي", "الضريبة على الدخل",
    "التعاضدية", "الأجر الصافي"};
const char* const kRunHeader[] = {"الاسم",       "الأجر الخام", "الاقتطاعات", "المنح العائلية",
                                  "أيام الغياب", "خصم الغياب",  "الصافي"};

// The text of a staff cell.
QString StaffText(const office::Servant& s, int column, const RuleSet* rules)
{
    const PayInputs& in = s.in;
    switch (column) {
    case 0:
        return U(s.name);
    case 1:
        return U(s.employer);
    case 2:
        return QString::number(in.corps);
    // Looks up the job title in the corps' rules. It falls back to the bare job number when no
    // rules are in force, the corps is unknown or the index is out of range: job 7 in a corps with
    // 5 jobs shows "7".
    case 3: {
        const CorpsRules* corps = rules ? rules->corpsRules(in.corps) : nullptr;
        return corps && in.job >= 0 && in.job < int(corps->jobs.size())
                   ? U(corps->jobs[std::size_t(in.job)].title)
                   : QString::number(in.job);
    }
    case 4:
        return QString::number(in.echelon);
    case 5:
        return U(StatusText(in.status));
    case 6:
        return QString::number(in.children);
    case 7:
        return QString::number(in.older);
    case 8:
        // Both service counts share one cell, e.g. 12 public and 3 other years show as "12 / 3".
        return QStringLiteral("%1 / %2").arg(in.publicYears).arg(in.otherYears);
    case 9:
        // Index 0 is shown when mutual is set, 1 otherwise.
        return U(kMutualItems[in.mutual ? 0 : 1]);
    case 10:
        return in.martyr ? QStringLiteral("نعم") : QString();
    case 11:
        // A negative value leaves the cell blank, while zero is shown as "0".
        return s.higherPost >= 0 ? QString::number(s.higherPost) : QString();
    case 12: {
        // The buffer starts zeroed and is terminated at the end WriteMarkText returns, so a
        // servant without a mark shows an empty cell.
        char mark[40] = {};
        if (s.mark) *WriteMarkText(mark, *s.mark) = '\0';
        return QString::fromLatin1(mark);
    }
    case 13:
        return s.bonus ? QStringLiteral("نعم") : QStringLiteral("لا");
    }
    // Columns outside 0 to 13 get no text.
    return {};
}

QVariant Header(const char* const* header, int count, int section, Qt::Orientation o, int role)
{
    // Vertical headers, roles other than display and out-of-range sections get no value from these
    // models.
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= count)
        return {};
    return QString::fromUtf8(header[section]);
}

}  // namespace

QString SlipAmount(Money m)
{
    // Uses '.' as the decimal point and ',' for grouping.
    return QString::fromStdString(FormatGroupedNumber(Exact::of(m), NumberSettings{".", ","}));
}

// ------------------------------------------------------------------ the staff

StaffModel::StaffModel(const RuleBook& book, QObject* parent)
    : QAbstractTableModel(parent), book_(book)
{}

// The sort column is cast straight to StaffOrder, so that enum's order must follow the header's
// column order. With a null reader the model has no rows.
void StaffModel::reload(const office::RegisterReader* reader)
{
    beginResetModel();
    reader_ = reader;
    cache_.clear();
    ids_.clear();
    std::string ignored;  // an unreadable register shows no rows; the window said why on opening
    if (reader_)
        reader_->staffIds(static_cast<office::StaffOrder>(sortColumn_),
                          sortOrder_ == Qt::DescendingOrder, filter_.toStdString(), ids_, ignored);
    endResetModel();
}

void StaffModel::setNameFilter(const QString& part)
{
    // An unchanged filter skips the reload, which would otherwise empty the cache and reset every
    // attached view.
    if (part == filter_) return;
    filter_ = part;
    reload(reader_);
}

void StaffModel::sort(int column, Qt::SortOrder order)
{
    // Out-of-range columns, such as -1 when no sort indicator is set, are ignored and keep the
    // current order.
    if (column < 0 || column >= columnCount()) return;
    sortColumn_ = column;
    sortOrder_ = order;
    reload(reader_);
}

std::int64_t StaffModel::idAt(int row) const
{
    // Rows outside the list give id 0.
    return row >= 0 && row < int(ids_.size()) ? ids_[std::size_t(row)] : 0;
}

const office::Servant* StaffModel::servantAt(int row) const
{
    if (row < 0 || row >= int(ids_.size()) || !reader_) return nullptr;
    // On a miss the whole page holding the row is read: row 130 gives page 2, rows 128 to 191, or
    // fewer if the list ends sooner.
    if (const office::Servant* s = cache_.find(row)) return s;
    const int page = row / PageCache<office::Servant>::kRows;
    std::vector<office::Servant> rows;
    const int first = page * PageCache<office::Servant>::kRows;
    const int end = std::min<int>(first + PageCache<office::Servant>::kRows, int(ids_.size()));
    for (int r = first; r < end; ++r) {
        office::Servant& s = rows.emplace_back();
        std::string ignored;  // removed meanwhile: an empty row until the next reload
        // The default Servant keeps the page's rows at their positions, so a row's index still
        // matches its id.
        if (!reader_->servant(ids_[std::size_t(r)], s, ignored)) s = office::Servant{};
    }
    // put may drop the oldest page, so pointers handed out earlier stay valid only until their
    // page is dropped or the model reloads.
    cache_.put(page, std::move(rows));
    return cache_.find(row);
}

int StaffModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(ids_.size());
}

int StaffModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(std::size(kStaffHeader));
}

QVariant StaffModel::data(const QModelIndex& index, int role) const
{
    // The id comes without reading the servant, so selections can resolve ids cheaply.
    if (role == Qt::UserRole) return qlonglong(idAt(index.row()));
    if (role != Qt::DisplayRole) return {};
    const office::Servant* s = servantAt(index.row());
    if (!s) return {};
    // The rules in force for the current month are looked up for every cell, and a null result
    // makes column 3 show job numbers.
    return StaffText(*s, index.column(), book_.inForce(YearMonth::current()));
}

QVariant StaffModel::headerData(int section, Qt::Orientation o, int role) const
{
    return Header(kStaffHeader, columnCount(), section, o, role);
}

// ------------------------------------------------------------ the month's run

RunModel::RunModel(QObject* parent) : QAbstractTableModel(parent) {}

// Nulling the reader makes lineAt return null for every row until the next reload.
void RunModel::clear()
{
    beginResetModel();
    keys_.clear();
    cache_.clear();
    paidRules_.reset();
    reader_ = nullptr;
    endResetModel();
}

bool RunModel::reload(const office::RegisterReader* reader, YearMonth month, bool closed,
                      const RuleSet* rules, std::string& error)
{
    beginResetModel();
    reader_ = reader;
    month_ = month;
    closed_ = closed;
    rules_ = rules;
    cache_.clear();
    keys_.clear();
    paidRules_.reset();
    bool ok = reader_ != nullptr;
    // A closed month takes its rows and its rules from what was stored when it was paid. The first
    // set of the paid book replaces `rules`, and paidRules_ keeps that book alive.
    if (ok && closed_) {
        ok = reader_->paidRules(month, paidRules_, error) && reader_->paidRows(month, keys_, error);
        // If no paid book comes back, the caller's `rules` stay in use.
        if (paidRules_) rules_ = &paidRules_->sets.front();
    } else if (ok) {
        // Register order, as the month's CSV and documents list them.
        ok = reader_->staffIds(office::StaffOrder::Register, false, {}, keys_, error);
    }
    // Without rules the model shows no rows even when reading succeeded, so the call can return
    // true with zero rows.
    if (!ok || !rules_) keys_.clear();
    endResetModel();
    return ok;
}

std::int64_t RunModel::servantAt(int row) const
{
    const office::RunLine* l = lineAt(row);
    return l ? l->servant : 0;
}

const office::RunLine* RunModel::lineAt(int row) const
{
    if (row < 0 || row >= int(keys_.size()) || !reader_ || !rules_) return nullptr;
    if (const office::RunLine* l = cache_.find(row)) return l;
    constexpr int kRows = PageCache<office::RunLine>::kRows;
    const int page = row / kRows;
    const int first = page * kRows;
    const int end = std::min<int>(first + kRows, int(keys_.size()));
    std::vector<office::RunLine> lines;
    std::string e;
    // A closed page is read in one paidLines call starting at the page's first key. On failure the
    // lines are emptied and the padding below turns every row of the page into an error row.
    if (closed_) {
        if (!reader_->paidLines(month_, keys_[std::size_t(first)], end - first, *rules_, lines, e))
            lines.clear();
    } else {
        for (int r = first; r < end; ++r) {
            office::Servant s;
            // An open month reads each servant and computes it with that month's recorded absence.
            // A servant that cannot be read becomes a line carrying only the error.
            if (!reader_->servant(keys_[std::size_t(r)], s, e)) {
                lines.emplace_back().error = e;
                continue;
            }
            lines.push_back(office::ComputedLine(s, *rules_, reader_->absence(month_, s.id)));
        }
    }
    // A row that does not read says so in place of its figures.
    while (int(lines.size()) < end - first) lines.emplace_back().error = e;
    cache_.put(page, std::move(lines));
    return cache_.find(row);
}

int RunModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(keys_.size());
}

int RunModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(std::size(kRunHeader));
}

QVariant RunModel::data(const QModelIndex& index, int role) const
{
    const office::RunLine* l = lineAt(index.row());
    if (!l) return {};
    const int c = index.column();
    // The servant id is returned for every role request of this kind, including rows that hold an
    // error.
    if (role == Qt::UserRole) return qlonglong(l->servant);
    // Figures are aligned left, and the name column keeps the default alignment.
    if (role == Qt::TextAlignmentRole && c > 0)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole && !l->error.empty()) return U(l->error);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    if (c == 0) return U(l->name);
    // An error row keeps its name in column 0, shows the error in column 1 and leaves the figures
    // blank.
    if (!l->error.empty()) return c == 1 ? U(l->error) : QVariant();
    const office::RunAmounts& a = l->amounts;
    switch (c) {
    case 1:
        return SlipAmount(a.gross);
    case 2:
        return SlipAmount(a.deductions);
    case 3:
        return SlipAmount(a.family);
    // This column shows the typed number of days, while column 5 shows the money withheld for
    // them.
    case kAbsenceDaysColumn:
        return QString::number(l->row.in.absence);
    case 5:
        return SlipAmount(a.absence);
    case 6:
        return SlipAmount(a.net);
    }
    return {};
}

QVariant RunModel::headerData(int section, Qt::Orientation o, int role) const
{
    return Header(kRunHeader, columnCount(), section, o, role);
}

Qt::ItemFlags RunModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Absence days can be edited only while the month is open.
    if (index.column() == kAbsenceDaysColumn && !closed_) f |= Qt::ItemIsEditable;
    return f;
}

bool RunModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || index.column() != kAbsenceDaysColumn || closed_) return false;
    const office::RunLine* l = lineAt(index.row());
    if (!l || !onAbsenceTyped) return false;
    // The model's own data is left unchanged: the callback must record the days and reload. True
    // is returned once the text is handed over, whether or not it is a valid number.
    onAbsenceTyped(l->servant, value.toString().trimmed());
    return true;
}

// ------------------------------------------------------------------ arrears

ArrearsModel::ArrearsModel(QObject* parent) : QAbstractTableModel(parent) {}

// Flattens the statements into rows: each month in turn, then a total row with month -1.
// Statements with 3 and 1 months give rows 0 to 2, a total at 3, row 4 and a total at 5. The value
// returned is the sum over all statements of owed minus paid.
Money ArrearsModel::reset(std::vector<report::ArrearsStatement> statements)
{
    beginResetModel();
    statements_ = std::move(statements);
    sums_.assign(statements_.size(), {});
    rows_.clear();
    Money office;
    for (std::size_t k = 0; k < statements_.size(); ++k) {
        const auto& s = statements_[k];
        for (std::size_t m = 0; m < s.months.size(); ++m) {
            rows_.push_back({std::uint32_t(k), std::int32_t(m)});
            sums_[k].paid = sums_[k].paid + s.months[m].paid;
            sums_[k].owed = sums_[k].owed + s.months[m].owed;
        }
        // Each statement gets a total row, even one with no months.
        rows_.push_back({std::uint32_t(k), -1});
        office = office + (sums_[k].owed - sums_[k].paid);
    }
    endResetModel();
    return office;
}

int ArrearsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int ArrearsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(std::size(kArrearsHeader));
}

QVariant ArrearsModel::data(const QModelIndex& index, int role) const
{
    if (index.row() < 0 || index.row() >= int(rows_.size())) return {};
    const Row& r = rows_[std::size_t(index.row())];
    const report::ArrearsStatement& s = statements_[r.statement];
    const int c = index.column();
    // Total rows are set in bold, whatever column is asked.
    if (role == Qt::FontRole && r.month < 0) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role == Qt::TextAlignmentRole && c >= 2)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    // Total rows read their sums from sums_, which reset() computed, and leave the month column
    // empty.
    if (r.month < 0) {
        const Sum& t = sums_[r.statement];
        switch (c) {
        case 0:
            return QStringLiteral("مجموع ") + U(s.name);
        case 2:
            return SlipAmount(t.paid);
        case 3:
            return SlipAmount(t.owed);
        case 4:
            return SlipAmount(t.owed - t.paid);
        }
        return {};
    }
    const report::ArrearsMonth& m = s.months[std::size_t(r.month)];
    switch (c) {
    case 0:
        return U(s.name);
    // The month left to right inside the Arabic.
    case 1:
        return QChar(0x2066) + QString::fromStdString(m.month.text()) + QChar(0x2069);
    case 2:
        return SlipAmount(m.paid);
    case 3:
        return SlipAmount(m.owed);
    case 4:
        return SlipAmount(m.owed - m.paid);
    }
    return {};
}

QVariant ArrearsModel::headerData(int section, Qt::Orientation o, int role) const
{
    return Header(kArrearsHeader, columnCount(), section, o, role);
}

// ------------------------------------------------------------- the year

YearModel::YearModel(QObject* parent) : QAbstractTableModel(parent) {}

// forget() does no model reset of its own, so reload can call it inside its own begin/end pair and
// clear() wraps it in one.
void YearModel::clear()
{
    beginResetModel();
    forget();
    endResetModel();
}

void YearModel::forget()
{
    reader_ = nullptr;
    months_.clear();
    rules_ = {};
    paidRules_.clear();
    ids_.clear();
    removed_.clear();
    cache_.clear();
}

bool YearModel::reload(const office::RegisterReader* reader, int year,
                       const report::ClosedMonths& closed, const RuleBook& book, std::string& error)
{
    beginResetModel();
    forget();
    bool ok = reader != nullptr;
    // Only closed months are read. Each one's rows and paid rules are fetched, and the paid book's
    // first set is used, else the set the book has in force that month.
    for (int m = 1; ok && m <= 12; ++m) {
        if (!closed[std::size_t(m - 1)]) continue;
        std::shared_ptr<const RuleBook> paid;
        // A month read short is refused here, as the month's page refuses it:
        // a servant's page cannot tell a row gone from a month not paid.
        std::vector<std::int64_t> rows;
        ok = reader->paidRows({year, m}, rows, error) && reader->paidRules({year, m}, paid, error);
        const RuleSet* set = paid ? &paid->sets.front() : book.inForce({year, m});
        if (ok && !set) {
            error = office::NoRulesIn({year, m});
            ok = false;
        }
        // rules_ is indexed by month minus one, and its entries for open months stay null.
        rules_[std::size_t(m - 1)] = set;
        // Keeping the paid book here keeps `set`, which points into it, valid while the model
        // lives.
        if (paid) paidRules_.push_back(std::move(paid));
        months_.push_back(m);
    }
    std::vector<report::ServantYear> removed;
    // A failure at any step empties the model through forget(), so no partial year is shown.
    ok = ok && reader->staffIds(office::StaffOrder::Register, false, {}, ids_, error) &&
         reader->removedYears(year, rules_, removed, error);
    if (ok) {
        reader_ = reader;
        year_ = year;
        // Removed servants' years are read whole at reload and never carry an error.
        for (auto& r : removed) removed_.push_back({std::move(r), {}});
    } else {
        forget();
    }
    endResetModel();
    return ok;
}

// Servants still in the register come first, then the removed ones, which is the index layout
// entryAt relies on.
int YearModel::servants() const { return int(ids_.size() + removed_.size()); }

const YearModel::Entry* YearModel::entryAt(int servant) const
{
    if (servant < 0 || servant >= servants() || !reader_) return nullptr;
    // Removed servants are indexed after the register's servants and kept in full, so they are
    // never paged.
    if (servant >= int(ids_.size())) return &removed_[std::size_t(servant) - ids_.size()];
    if (const Entry* e = cache_.find(servant)) return e;
    constexpr int kRows = PageCache<Entry>::kRows;
    const int page = servant / kRows;
    const int first = page * kRows;
    const int end = std::min<int>(first + kRows, int(ids_.size()));
    std::vector<Entry> entries(std::size_t(end - first));
    std::map<std::int64_t, report::ServantYear> paid;
    std::string error;
    // One call reads the paid years of every id from the page's first to its last, returned in a
    // map keyed by id.
    const bool read = reader_->servantYears(year_, ids_[std::size_t(first)],
                                            ids_[std::size_t(end - 1)], rules_, paid, error);
    for (int k = first; k < end; ++k) {
        Entry& e = entries[std::size_t(k - first)];
        const std::int64_t id = ids_[std::size_t(k)];
        // If that read fails, every servant in the page carries the same error.
        if (!read) {
            e.error = error;
        } else if (auto p = paid.find(id); p != paid.end()) {
            e.year = std::move(p->second);
        } else {
            // Paid nothing that year: named as the register names them.
            office::Servant s;
            std::string ignored;  // removed meanwhile: an empty row until the next reload
            if (reader_->servant(id, s, ignored)) e.year.name = s.name;
            e.year.year = year_;
        }
    }
    cache_.put(page, std::move(entries));
    return cache_.find(servant);
}

const report::ServantYear* YearModel::yearAt(int row, QString* error) const
{
    // Each servant takes one row per closed month plus a total row. With 3 closed months there are
    // 4 rows per servant, so row 9 belongs to servant 2.
    const int per = int(months_.size()) + 1;
    const Entry* e = row >= 0 ? entryAt(row / per) : nullptr;
    if (error) *error = e ? U(e->error) : QString();
    return e && e->error.empty() ? &e->year : nullptr;
}

int YearModel::rowCount(const QModelIndex& parent) const
{
    // A year with no closed months has no rows, whatever the number of servants.
    return parent.isValid() || months_.empty() ? 0 : servants() * (int(months_.size()) + 1);
}

int YearModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(std::size(kYearHeader));
}

QVariant YearModel::data(const QModelIndex& index, int role) const
{
    const int per = int(months_.size()) + 1;
    const int part = index.row() % per;
    const bool total = part == per - 1;
    const int c = index.column();
    if (role == Qt::FontRole && total) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role == Qt::TextAlignmentRole && c >= 2)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    QString error;
    const report::ServantYear* s = yearAt(index.row(), &error);
    if (!s) {
        if (error.isEmpty()) return {};
        // The error shows in column 1 and as the tooltip of every cell in the row.
        return c == 1 || role == Qt::ToolTipRole ? error : QVariant();
    }
    // Only error rows have tooltips.
    if (role == Qt::ToolTipRole) return {};
    if (c == 0) return total ? QStringLiteral("مجموع ") + U(s->name) : U(s->name);
    if (c == 1)
        return total
                   ? QVariant()
                   : QVariant(U(report::kMonthNames[std::size_t(months_[std::size_t(part)] - 1)]));
    const std::optional<report::YearFigures> f =
        total ? std::optional(s->total()) : s->months[std::size_t(months_[std::size_t(part)] - 1)];
    // A closed month this servant was not paid (hired after it, or removed before).
    if (!f) return c == 2 ? QStringLiteral("غير مدفوع") : QVariant();
    switch (c) {
    case 2:
        return SlipAmount(f->gross);
    case 3:
        return SlipAmount(f->social);
    case 4:
        return SlipAmount(f->tax);
    case 5:
        return SlipAmount(f->mutual);
    case 6:
        return SlipAmount(f->net);
    }
    return {};
}

QVariant YearModel::headerData(int section, Qt::Orientation o, int role) const
{
    return Header(kYearHeader, columnCount(), section, o, role);
}

}  // namespace tolvo::ui
