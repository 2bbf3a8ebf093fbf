/*
 * A dialog over one payroll register file, with four tabs: staff, the month's pay, arrears and the
 * year. Writes go through an office::Register and reads through a RegisterReader, both opened on
 * the same path. Rules come from a shared RulesSource. Most actions first call reloadRules, which
 * copies a changed rule book into book_, passes it to the register and staff model, and queues a
 * rebuild of the run and year pages. The month's totals are summed in time slices driven by a
 * single-shot timer, with their progress kept in a Totals record. Slips, the journal,
 * withholdings, the year statement and arrears go out as PDF, print or CSV, each behind a progress
 * dialog that can cancel.
 */
#include "register_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <map>
#include <span>

#include "arabic_causes.h"
#include "arrears.h"
#include "arrears_pdf.h"
#include "document_request.h"
#include "document_templates.h"
#include "file_dialog.h"
#include "ledger_pdf.h"
#include "month.h"
#include "paid_ledger.h"
#include "pay_values.h"
#include "register_models.h"
#include "register_reader.h"
#include "render.h"
#include "report.h"
#include "rules_in_force.h"
#include "safe_file.h"
#include "situation.h"
#include "staff_csv.h"

namespace tolvo::ui {

namespace {

// The size is passed explicitly, so the view needs no terminating null and its bytes are read as
// UTF-8 exactly as given.
QString U(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
// A path or a month kept left to right inside the Arabic text.
QString Ltr(const QString& s) { return QChar(0x2066) + s + QChar(0x2069); }

constexpr int kRowsMeasured = 50;  // rows a column's width is taken from
// This is also the end test of the summing loop: a slice that returns fewer lines than this count
// marks the sum as done.
constexpr int kTotalsSlice = 2000;  // servants summed between two looks at the window

// The options of every table of the window: whole rows selected, the columns
// sized from their first rows (Fitted), rows of one height (a large office
// scrolls without measuring every row).
void Tabular(QTableView* t)
{
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    // With a fixed row height the view never asks each row for its size hint, so scrolling stays
    // cheap however many rows there are.
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Content-based resizing looks at only this many rows, so a longer text further down may not
    // fit its column.
    t->horizontalHeader()->setResizeContentsPrecision(kRowsMeasured);
    // The staff page and NameTakesTheRoom turn this back off; only the year and arrears pages set
    // their own widths after it.
    t->horizontalHeader()->setStretchLastSection(true);
}

// The columns to the width of their texts, once a table is filled; a column
// that stretches keeps the rest of the width.
void Fitted(QTableView* t)
{
    QHeaderView* h = t->horizontalHeader();
    // The last column is left out when it stretches, because a content width set on it would fight
    // the stretch. For example, with 6 columns and a stretching last one, only columns 0 to 4 are
    // measured.
    const int last = t->model()->columnCount() - (h->stretchLastSection() ? 1 : 0);
    // Columns in Stretch mode are skipped too, such as column 0 after NameTakesTheRoom, since
    // their width comes from the room that is left.
    for (int c = 0; c < last; ++c)
        if (h->sectionResizeMode(c) != QHeaderView::Stretch) t->resizeColumnToContents(c);
}

// The names take the width the figures leave, the figures beside them.
void NameTakesTheRoom(QTableView* t)
{
    t->horizontalHeader()->setStretchLastSection(false);
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}

// The staff's columns within the table's width: each as wide as its texts
// (from the first rows); when that is wider than the table, the name, employer
// and job columns narrow to as little as half their text and their texts wrap
// on the rows' two lines, so that no column is cut or pushed out of sight.
void FitStaffColumns(QTableView* t)
{
    // These are the column indexes of name, employer and job, the three columns allowed to narrow
    // and wrap.
    constexpr int kWrapping[] = {0, 1, 3};
    Fitted(t);
    int total = 0;
    // This is the width all columns want once each is fitted to its texts.
    for (int c = 0; c < t->model()->columnCount(); ++c) total += t->columnWidth(c);
    // What each wrapping column can give: down to half its texts, never below its caption.
    int give[std::size(kWrapping)] = {};
    int room = 0;
    for (std::size_t k = 0; k < std::size(kWrapping); ++k) {
        const int w = t->columnWidth(kWrapping[k]);
        // Example: a 300-pixel column whose caption needs 80 gets a floor of 151, so it can give
        // 149.
        const int floor = std::max(w / 2 + 1, t->horizontalHeader()->sectionSizeHint(kWrapping[k]));
        give[k] = std::max(0, w - floor);
        room += give[k];
    }
    // The overflow beyond the viewport is capped at what the wrapping columns can give; whatever
    // remains scrolls sideways.
    const int excess = std::min(total - t->viewport()->width(), room);
    // Zero or less means everything already fits. Past this point room is positive, because excess
    // is at most room, so the division below never divides by zero.
    if (excess <= 0) return;
    for (std::size_t k = 0; k < std::size(kWrapping); ++k)
        t->setColumnWidth(kWrapping[k],
                          t->columnWidth(kWrapping[k]) - (excess * give[k] + room - 1) / room);
}

// The one-line summary of a month's five sums (gross, deductions, family grants, absence and net),
// each formatted as on a slip.
QString RunTotalsText(const office::RunAmounts& t)
{
    return QStringLiteral("المجموع: الخام %1 - الاقتطاعات %2 - المنح العائلية %3 - "
                          "الغياب %4 - الصافي %5")
        .arg(SlipAmount(t.gross), SlipAmount(t.deductions), SlipAmount(t.family),
             SlipAmount(t.absence), SlipAmount(t.net));
}

// Both filters are also joined for the ledger save dialog, where kCsvFilter.contains tells which
// type the user picked.
const QStringList kCsvFilter{QStringLiteral("CSV (*.csv)")};
const QStringList kPdfFilter{QStringLiteral("PDF (*.pdf)")};

}  // namespace

// The month's totals being summed: where the sum stands.
struct RegisterWindow::Totals {
    // The month being summed, fixed when the sum starts, so a later change of the spin boxes does
    // not move a sum already running.
    YearMonth month;
    bool closed = false;
    // The rule set in force for an open month, or the first set of the paid book for a closed one.
    const RuleSet* rules = nullptr;
    // This keeps the paid rule book alive while rules points into it.
    std::shared_ptr<const RuleBook> paidRules;
    // Days of absence by servant id, loaded only for an open month; a servant missing from the map
    // counts 0 days.
    std::map<std::int64_t, int> absences;
    std::int64_t cursor = 0;  // the last servant id summed, or the next paid row
    office::RunAmounts sum;
    // summed counts every line seen, refused counts the lines with an error (left out of sum), and
    // count is the run table's row count, shown as the goal of the progress text.
    int summed = 0, refused = 0, count = 0;
    // This is set when the reader fails, a slice comes back short, or an error is found at start.
    bool done = false;
    std::string error;
};

// The default register lives in the application's writable data directory, which is created first
// if missing.
QString RegisterWindow::DefaultPath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("register.tolvo"));
}

// A null rules source is replaced by a fresh one, so rules_ is never null.
RegisterWindow::RegisterWindow(const QString& path, std::shared_ptr<RulesSource> rules,
                               QWidget* parent)
    : QDialog(parent), rules_(rules ? std::move(rules) : std::make_shared<RulesSource>())
{
    setWindowTitle(QStringLiteral("سجل الموظفين"));
    setLayoutDirection(Qt::RightToLeft);
    // With this off, closing the dialog only hides it; its owner decides when it is destroyed.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Wide enough for the staff's columns, within the screen.
    const QRect screen = this->screen()->availableGeometry();
    // The window aims at 1200x650 but stays 40 and 80 pixels inside the available screen.
    resize(std::min(1200, screen.width() - 40), std::min(650, screen.height() - 80));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    file_ = new QLabel(this);
    auto* other = new QPushButton(QStringLiteral("فتح سجل آخر"), this);
    connect(other, &QPushButton::clicked, this, [this] {
        const QString p = report::AskForFile(
            this, QFileDialog::AcceptOpen, QStringLiteral("فتح سجل"), QString(),
            {QStringLiteral("سجل (*.tolvo)"), QStringLiteral("الملفات كلها (*)")});
        if (!p.isEmpty()) openFile(p);
    });
    top->addWidget(file_, 1);
    top->addWidget(other);
    layout->addLayout(top);
    rulesNote_ = new QLabel(this);
    rulesNote_->setObjectName(QStringLiteral("rulesNote"));
    rulesNote_->setAccessibleName(QStringLiteral("قواعد الأجر المعمول بها"));
    rulesNote_->setWordWrap(true);
    layout->addWidget(rulesNote_);
    totalsTimer_ = new QTimer(this);
    totalsTimer_->setSingleShot(true);
    // The timer is single-shot: sumTotals restarts it after each slice that leaves work, so at
    // most one slice is pending.
    connect(totalsTimer_, &QTimer::timeout, this, &RegisterWindow::sumTotals);
    // This must run before the pages are built, because buildStaffPage hands book_ to the
    // StaffModel it creates.
    reloadRules();
    auto* tabs = new QTabWidget(this);
    buildStaffPage(tabs);
    buildRunPage(tabs);
    buildArrearsPage(tabs);
    buildYearPage(tabs);
    // tabs_ is set only after all pages exist; openFile checks it, since the constructor's own
    // openFile call must not depend on it earlier.
    tabs_ = tabs;
    // The indexes follow the addTab order: 1 run, 2 arrears, 3 year. The staff page needs no
    // refresh here; openFile and its buttons keep it current.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1) refreshRun();
        if (page == 2) refreshArrears();
        if (page == 3) refreshYear();
    });
    layout->addWidget(tabs);
    // This comes last because openFile clears runModel_ and yearModel_, which exist only once
    // their pages are built. If it fails, reg_ stays empty and every refresh returns early.
    openFile(path);
}

RegisterWindow::~RegisterWindow() = default;

void RegisterWindow::fail(const QString& what, const std::string& why)
{
    // The heading comes first, then the reason rendered in Arabic by ArabicRefusal.
    QMessageBox::warning(this, windowTitle(), what + QStringLiteral("\n") + ArabicRefusal(U(why)));
}

bool RegisterWindow::reloadRules()
{
    rules_->refresh();
    // An unchanged version means nothing is rebuilt, so the many callers that reload before each
    // action pay only for the refresh.
    if (rulesVersion_ == rules_->version()) return false;
    rulesVersion_ = rules_->version();
    const RulesInForce& rules = rules_->rules();
    const QString& error = rules_->error();
    // The address stays: the register and the models keep pointing at it.
    book_ = rules.book;
    if (!error.isEmpty()) {
        rulesNote_->setStyleSheet(QStringLiteral("color: #b00020"));
        rulesNote_->setText(QStringLiteral("رُفض ملف قواعد الأجر، والقواعد المدمجة هي المعمول "
                                           "بها في الحساب:\n") +
                            ArabicRefusal(error));
    } else {
        rulesNote_->setStyleSheet(QString());
        // The caption names the book's last set, not the set in force for any particular month.
        RulesInForce latest = rules;
        latest.set = book_.sets.back();
        rulesNote_->setText(
            RulesInForceCaption(latest) +
            (rules.fromFile() ? QStringLiteral(" (آخر مجموعة في الملف)") : QString()));
    }
    if (reg_) reg_->setRules(book_);
    if (staffModel_) staffModel_->reload(reader_.get());
    // The month's lines and totals pointed into the rules replaced: read again.
    if (runModel_ && (totals_ || runModel_->rowCount() > 0)) {
        totalsTimer_->stop();
        totals_.reset();
        runModel_->clear();
        runTotals_->clear();
        QMetaObject::invokeMethod(this, &RegisterWindow::refreshRun, Qt::QueuedConnection);
    }
    // The year table is rebuilt the same way, and only when it has rows to go stale.
    if (yearModel_ && yearModel_->rowCount() > 0) {
        yearModel_->clear();
        QMetaObject::invokeMethod(this, &RegisterWindow::refreshYear, Qt::QueuedConnection);
    }
    return true;
}

bool RegisterWindow::openFile(const QString& path)
{
    // The register used for writes and the reader used for reads are both opened before either
    // replaces the current pair, so a failed open leaves the previous file in use.
    std::string error;
    auto reg = office::Register::Open(path.toStdString(), error);
    if (!reg) {
        fail(tr("Could not open the register:"), error);
        return false;
    }
    auto reader = office::RegisterReader::Open(path.toStdString(), error);
    if (!reader) {
        fail(tr("Could not open the register:"), error);
        return false;
    }
    // These rows come from the previous file; clearing them keeps them from showing against the
    // new one.
    runModel_->clear();
    yearModel_->clear();
    reader_ = std::move(reader);
    reg_ = std::move(reg);
    // The new register gets the rules already in force; reloadRules only pushes rules again when
    // their version changes.
    reg_->setRules(book_);
    file_->setText(QStringLiteral("الملف: ") + Ltr(QDir::toNativeSeparators(path)));
    refreshStaff();
    // The year table is rebuilt at once only while its tab is showing; otherwise the tab change
    // refreshes it.
    if (tabs_ && tabs_->currentIndex() == 3) refreshYear();
    return true;
}

// The month being worked on is taken from the run page's two spin boxes each time.
YearMonth RegisterWindow::month() const { return {year_->value(), month_->value()}; }

// ------------------------------------------------------------------ the staff

void RegisterWindow::buildStaffPage(QTabWidget* tabs)
{
    auto* page = new QWidget(tabs);
    auto* v = new QVBoxLayout(page);
    search_ = new QLineEdit(page);
    search_->setPlaceholderText(QStringLiteral("بحث بالاسم"));
    search_->setClearButtonEnabled(true);
    v->addWidget(search_);
    search_->setAccessibleName(QStringLiteral("بحث بالاسم"));
    // The model receives book_, whose address stays fixed while its content is replaced by
    // reloadRules.
    staffModel_ = new StaffModel(book_, this);
    staff_ = new QTableView(page);
    staff_->setObjectName(QStringLiteral("staffTable"));
    staff_->setAccessibleName(QStringLiteral("الموظفون"));
    staff_->setModel(staffModel_);
    Tabular(staff_);
    // Stretch is off here because FitStaffColumns shares out the width itself.
    staff_->horizontalHeader()->setStretchLastSection(false);
    staff_->setWordWrap(true);
    staff_->setTextElideMode(Qt::ElideNone);
    // Each row is two text lines high plus 8 pixels, the room the wrapped name, employer and job
    // texts take.
    staff_->verticalHeader()->setDefaultSectionSize(2 * staff_->fontMetrics().lineSpacing() + 8);
    staff_->setSortingEnabled(true);
    staff_->sortByColumn(0, Qt::AscendingOrder);
    // This lets eventFilter refit the columns whenever the table's visible area changes size.
    staff_->viewport()->installEventFilter(this);
    v->addWidget(staff_);
    connect(search_, &QLineEdit::textChanged, staffModel_, &StaffModel::setNameFilter);
    auto* buttons = new QHBoxLayout;
    // This helper makes a captioned button on the page, ties its click to a handler and adds it to
    // the row.
    auto button = [&](const char* caption, auto handler) {
        auto* b = new QPushButton(QString::fromUtf8(caption), page);
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
    };
    // A zero id stands for no servant chosen; every handler that uses it returns early on zero.
    auto selected = [this]() -> std::int64_t {
        return staffModel_->idAt(staff_->currentIndex().row());
    };
    button("إضافة", [this] {
        // A new servant starts at corps 1, job 0, then goes through the same form as an edit. The
        // list is refreshed whether or not the add succeeds.
        office::Servant s;
        s.in.corps = 1;
        s.in.job = 0;
        std::string e;
        if (editServant(s) && !reg_->add(s, e)) fail(tr("Not added:"), e);
        refreshStaff();
    });
    button("تعديل", [this, selected] {
        const std::int64_t id = selected();
        if (!id) return;
        office::Servant s;
        std::string e;
        // The record is read anew from the register, not from the table's row, so the form starts
        // from stored values.
        if (!reader_->servant(id, s, e)) return fail(tr("Could not read:"), e);
        if (editServant(s) && !reg_->update(s, e)) fail(tr("Not changed:"), e);
        refreshStaff();
    });
    button("حذف", [this, selected] {
        const std::int64_t id = selected();
        // Removal happens only after the clerk answers Yes.
        if (!id ||
            QMessageBox::question(this, windowTitle(),
                                  tr("Remove the servant from the register?")) != QMessageBox::Yes)
            return;
        std::string e;
        if (!reg_->remove(id, e)) fail(tr("Not removed:"), e);
        refreshStaff();
    });
    button("فتح في النافذة الرئيسية", [this, selected] { openServant(selected()); });
    button("استيراد CSV", [this] {
        const QString p =
            report::AskForFile(this, QFileDialog::AcceptOpen, QStringLiteral("استيراد"), QString(),
                               {QStringLiteral("CSV (*.csv)"), QStringLiteral("الملفات كلها (*)")});
        if (!p.isEmpty()) importCsv(p);
    });
    button("تصدير CSV", [this] {
        const QString p = report::AskForFile(this, QFileDialog::AcceptSave, QStringLiteral("تصدير"),
                                             QStringLiteral("الموظفون.csv"), kCsvFilter);
        if (!p.isEmpty()) exportStaff(p);
    });
    buttons->addStretch(1);
    v->addLayout(buttons);
    tabs->addTab(page, QStringLiteral("الموظفون"));
}

// This returns false without a message when there is no id, no reader or no record; on success the
// whole record is emitted.
bool RegisterWindow::openServant(std::int64_t id)
{
    office::Servant s;
    std::string e;
    if (!id || !reader_ || !reader_->servant(id, s, e)) return false;
    emit servantOpened(s);
    return true;
}

void RegisterWindow::refreshStaff()
{
    if (!reader_) return;
    staffModel_->reload(reader_.get());
    // The columns are fitted after every reload, since new names can change the widths needed.
    FitStaffColumns(staff_);
}

bool RegisterWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The columns fitted again to the room the table has, once it is laid out.
    if (staff_ && watched == staff_->viewport() && event->type() == QEvent::Resize)
        FitStaffColumns(staff_);
    // The event always goes on to the dialog, so the filter never swallows a resize.
    return QDialog::eventFilter(watched, event);
}

// This shows a modal form. s is changed only when the form is accepted and every value passed the
// checks; it returns whether that happened.
bool RegisterWindow::editServant(office::Servant& s)
{
    QDialog d(this);
    d.setWindowTitle(QStringLiteral("الموظف"));
    d.setLayoutDirection(Qt::RightToLeft);
    auto* form = new QFormLayout(&d);
    auto* name = new QLineEdit(U(s.name), &d);
    auto* employer = new QLineEdit(U(s.employer), &d);
    auto spin = [&](int value) {
        auto* b = new QSpinBox(&d);
        b->setRange(0, 99999);
        b->setValue(value);
        return b;
    };
    auto* corps = spin(s.in.corps);
    auto* job = new QComboBox(&d);
    // The job titles come from the rules in force for the current calendar month, not for the
    // month chosen on the run page.
    const RuleSet& rules = *book_.inForce(YearMonth::current());
    // The job list is refilled from the corps' rules whenever the corps spin box changes; an
    // unknown corps leaves it empty.
    auto fillJobs = [&, job](int code) {
        job->clear();
        if (const CorpsRules* c = rules.corpsRules(code))
            for (const JobEntry& j : c->jobs) job->addItem(U(j.title));
    };
    fillJobs(s.in.corps);
    // The stored job is a position in this list, so it is set only after the list is filled.
    job->setCurrentIndex(s.in.job);
    connect(corps, &QSpinBox::valueChanged, &d, fillJobs);
    auto* echelon = spin(s.in.echelon);
    auto* status = new QComboBox(&d);
    for (auto t : kStatusItems) status->addItem(U(t));
    status->setCurrentIndex(IndexOf(s.in.status));
    auto* spouse = new QComboBox(&d);
    for (auto t : kSpouseItems) spouse->addItem(U(t));
    spouse->setCurrentIndex(IndexOf(s.in.spouse));
    auto* children = spin(s.in.children);
    auto* older = spin(s.in.older);
    auto* publicYears = spin(s.in.publicYears);
    auto* otherYears = spin(s.in.otherYears);
    auto* mutual = new QCheckBox(&d);
    mutual->setChecked(s.in.mutual);
    auto* martyr = new QCheckBox(&d);
    martyr->setChecked(s.in.martyr);
    // A negative higherPost means no points and shows as an empty field.
    auto* higher = new QLineEdit(s.higherPost >= 0 ? QString::number(s.higherPost) : QString(), &d);
    char markText[40] = {};
    // WriteMarkText returns the position just past the text it wrote, where the terminating null
    // is placed.
    if (s.mark) *WriteMarkText(markText, *s.mark) = '\0';
    auto* mark = new QLineEdit(QString::fromLatin1(markText), &d);
    auto* bonus = new QCheckBox(&d);
    bonus->setChecked(s.bonus);
    // These are caption and widget pairs, added to the form in this order.
    const std::pair<const char*, QWidget*> rows[] = {{"الاسم واللقب", name},
                                                     {"المستخدم", employer},
                                                     {"السلك (1-12)", corps},
                                                     {"المنصب", job},
                                                     {"الدرجة أو سنوات العمل", echelon},
                                                     {"الحالة العائلية", status},
                                                     {"عمل الزوج(ة)", spouse},
                                                     {"عدد الأولاد", children},
                                                     {"أولاد أكبر من 10", older},
                                                     {"سنوات القطاع العمومي", publicYears},
                                                     {"سنوات قطاعات أخرى", otherYears},
                                                     {"التعاضدية", mutual},
                                                     {"ابن شهيد", martyr},
                                                     {"نقاط المنصب العالي", higher},
                                                     {"النقطة المعتادة", mark},
                                                     {"منحة المردودية", bonus}};
    for (const auto& [caption, w] : rows) form->addRow(QString::fromUtf8(caption), w);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    form->addRow(box);
    connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // The handler fills a copy, so a cancelled form leaves the caller's servant untouched.
    office::Servant edited = s;
    // Each refusal warns and returns without accept, so the dialog stays open with what was typed.
    connect(box, &QDialogButtonBox::accepted, &d, [&] {
        edited.name = name->text().trimmed().toStdString();
        edited.employer = employer->text().trimmed().toStdString();
        edited.in.corps = corps->value();
        edited.in.job = job->currentIndex();
        edited.in.echelon = echelon->value();
        edited.in.status = *StatusAt(status->currentIndex());
        edited.in.spouse = SpouseAt(spouse->currentIndex());
        edited.in.children = children->value();
        edited.in.older = older->value();
        edited.in.publicYears = publicYears->value();
        edited.in.otherYears = otherYears->value();
        edited.in.mutual = mutual->isChecked();
        edited.in.martyr = martyr->isChecked();
        edited.bonus = bonus->isChecked();
        std::string e;
        int points = -1;
        // An empty field stores -1 (no points); any other text must parse as an integer.
        if (!higher->text().trimmed().isEmpty() &&
            !ParseInteger(higher->text().toStdString(), points))
            return fail(tr("Higher-post points:"), higher->text().toStdString());
        edited.higherPost = points;
        // The mark is cleared first, so an emptied field removes it. A typed value is tried with a
        // point and then with a comma as decimal separator.
        edited.mark.reset();
        Decimal m;
        const std::string mt = mark->text().trimmed().toStdString();
        if (!mt.empty()) {
            if (!Decimal::parse(mt, '.', m) && !Decimal::parse(mt, ',', m))
                return fail(tr("The mark:"), mt);
            edited.mark = m;
        }
        // The register checks the whole edited record before the dialog closes.
        if (!reg_->check(edited, e)) return fail(tr("A value was refused:"), e);
        d.accept();
    });
    if (d.exec() != QDialog::Accepted) return false;
    s = edited;
    return true;
}

bool RegisterWindow::importCsv(const QString& path)
{
    // The path is encoded with Qt's file-name encoding for the C library, and the file is read in
    // binary mode.
    std::FILE* in = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!in) {
        fail(tr("Could not open the file:"), path.toStdString());
        return false;
    }
    std::vector<office::RefusedLine> refused;
    std::string e;
    const bool ok = office::ImportStaffCsv(*reg_, in, refused, e);
    std::fclose(in);
    // The staff list is read again even after a refusal.
    refreshStaff();
    if (ok) return true;
    // A non-empty error is a failure of the whole import; otherwise the failure is a list of
    // refused lines.
    if (!e.empty()) {
        fail(tr("Not imported:"), e);
        return false;
    }
    // Each refused line: its cause in Arabic, then the line, column and value as written.
    QStringList lines;
    for (const auto& r : refused)
        lines << ArabicRefusal(U("line " + std::to_string(r.line) + ": column " + r.error.column +
                                 ": value '" + calc::Escaped(r.error.value) +
                                 "': " + r.error.message));
    QMessageBox::warning(this, windowTitle(),
                         tr("No servant was imported; the refused lines:\n") +
                             lines.join(QStringLiteral("\n\n")));
    return false;
}

bool RegisterWindow::exportStaff(const QString& path)
{
    std::string csv, e;
    if (!office::ExportStaffCsv(*reg_, csv, e)) {
        fail(tr("Not exported:"), e);
        return false;
    }
    // The whole CSV text is built in memory first, then written in one piece.
    return saveCsv(path, csv);
}

bool RegisterWindow::saveCsv(const QString& path, const std::string& text)
{
    std::string e;
    if (files::WriteWholeFile(path.toStdString(), text, e)) return true;
    fail(tr("Not exported:"), e);
    return false;
}

void RegisterWindow::saveCsvAs(const std::string& text)
{
    const QString p = report::AskForFile(this, QFileDialog::AcceptSave, QStringLiteral("تصدير"),
                                         QString(), kCsvFilter);
    // An empty path means the dialog was cancelled, and nothing is written.
    if (!p.isEmpty()) saveCsv(p, text);
}

// ------------------------------------------------------------ the month's run

void RegisterWindow::buildRunPage(QTabWidget* tabs)
{
    auto* page = new QWidget(tabs);
    auto* v = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    month_ = new QSpinBox(page);
    month_->setRange(1, 12);
    year_ = new QSpinBox(page);
    year_->setRange(1990, 2200);
    const YearMonth now = YearMonth::current();
    // Both spin boxes start at the current calendar month.
    month_->setValue(now.month);
    year_->setValue(now.year);
    top->addWidget(new QLabel(QStringLiteral("الشهر"), page));
    top->addWidget(month_);
    top->addWidget(new QLabel(QStringLiteral("السنة"), page));
    top->addWidget(year_);
    runState_ = new QLabel(page);
    top->addWidget(runState_, 1);
    auto* close = new QPushButton(QStringLiteral("إغلاق الشهر"), page);
    auto* reopen = new QPushButton(QStringLiteral("إعادة فتح الشهر"), page);
    auto* csv = new QPushButton(QStringLiteral("تصدير الجدول CSV"), page);
    auto* pdf = new QPushButton(QStringLiteral("كل الكشوف PDF"), page);
    auto* print = new QPushButton(QStringLiteral("طباعة الكشوف"), page);
    auto* kind = new QComboBox(page);
    // The combo shows the document names; DocumentFor turns the chosen text back into a document
    // kind.
    for (auto t : kDocumentItems) kind->addItem(U(t));
    top->addWidget(close);
    top->addWidget(reopen);
    top->addWidget(kind);
    top->addWidget(pdf);
    top->addWidget(print);
    top->addWidget(csv);
    connect(pdf, &QPushButton::clicked, this, [this, kind] {
        const QString p = report::AskForFile(this, QFileDialog::AcceptSave, QStringLiteral("حفظ"),
                                             QString(), kPdfFilter);
        if (!p.isEmpty()) writeRunPdf(p, DocumentFor(kind->currentText().toStdString()));
    });
    connect(print, &QPushButton::clicked, this, [this, kind] {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted)
            printRun(printer, DocumentFor(kind->currentText().toStdString()));
    });
    v->addLayout(top);
    runModel_ = new RunModel(this);
    // The run model calls this hook when an absence cell is edited, passing the servant's id and
    // the typed text.
    runModel_->onAbsenceTyped = [this](std::int64_t servant, const QString& typed) {
        absenceTyped(servant, typed);
    };
    run_ = new QTableView(page);
    run_->setObjectName(QStringLiteral("runTable"));
    run_->setAccessibleName(QStringLiteral("أجور الشهر"));
    run_->setModel(runModel_);
    Tabular(run_);
    NameTakesTheRoom(run_);
    v->addWidget(run_);
    runTotals_ = new QLabel(page);
    runTotals_->setAccessibleName(QStringLiteral("مجموع الشهر"));
    v->addWidget(runTotals_);
    // The month's documents on a row of their own: the totals keep the width.
    auto* documents = new QHBoxLayout;
    // false asks for the month's two ledger documents, the journal and the withholdings.
    addLedgerButtons(page, documents, false);
    documents->addStretch(1);
    v->addLayout(documents);
    // Every change of month or year rebuilds the table and restarts the totals.
    connect(month_, &QSpinBox::valueChanged, this, &RegisterWindow::refreshRun);
    connect(year_, &QSpinBox::valueChanged, this, &RegisterWindow::refreshRun);
    connect(close, &QPushButton::clicked, this, &RegisterWindow::closeMonth);
    connect(reopen, &QPushButton::clicked, this, [this] { reopenMonth(false); });
    connect(csv, &QPushButton::clicked, this, [this] {
        reloadRules();
        office::MonthRun run;
        std::string e;
        // The CSV needs every line computed. For an incomplete run the loop keeps the last failing
        // line's name and error, which replaces RunMonth's own message.
        if (!office::RunMonth(*reg_, month(), run, e) || !run.complete()) {
            for (const auto& l : run.lines)
                if (!l.error.empty()) e = l.name + ": " + l.error;
            return fail(tr("Not computed:"), e);
        }
        saveCsvAs(office::RunCsv(run));
    });
    tabs->addTab(page, QStringLiteral("أجور الشهر"));
}

void RegisterWindow::refreshRun()
{
    if (!reg_) return;
    reloadRules();
    const YearMonth m = month();
    // A closed month shows its paid lines; an open one is computed with the rules in force.
    const bool closed = office::IsClosed(*reg_, m);
    std::string e;
    totalsTimer_->stop();
    // Any sum still running belongs to the old table, so it is dropped before the reload.
    totals_.reset();
    const RuleSet* rules = book_.inForce(m);
    // Only an open month needs rules in force; a closed month is read from what was paid.
    if (!closed && !rules) e = office::NoRulesIn(m);
    // On any refusal the table and totals are emptied, and the reason takes the state label's
    // place.
    if (!e.empty() || !runModel_->reload(reader_.get(), m, closed, rules, e)) {
        runModel_->clear();
        runState_->setText(ArabicRefusal(U(e)));
        runTotals_->clear();
        return;
    }
    runState_->setText(closed ? QStringLiteral("الشهر مغلق: الأجور المدفوعة")
                              : QStringLiteral("الشهر مفتوح"));
    Fitted(run_);
    // The table is filled first; startTotals then reads its row count as the progress goal.
    startTotals();
}

// True both when no sum was started and when the last one has finished.
bool RegisterWindow::totalsReady() const { return !totals_ || totals_->done; }

void RegisterWindow::startTotals()
{
    totals_ = std::make_unique<Totals>();
    Totals& t = *totals_;
    t.month = month();
    t.closed = office::IsClosed(*reg_, t.month);
    t.rules = book_.inForce(t.month);
    t.count = runModel_->rowCount();
    std::string e;
    // For a closed month the first set of the book stored with the paid month is used. If that
    // read fails, the rules in force stay, and the read error is not shown.
    if (t.closed && reader_->paidRules(t.month, t.paidRules, e) && t.paidRules)
        t.rules = &t.paidRules->sets.front();
    // Absences matter only to an open month's computation; a read error here ends the sum before
    // it starts.
    if (!t.closed) reader_->absences(t.month, t.absences, t.error);
    if (!t.rules) t.error = office::NoRulesIn(t.month);
    // Setting done makes the first slice skip its loop and show the error.
    if (!t.error.empty()) t.done = true;
    runTotals_->setText(QStringLiteral("المجموع: جار الحساب..."));
    // The first slice runs at once; later slices run from the timer.
    sumTotals();
}

void RegisterWindow::sumTotals()
{
    if (!totals_) return;
    Totals& t = *totals_;
    // A slice at a time for a few hundredths of a second, then the window answers.
    QElapsedTimer slice;
    slice.start();
    while (!t.done && slice.elapsed() < 40) {
        std::vector<office::RunLine> lines;
        if (t.closed) {
            // The reader resumes after cursor and moves it forward through its last argument.
            if (!reader_->paidLines(t.month, t.cursor, kTotalsSlice, *t.rules, lines, t.error,
                                    &t.cursor))
                t.done = true;
        } else {
            std::vector<office::Servant> staff;
            // A failed read ends the sum. The servants already returned are still summed, and
            // cursor moves to the last id seen.
            if (!reader_->servantsAfter(t.cursor, kTotalsSlice, staff, t.error)) t.done = true;
            for (const office::Servant& s : staff) {
                const auto a = t.absences.find(s.id);
                lines.push_back(
                    office::ComputedLine(s, *t.rules, a == t.absences.end() ? 0 : a->second));
                t.cursor = s.id;
            }
        }
        for (const office::RunLine& l : lines) {
            if (l.error.empty())
                t.sum += l.amounts;
            else
                ++t.refused;
            ++t.summed;
        }
        // Example: 5000 servants give slices of 2000, 2000 and 1000, and the short third one ends
        // the sum. With exactly 4000, a fourth slice returns nothing and ends it.
        if (lines.size() < std::size_t(kTotalsSlice)) t.done = true;
    }
    if (!t.error.empty()) {
        runTotals_->setText(ArabicRefusal(U(t.error)));
        return;
    }
    if (!t.done) {
        runTotals_->setText(
            QStringLiteral("المجموع: جار الحساب... %1 من %2").arg(t.summed).arg(t.count));
        // A zero timeout runs the next slice once pending events, such as clicks and repaints, are
        // handled.
        totalsTimer_->start(0);
        return;
    }
    QString text = RunTotalsText(t.sum);
    if (t.refused)
        text += QStringLiteral(" - لم يحسب أجر %1 من الموظفين ولا يدخل في المجموع").arg(t.refused);
    runTotals_->setText(text);
}

void RegisterWindow::absenceTyped(std::int64_t servant, const QString& typed)
{
    int days = 0;
    std::string e;
    // Text that is not an integer warns and is not stored; the table is refreshed either way.
    if (!ParseInteger(typed.toStdString(), days))
        fail(tr("Days of absence:"), typed.toStdString());
    else if (!office::SetAbsence(*reg_, month(), servant, days, e))
        fail(tr("Days of absence:"), e);
    // Deferred: the table is read again outside its own edit.
    QMetaObject::invokeMethod(this, &RegisterWindow::refreshRun, Qt::QueuedConnection);
}

bool RegisterWindow::closeMonth()
{
    // Rules are reloaded first, so the month is closed with the rules now in force.
    reloadRules();
    std::string e;
    const bool ok = office::CloseMonth(*reg_, month(), e);
    if (!ok) fail(tr("The month was not closed:"), e);
    // The page is refreshed whether or not the close succeeded, so its state label shows what the
    // register holds.
    refreshRun();
    return ok;
}

bool RegisterWindow::reopenMonth(bool confirmed)
{
    // Passing confirmed skips the question; otherwise only a Yes answer goes on.
    if (!confirmed &&
        QMessageBox::question(
            this, windowTitle(),
            tr("Reopening the month erases what was recorded as paid for it. Go on?")) !=
            QMessageBox::Yes)
        return false;
    std::string e;
    const bool ok = office::ReopenMonth(*reg_, month(), e);
    if (!ok) fail(tr("The month was not reopened:"), e);
    refreshRun();
    return ok;
}

// This computes the whole month and refuses it if any line failed. It then issues one document per
// line into a single report, and hands each prepared page to take, stopping as soon as take
// returns false. If rules is given, it collects each distinct keyword string the pages carry.
bool RegisterWindow::runPages(DocumentKind kind,
                              const std::function<bool(const report::PreparedPage&)>& take,
                              QStringList* rules)
{
    reloadRules();
    office::MonthRun run;
    std::string e;
    if (!office::RunMonth(*reg_, month(), run, e) || !run.complete()) {
        for (const auto& l : run.lines)
            if (!l.error.empty()) e = l.name + ": " + l.error;
        fail(tr("Not computed:"), e);
        return false;
    }
    report::Report doc(report::TemplatePath(kind));
    // Every document uses a point for decimals and a comma for thousands.
    const NumberSettings point{".", ","};
    doc.setNumberSettings(point);
    // The month number 1 to 12 indexes the month-name table as 0 to 11.
    const QString monthName = U(report::kMonthNames[std::size_t(run.month.month - 1)]);
    QProgressDialog progress(QStringLiteral("كتابة الكشوف..."), QStringLiteral("إلغاء"), 0,
                             int(run.lines.size()), this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);  // a batch of slips takes seconds: cancel from the start
    for (std::size_t k = 0; k < run.lines.size(); ++k) {
        progress.setValue(int(k));
        if (progress.wasCanceled()) return false;
        const office::RunLine& l = run.lines[k];
        report::DocumentRequest request;
        // Each servant's situation is rebuilt from the rules recorded on their row, then their
        // inputs and mark are applied.
        request.situation = Situation(*l.row.rules);
        request.situation.in = l.row.in;
        if (l.row.hasMark) request.situation.setMark(l.row.mark);
        request.kind = kind;
        request.name = l.name;
        request.employer = l.employer;
        request.bonus = l.row.bonus;
        request.month = monthName.toStdString();
        request.year = std::to_string(run.month.year);
        // Only a closed month gives the document what was paid. The pointer points into run, which
        // outlives each issued document.
        if (run.closed) request.paid = &l.state;
        if (auto refused = report::IssueDocument(doc, request, point)) {
            fail(tr("The statement was not issued:"), l.name + ": " + refused->message);
            return false;
        }
        const report::PreparedReport pages =
            doc.prepare({monthName, QString::number(run.month.year)});
        // contains keeps each keyword string once, however many slips carry it.
        if (rules && !pages.keywords.isEmpty() && !rules->contains(pages.keywords))
            *rules << pages.keywords;
        for (const auto& page : pages.pages)
            if (!take(page)) return false;
    }
    progress.setValue(int(run.lines.size()));
    return true;
}

bool RegisterWindow::writeRunPdf(const QString& path, DocumentKind kind)
{
    // The report here is opened only to read the template's title and language for the PDF
    // properties.
    report::Report doc(report::TemplatePath(kind));
    report::PdfBatchWriter writer;
    report::PdfProperties properties;
    properties.title = doc.reportTemplate().title;
    properties.subject = properties.title;
    properties.language = doc.reportTemplate().language;
    writer.setProperties(properties);
    QString error;
    if (!writer.open(path, &error)) {
        fail(tr("The file was not written:"), error.toStdString());
        return false;
    }
    QStringList rules;
    const bool whole = runPages(
        kind,
        [&](const report::PreparedPage& page) {
            if (writer.addPage(page, &error)) return true;
            fail(tr("The file was not written:"), error.toStdString());
            return false;
        },
        &rules);
    if (!whole) {
        // A cancel or a page write failure abandons the file rather than finishing it.
        writer.abort();
        return false;
    }
    // The set of rules the month was computed (or paid) with, as a slip names it.
    properties.keywords = rules.join(QStringLiteral(", "));
    // The properties are set a second time, because the keywords are known only after every page
    // was prepared.
    writer.setProperties(properties);
    if (!writer.finish(&error)) {
        fail(tr("The file was not written:"), error.toStdString());
        return false;
    }
    return true;
}

bool RegisterWindow::printRun(QPrinter& printer, DocumentKind kind)
{
    // Every page laid out first: a cancelled run sends nothing to the printer.
    report::PreparedReport all;
    if (!runPages(kind, [&](const report::PreparedPage& page) {
            all.pages.push_back(page);
            return true;
        }))
        return false;
    // The printed job is titled with the month's name and year.
    all.title = U(report::kMonthNames[std::size_t(month().month - 1)]) + u' ' +
                QString::number(month().year);
    QString error;
    if (report::PrintReport(printer, all, &error)) return true;
    fail(tr("Not printed:"), error.toStdString());
    return false;
}

// ---------------------------------------- the month's journal and the year

void RegisterWindow::addLedgerButtons(QWidget* page, QBoxLayout* row, bool year)
{
    // Each entry gives a caption, a tooltip and the member functions that write the document as
    // PDF and as CSV.
    const struct {
        const char* caption;
        const char* tip;
        bool (RegisterWindow::*pdf)(const QString&);
        bool (RegisterWindow::*csv)(const QString&);
    } documents[] = {
        {"كشف الرواتب", "كشف الرواتب الشهري للشهر المغلق، PDF أو CSV",
         &RegisterWindow::writeJournalPdf, &RegisterWindow::writeJournalCsv},
        {"الاقتطاعات", "مجاميع اقتطاعات الشهر المغلق، PDF أو CSV",
         &RegisterWindow::writeWithholdingsPdf, &RegisterWindow::writeWithholdingsCsv},
        {"الكشف السنوي", "أجور كل موظف في الأشهر المغلقة من السنة، PDF أو CSV",
         &RegisterWindow::writeYearPdf, &RegisterWindow::writeYearCsv},
    };
    // The month's two, or the year's one.
    const auto shown = year ? std::span(documents).subspan(2) : std::span(documents).first(2);
    for (const auto& b : shown) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), page);
        button->setToolTip(QString::fromUtf8(b.tip));
        row->addWidget(button);
        // The entry is captured by value, since the table is local to this function and gone by
        // the time of any click.
        connect(button, &QPushButton::clicked, this, [this, b, year] {
            // One button a document, its type chosen in the dialog as any
            // program saves: the name proposed follows the type picked.
            const QString period =
                year ? QString::number(yearView_->value()) : QString::fromStdString(month().text());
            QString type;
            const QString p = report::AskForFile(
                this, QFileDialog::AcceptSave, QStringLiteral("حفظ"),
                QString::fromUtf8(b.caption) + u' ' + period + QStringLiteral(".pdf"),
                kPdfFilter + kCsvFilter, &type);
            if (p.isEmpty()) return;
            // An explicit extension decides. With neither .csv nor .pdf, the filter picked in the
            // dialog decides. Example: "x.csv" gives CSV, "x.pdf" gives PDF, and "x" with the CSV
            // filter gives CSV.
            const bool csv = p.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ||
                             (!p.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) &&
                              kCsvFilter.contains(type));
            (this->*(csv ? b.csv : b.pdf))(p);
        });
    }
}

namespace {

// A progress bar over a long document, which the clerk can cancel.
class Progress {
public:
    // A count of 0 makes the range 0 to 0, which Qt shows as a busy bar without percentage.
    Progress(QWidget* parent, const QString& what, std::int64_t count)
        : dialog_(what, QStringLiteral("إلغاء"), 0, int(count), parent), count_(int(count))
    {
        dialog_.setWindowModality(Qt::WindowModal);
        // The dialog appears only if the work lasts more than half a second.
        dialog_.setMinimumDuration(500);
    }
    // Setting the value to the maximum on destruction completes the bar, whether the work ended,
    // failed or was cancelled.
    ~Progress() { dialog_.setValue(count_); }
    // This moves the bar to done and returns false once the clerk has pressed cancel.
    bool operator()(std::int64_t done)
    {
        dialog_.setValue(int(done));
        return !dialog_.wasCanceled();
    }

private:
    QProgressDialog dialog_;
    int count_;
};

}  // namespace

bool RegisterWindow::writeJournalPdf(const QString& path)
{
    reloadRules();
    const YearMonth m = month();
    report::LedgerHeading heading;
    std::string e;
    // The heading is read first: it fails for a month that cannot be journaled, and it gives the
    // servant count the bar needs.
    if (!office::JournalHeading(*reg_, m, heading, e)) {
        fail(tr("The payroll journal was not written:"), e);
        return false;
    }
    Progress progress(this, QStringLiteral("كتابة كشف الرواتب..."), heading.servants);
    const report::LedgerFeed feed = [&](const auto& take, std::string& why) {
        return office::Journal(*reg_, m, take, why);
    };
    QString error;
    // The progress is passed by reference so the writer drives this one dialog.
    const bool written = report::WriteLedgerPdf(path, heading, feed, &error, std::ref(progress));
    // An empty error means the writer stopped without one, as when cancelled, so nothing is shown.
    if (!written && !error.isEmpty()) fail(tr("The file was not written:"), error.toStdString());
    return written;
}

bool RegisterWindow::writeCsvLines(const QString& path, const QString& refused,
                                   const QString& progressText, std::int64_t count,
                                   std::string header, const CsvFeed& feed)
{
    // Written as read, a piece at a time: a large office's CSV never sits whole in memory.
    constexpr std::size_t kPiece = 1 << 16;
    files::SafeFile file;
    std::string e, unwritten;
    if (!file.open(path.toStdString(), e)) {
        fail(tr("The file was not written:"), e);
        return false;
    }
    // The header opens the buffer, and each line the feed appends follows it.
    std::string text = std::move(header);
    Progress progress(this, progressText, count);
    std::int64_t done = 0;
    bool stopped = false;
    const bool read = feed(
        text,
        [&] {
            // The buffer is written out once it reaches 64 KiB; a failed write stops the feed, and
            // its reason is kept in unwritten.
            if (text.size() >= kPiece) {
                if (!file.write(text, unwritten)) return false;
                text.clear();
            }
            // The bar is updated only every 64 lines. Example: at 128 lines it is checked; a
            // cancel seen there stops the feed.
            stopped = ++done % 64 == 0 && !progress(done);
            return !stopped;
        },
        e);
    // A cancel returns quietly, with no message.
    if (stopped) return false;
    // Success needs the feed to finish, no earlier write to have failed, and the final piece to be
    // written and committed.
    if (read && unwritten.empty() && file.write(text, unwritten) && file.commit(unwritten))
        return true;
    // An empty unwritten means reading failed, reported with the caller's heading and the feed's
    // reason; otherwise the file write's reason is reported.
    if (unwritten.empty())
        fail(refused, e);
    else
        fail(tr("The file was not written:"), unwritten);
    return false;
}

bool RegisterWindow::writeJournalCsv(const QString& path)
{
    reloadRules();
    const YearMonth m = month();
    report::LedgerHeading heading;
    std::string e;
    if (!office::JournalHeading(*reg_, m, heading, e)) {
        fail(tr("The payroll journal was not written:"), e);
        return false;
    }
    return writeCsvLines(path, tr("The payroll journal was not written:"),
                         QStringLiteral("كتابة كشف الرواتب..."), heading.servants,
                         office::JournalCsvHeader(),
                         [&](std::string& text, const auto& added, std::string& why) {
                             return office::Journal(
                                 *reg_, m,
                                 [&](const report::LedgerLine& line) {
                                     office::AppendJournalCsv(text, line);
                                     return added();
                                 },
                                 why);
                         });
}

bool RegisterWindow::writeWithholdingsCsv(const QString& path)
{
    reloadRules();
    report::Withholdings w;
    std::string e;
    if (!office::MonthWithholdings(*reg_, month(), w, e)) {
        fail(tr("The withholdings were not written:"), e);
        return false;
    }
    // The withholdings are small totals, so they are written as one whole file.
    if (files::WriteWholeFile(path.toStdString(), office::WithholdingsCsv(w), e)) return true;
    fail(tr("The file was not written:"), e);
    return false;
}

bool RegisterWindow::writeYearCsv(const QString& path)
{
    reloadRules();
    const int year = yearView_->value();
    report::ClosedMonths closed;
    std::string e;
    // The closed months are read here only to refuse a year that cannot be read; the CSV itself
    // comes from ServantYears.
    if (!office::ClosedInYear(*reg_, year, closed, e)) {
        fail(tr("The year's statement was not written:"), e);
        return false;
    }
    return writeCsvLines(path, tr("The year's statement was not written:"),
                         QStringLiteral("كتابة الكشف السنوي..."), 0, office::YearCsvHeader(),
                         [&](std::string& text, const auto& added, std::string& why) {
                             return office::ServantYears(
                                 *reg_, year,
                                 [&](const report::ServantYear& s) {
                                     office::AppendYearCsv(text, s);
                                     return added();
                                 },
                                 why);
                         });
}

bool RegisterWindow::writeWithholdingsPdf(const QString& path)
{
    reloadRules();
    report::Withholdings w;
    std::string e;
    if (!office::MonthWithholdings(*reg_, month(), w, e)) {
        fail(tr("The withholdings were not written:"), e);
        return false;
    }
    QString error;
    // No progress is shown here; the whole document is written in one call.
    const bool written = report::WriteWithholdingsPdf(path, w, &error);
    if (!written) fail(tr("The file was not written:"), error.toStdString());
    return written;
}

bool RegisterWindow::writeYearPdf(const QString& path)
{
    reloadRules();
    const int year = yearView_->value();
    report::ClosedMonths closed;
    std::string e;
    if (!office::ClosedInYear(*reg_, year, closed, e)) {
        fail(tr("The year's statement was not written:"), e);
        return false;
    }
    // How many servants the year paid is known only once read: a busy bar.
    Progress progress(this, QStringLiteral("كتابة الكشف السنوي..."), 0);
    const report::YearFeed feed = [&](const auto& take, std::string& why) {
        return office::ServantYears(*reg_, year, take, why);
    };
    QString error;
    // The writer receives the closed months for the statement's layout and pulls the servants'
    // years through the feed.
    const bool written = report::WriteYearPdf(path, closed, feed, &error, std::ref(progress));
    if (!written && !error.isEmpty()) fail(tr("The file was not written:"), error.toStdString());
    return written;
}

// ------------------------------------------------------------------ the year

void RegisterWindow::buildYearPage(QTabWidget* tabs)
{
    auto* page = new QWidget(tabs);
    auto* v = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    yearView_ = new QSpinBox(page);
    // The range and starting value copy the run page's year box.
    yearView_->setRange(year_->minimum(), year_->maximum());
    yearView_->setValue(year_->value());
    yearView_->setAccessibleName(QStringLiteral("السنة"));
    top->addWidget(new QLabel(QStringLiteral("السنة"), page));
    top->addWidget(yearView_);
    top->addStretch(1);
    addLedgerButtons(page, top, true);
    v->addLayout(top);
    // The months not closed, or why the year shows nothing: on a line of its own, wrapped.
    yearState_ = new QLabel(page);
    yearState_->setObjectName(QStringLiteral("yearState"));
    yearState_->setWordWrap(true);
    v->addWidget(yearState_);
    yearModel_ = new YearModel(this);
    yearTable_ = new QTableView(page);
    yearTable_->setObjectName(QStringLiteral("yearTable"));
    yearTable_->setAccessibleName(QStringLiteral("أجور السنة"));
    yearTable_->setModel(yearModel_);
    Tabular(yearTable_);
    NameTakesTheRoom(yearTable_);
    v->addWidget(yearTable_);
    // The year follows the month page's; browsing years here leaves the
    // month page as it is (its large office is not summed again unseen).
    connect(year_, &QSpinBox::valueChanged, yearView_, &QSpinBox::setValue);
    connect(yearView_, &QSpinBox::valueChanged, this, [this] {
        // Only a visible table is rebuilt now; a hidden one is rebuilt when its tab is selected.
        if (yearTable_->isVisible()) refreshYear();
    });
    tabs->addTab(page, QStringLiteral("أجور السنة"));
}

void RegisterWindow::refreshYear()
{
    if (!reg_) return;
    reloadRules();
    const int year = yearView_->value();
    report::ClosedMonths closed;
    std::string e;
    if (!office::ClosedInYear(*reg_, year, closed, e) ||
        !yearModel_->reload(reader_.get(), year, closed, book_, e)) {
        yearModel_->clear();
        yearState_->setText(ArabicRefusal(U(e)));
        return;
    }
    // An empty note means every month of the year is closed.
    const std::string missing = report::MissingMonthsNote(year, closed);
    yearState_->setText(missing.empty() ? QStringLiteral("أشهر السنة كلها مغلقة") : U(missing));
    Fitted(yearTable_);
}

// ------------------------------------------------------------------ arrears

void RegisterWindow::buildArrearsPage(QTabWidget* tabs)
{
    auto* page = new QWidget(tabs);
    auto* v = new QVBoxLayout(page);
    arrearsModel_ = new ArrearsModel(this);
    arrears_ = new QTableView(page);
    arrears_->setObjectName(QStringLiteral("arrearsTable"));
    arrears_->setAccessibleName(QStringLiteral("المستحقات"));
    arrears_->setModel(arrearsModel_);
    Tabular(arrears_);
    NameTakesTheRoom(arrears_);
    v->addWidget(arrears_);
    auto* bottom = new QHBoxLayout;
    arrearsTotal_ = new QLabel(page);
    bottom->addWidget(arrearsTotal_, 1);
    auto* csv = new QPushButton(QStringLiteral("تصدير CSV"), page);
    bottom->addWidget(csv);
    connect(csv, &QPushButton::clicked, this, [this] {
        // The CSV recomputes the arrears, rather than exporting the table shown, so it follows the
        // latest rules.
        reloadRules();
        std::vector<office::ArrearsLine> lines;
        std::string e;
        if (!office::Arrears(*reg_, lines, e)) return fail(tr("Could not compute:"), e);
        saveCsvAs(office::ArrearsCsv(lines));
    });
    // The rules file read again and every difference computed again.
    auto* again = new QPushButton(QStringLiteral("إعادة الحساب"), page);
    bottom->addWidget(again);
    // Recomputing starts with reloadRules inside refreshArrears, which reads the rules file again.
    connect(again, &QPushButton::clicked, this, &RegisterWindow::refreshArrears);
    auto* pdf = new QPushButton(QStringLiteral("كشوف المخلفات PDF"), page);
    bottom->addWidget(pdf);
    connect(pdf, &QPushButton::clicked, this, [this] {
        const QString p = report::AskForFile(this, QFileDialog::AcceptSave, QStringLiteral("حفظ"),
                                             QString(), kPdfFilter);
        if (!p.isEmpty()) writeArrearsPdf(p);
    });
    v->addLayout(bottom);
    tabs->addTab(page, QStringLiteral("المستحقات"));
}

void RegisterWindow::refreshArrears()
{
    if (!reg_) return;
    reloadRules();
    std::vector<office::ArrearsLine> lines;
    std::string e;
    if (!office::Arrears(*reg_, lines, e)) {
        // A failure empties the table and shows the reason where the total stood.
        arrearsModel_->reset({});
        arrearsTotal_->setText(ArabicRefusal(U(e)));
        return;
    }
    // One servant's months, then their total.
    const Money office = arrearsModel_->reset(office::ArrearsStatements(lines));
    Fitted(arrears_);
    arrearsTotal_->setText(QStringLiteral("مجموع المستحقات للمؤسسة: ") + SlipAmount(office));
}

bool RegisterWindow::writeArrearsPdf(const QString& path)
{
    reloadRules();
    std::vector<office::ArrearsLine> lines;
    std::string e;
    if (!office::Arrears(*reg_, lines, e)) {
        fail(tr("Could not compute:"), e);
        return false;
    }
    const std::vector<report::ArrearsStatement> statements = office::ArrearsStatements(lines);
    QProgressDialog progress(QStringLiteral("كتابة كشوف المخلفات..."), QStringLiteral("إلغاء"), 0,
                             int(statements.size()), this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    QString error;
    // The writer reports how many statements are done; returning false after a cancel stops it.
    const bool written = report::WriteArrearsPdf(path, statements, &error, [&](std::size_t done) {
        progress.setValue(int(done));
        return !progress.wasCanceled();
    });
    progress.setValue(int(statements.size()));
    // An empty error means the writing was cancelled, so no warning is shown.
    if (!written && !error.isEmpty()) fail(tr("The file was not written:"), error.toStdString());
    return written;
}

}  // namespace tolvo::ui
