#include "register_window.h"

#include "arrears_pdf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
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
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <map>

#include "arrears_pdf.h"
#include "document_request.h"
#include "render.h"
#include "report.h"
#include "rules_in_force.h"
#include "safe_file.h"
#include "situation.h"

namespace tolvo::ui {

namespace {

QString U(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
QString Amount(Money m) { return QString::fromStdString(office::AmountText(m)); }
// A path or a month kept left to right inside the Arabic text.
QString Ltr(const QString& s) { return QChar(0x2066) + s + QChar(0x2069); }

const char* const kStaffHeader[] = {
    "الاسم",      "المستخدم",    "السلك",     "المنصب",   "الدرجة",    "الحالة العائلية", "الأولاد",
    "أكبر من 10", "سنوات سابقة", "التعاضدية", "ابن شهيد", "منصب عالي", "النقطة",          "المنحة"};
const char* const kRunHeader[] = {"الاسم",       "الأجر الخام", "الاقتطاعات", "المنح العائلية",
                                  "أيام الغياب", "خصم الغياب",  "الصافي"};
constexpr int kAbsenceDaysColumn = 4;
const char* const kArrearsHeader[] = {"الاسم", "الشهر", "المدفوع", "المستحق", "الفرق"};

constexpr int kRowsMeasured = 50;  // rows a column's width is taken from

template <std::size_t N>
QTableWidget* Table(const char* const (&header)[N], QWidget* parent)
{
    auto* t = new QTableWidget(0, int(N), parent);
    QStringList labels;
    for (const char* h : header) labels << QString::fromUtf8(h);
    t->setHorizontalHeaderLabels(labels);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    // Columns sized once a table is filled (Fitted), from its first rows: sized
    // to every cell on every change, 1,000 servants took seconds.
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    t->horizontalHeader()->setResizeContentsPrecision(kRowsMeasured);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// The columns to the width of their texts, once a table is filled; the last
// one keeps the rest of the width.
void Fitted(QTableWidget* t)
{
    for (int c = 0; c + 1 < t->columnCount(); ++c) t->resizeColumnToContents(c);
}

QTableWidgetItem* Cell(const QString& text, bool number = false)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (number) item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

// The rules the window pays with: the user's rules file whole when it reads,
// else the built-in rules (the main window reports a file it refuses).
RuleBook LoadBook()
{
    QFile f(UserRulesPath());
    RuleBook book;
    std::string error;
    if (f.open(QIODevice::ReadOnly) &&
        LoadRules(f.readAll().toStdString(), f.fileName().toStdString(), book, error))
        return book;
    return BuiltinRuleBook();
}

}  // namespace

QString RegisterWindow::DefaultPath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("register.tolvo"));
}

RegisterWindow::RegisterWindow(const QString& path, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("سجل الموظفين"));
    setLayoutDirection(Qt::RightToLeft);
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(1000, 600);
    book_ = LoadBook();
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    file_ = new QLabel(this);
    auto* other = new QPushButton(QStringLiteral("فتح سجل آخر"), this);
    connect(other, &QPushButton::clicked, this, [this] {
        const QString p = QFileDialog::getOpenFileName(this, QStringLiteral("فتح سجل"), QString(),
                                                       QStringLiteral("سجل (*.tolvo);;*"));
        if (!p.isEmpty()) openFile(p);
    });
    top->addWidget(file_, 1);
    top->addWidget(other);
    layout->addLayout(top);
    auto* tabs = new QTabWidget(this);
    buildStaffPage(tabs);
    buildRunPage(tabs);
    buildArrearsPage(tabs);
    connect(tabs, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1) refreshRun();
        if (page == 2) refreshArrears();
    });
    layout->addWidget(tabs);
    openFile(path);
}

RegisterWindow::~RegisterWindow() = default;

void RegisterWindow::fail(const QString& what, const std::string& why)
{
    QMessageBox::warning(this, windowTitle(), what + QStringLiteral("\n") + U(why));
}

bool RegisterWindow::openFile(const QString& path)
{
    std::string error;
    auto reg = office::Register::Open(path.toStdString(), error);
    if (!reg) {
        fail(QStringLiteral("تعذر فتح السجل:"), error);
        return false;
    }
    reg_ = std::move(reg);
    reg_->setRules(book_);
    file_->setText(QStringLiteral("الملف: ") + Ltr(QDir::toNativeSeparators(path)));
    refreshStaff();
    return true;
}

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
    staff_ = Table(kStaffHeader, page);
    staff_->setSortingEnabled(true);
    v->addWidget(staff_);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        for (int r = 0; r < staff_->rowCount(); ++r)
            staff_->setRowHidden(r,
                                 !staff_->item(r, 0)->text().contains(text, Qt::CaseInsensitive));
    });
    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* caption, auto handler) {
        auto* b = new QPushButton(QString::fromUtf8(caption), page);
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
    };
    auto selected = [this]() -> std::int64_t {
        const int r = staff_->currentRow();
        return r < 0 ? 0 : staff_->item(r, 0)->data(Qt::UserRole).toLongLong();
    };
    button("إضافة", [this] {
        office::Servant s;
        s.in.corps = 1;
        s.in.job = 0;
        std::string e;
        if (editServant(s) && !reg_->add(s, e)) fail(QStringLiteral("لم تتم الإضافة:"), e);
        refreshStaff();
    });
    button("تعديل", [this, selected] {
        std::vector<office::Servant> all;
        std::string e;
        if (!reg_->servants(all, e)) return fail(QStringLiteral("تعذرت القراءة:"), e);
        for (office::Servant& s : all)
            if (s.id == selected() && editServant(s) && !reg_->update(s, e))
                fail(QStringLiteral("لم يتم التعديل:"), e);
        refreshStaff();
    });
    button("حذف", [this, selected] {
        const std::int64_t id = selected();
        if (!id ||
            QMessageBox::question(this, windowTitle(), QStringLiteral("حذف الموظف من السجل؟")) !=
                QMessageBox::Yes)
            return;
        std::string e;
        if (!reg_->remove(id, e)) fail(QStringLiteral("لم يتم الحذف:"), e);
        refreshStaff();
    });
    button("فتح في النافذة الرئيسية", [this, selected] { openServant(selected()); });
    button("استيراد CSV", [this] {
        const QString p = QFileDialog::getOpenFileName(this, QStringLiteral("استيراد"), QString(),
                                                       QStringLiteral("CSV (*.csv);;*"));
        if (!p.isEmpty()) importCsv(p);
    });
    button("تصدير CSV", [this] {
        const QString p = QFileDialog::getSaveFileName(this, QStringLiteral("تصدير"), QString(),
                                                       QStringLiteral("CSV (*.csv)"));
        if (!p.isEmpty()) exportStaff(p);
    });
    buttons->addStretch(1);
    v->addLayout(buttons);
    tabs->addTab(page, QStringLiteral("الموظفون"));
}

bool RegisterWindow::openServant(std::int64_t id)
{
    std::vector<office::Servant> all;
    std::string e;
    if (!reg_->servants(all, e)) {
        fail(QStringLiteral("تعذرت القراءة:"), e);
        return false;
    }
    for (const office::Servant& s : all)
        if (s.id == id) {
            emit servantOpened(s);
            return true;
        }
    return false;
}

void RegisterWindow::refreshStaff()
{
    std::vector<office::Servant> all;
    std::string e;
    if (!reg_ || !reg_->servants(all, e)) return;
    staff_->setSortingEnabled(false);
    // New rows, not items replaced one by one: each replacement re-sizes the columns.
    staff_->setRowCount(0);
    staff_->setRowCount(int(all.size()));
    const RuleSet& rules = *book_.inForce(YearMonth::current());
    for (int r = 0; r < int(all.size()); ++r) {
        const office::Servant& s = all[std::size_t(r)];
        const CorpsRules* corps = rules.corpsRules(s.in.corps);
        auto* name = Cell(U(s.name));
        name->setData(Qt::UserRole, qlonglong(s.id));
        staff_->setItem(r, 0, name);
        const QString job = corps && s.in.job < int(corps->jobs.size())
                                ? U(corps->jobs[std::size_t(s.in.job)].title)
                                : QString::number(s.in.job);
        char mark[40] = {};
        if (s.mark) *WriteMarkText(mark, *s.mark) = '\0';
        const QString texts[] = {
            U(s.employer),
            QString::number(s.in.corps),
            job,
            QString::number(s.in.echelon),
            U(StatusText(s.in.status)),
            QString::number(s.in.children),
            QString::number(s.in.older),
            QStringLiteral("%1 / %2").arg(s.in.publicYears).arg(s.in.otherYears),
            U(kMutualItems[s.in.mutual ? 0 : 1]),
            s.in.martyr ? QStringLiteral("نعم") : QString(),
            s.higherPost >= 0 ? QString::number(s.higherPost) : QString(),
            QString::fromLatin1(mark),
            s.bonus ? QStringLiteral("نعم") : QStringLiteral("لا"),
        };
        for (int c = 0; c < int(std::size(texts)); ++c) staff_->setItem(r, c + 1, Cell(texts[c]));
    }
    staff_->setSortingEnabled(true);
    staff_->sortByColumn(0, Qt::AscendingOrder);
    Fitted(staff_);
    if (search_) emit search_->textChanged(search_->text());
}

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
    const RuleSet& rules = *book_.inForce(YearMonth::current());
    auto fillJobs = [&, job](int code) {
        job->clear();
        if (const CorpsRules* c = rules.corpsRules(code))
            for (const JobEntry& j : c->jobs) job->addItem(U(j.title));
    };
    fillJobs(s.in.corps);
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
    auto* higher = new QLineEdit(s.higherPost >= 0 ? QString::number(s.higherPost) : QString(), &d);
    char markText[40] = {};
    if (s.mark) *WriteMarkText(markText, *s.mark) = '\0';
    auto* mark = new QLineEdit(QString::fromLatin1(markText), &d);
    auto* bonus = new QCheckBox(&d);
    bonus->setChecked(s.bonus);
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
    office::Servant edited = s;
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
        if (!higher->text().trimmed().isEmpty() &&
            !ParseInteger(higher->text().toStdString(), points))
            return fail(QStringLiteral("نقاط المنصب العالي:"), higher->text().toStdString());
        edited.higherPost = points;
        edited.mark.reset();
        Decimal m;
        const std::string mt = mark->text().trimmed().toStdString();
        if (!mt.empty()) {
            if (!Decimal::parse(mt, '.', m) && !Decimal::parse(mt, ',', m))
                return fail(QStringLiteral("النقطة:"), mt);
            edited.mark = m;
        }
        if (!reg_->check(edited, e)) return fail(QStringLiteral("قيمة مرفوضة:"), e);
        d.accept();
    });
    if (d.exec() != QDialog::Accepted) return false;
    s = edited;
    return true;
}

bool RegisterWindow::importCsv(const QString& path)
{
    std::FILE* in = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!in) {
        fail(QStringLiteral("تعذر فتح الملف:"), path.toStdString());
        return false;
    }
    std::vector<office::RefusedLine> refused;
    std::string e;
    const bool ok = reg_->importCsv(in, refused, e);
    std::fclose(in);
    refreshStaff();
    if (ok) return true;
    if (!e.empty()) {
        fail(QStringLiteral("لم يتم الاستيراد:"), e);
        return false;
    }
    std::string lines;
    for (const auto& r : refused)
        lines += "line " + std::to_string(r.line) + ": column " + r.error.column + ": value '" +
                 calc::Escaped(r.error.value) + "': " + r.error.message + "\n";
    fail(QStringLiteral("لم يستورد أي موظف، الأسطر المرفوضة:"), lines);
    return false;
}

bool RegisterWindow::exportStaff(const QString& path)
{
    std::string csv, e;
    if (!reg_->exportCsv(csv, e)) {
        fail(QStringLiteral("لم يتم التصدير:"), e);
        return false;
    }
    return saveCsv(path, csv);
}

bool RegisterWindow::saveCsv(const QString& path, const std::string& text)
{
    std::string e;
    if (files::WriteWholeFile(path.toStdString(), text, e)) return true;
    fail(QStringLiteral("لم يتم التصدير:"), e);
    return false;
}

void RegisterWindow::saveCsvAs(const std::string& text)
{
    const QString p = QFileDialog::getSaveFileName(this, QStringLiteral("تصدير"), QString(),
                                                   QStringLiteral("CSV (*.csv)"));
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
    for (auto t : kDocumentItems) kind->addItem(U(t));
    top->addWidget(close);
    top->addWidget(reopen);
    top->addWidget(kind);
    top->addWidget(pdf);
    top->addWidget(print);
    top->addWidget(csv);
    connect(pdf, &QPushButton::clicked, this, [this, kind] {
        const QString p = QFileDialog::getSaveFileName(this, QStringLiteral("حفظ"), QString(),
                                                       QStringLiteral("PDF (*.pdf)"));
        if (!p.isEmpty()) writeRunPdf(p, DocumentFor(kind->currentText().toStdString()));
    });
    connect(print, &QPushButton::clicked, this, [this, kind] {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted)
            printRun(printer, DocumentFor(kind->currentText().toStdString()));
    });
    v->addLayout(top);
    run_ = Table(kRunHeader, page);
    v->addWidget(run_);
    runTotals_ = new QLabel(page);
    v->addWidget(runTotals_);
    connect(month_, &QSpinBox::valueChanged, this, &RegisterWindow::refreshRun);
    connect(year_, &QSpinBox::valueChanged, this, &RegisterWindow::refreshRun);
    connect(close, &QPushButton::clicked, this, &RegisterWindow::closeMonth);
    connect(reopen, &QPushButton::clicked, this, [this] { reopenMonth(false); });
    connect(csv, &QPushButton::clicked, this, [this] {
        office::MonthRun run;
        std::string e;
        if (!reg_->run(month(), run, e) || !run.complete())
            return fail(QStringLiteral("لم يتم الحساب:"), e);
        saveCsvAs(office::RunCsv(run));
    });
    connect(run_, &QTableWidget::cellChanged, this, &RegisterWindow::absenceEdited);
    tabs->addTab(page, QStringLiteral("أجور الشهر"));
}

void RegisterWindow::refreshRun()
{
    if (!reg_) return;
    office::MonthRun run;
    std::string e;
    filling_ = true;
    run_->setRowCount(0);
    if (!reg_->run(month(), run, e)) {
        runState_->setText(U(e));
        runTotals_->clear();
        filling_ = false;
        return;
    }
    runState_->setText(run.closed ? QStringLiteral("الشهر مغلق: الأجور المدفوعة")
                                  : QStringLiteral("الشهر مفتوح"));
    run_->setRowCount(int(run.lines.size()));
    for (int r = 0; r < int(run.lines.size()); ++r) {
        const office::RunLine& l = run.lines[std::size_t(r)];
        auto* name = Cell(U(l.name));
        name->setData(Qt::UserRole, qlonglong(l.servant));
        run_->setItem(r, 0, name);
        if (!l.error.empty()) {
            run_->setItem(r, 1, Cell(U(l.error)));
            run_->setSpan(r, 1, 1, int(std::size(kRunHeader)) - 1);
            continue;
        }
        const office::RunAmounts& a = l.amounts;
        const QString texts[] = {Amount(a.gross),   Amount(a.deductions),
                                 Amount(a.family),  QString::number(l.row.in.absence),
                                 Amount(a.absence), Amount(a.net)};
        for (int c = 0; c < 6; ++c) {
            auto* item = Cell(texts[c], true);
            if (c + 1 == kAbsenceDaysColumn && !run.closed)
                item->setFlags(item->flags() | Qt::ItemIsEditable);
            run_->setItem(r, c + 1, item);
        }
    }
    const office::RunAmounts& t = run.totals;
    runTotals_->setText(QStringLiteral("المجموع: الخام %1 - الاقتطاعات %2 - المنح العائلية %3 - "
                                       "الغياب %4 - الصافي %5")
                            .arg(Amount(t.gross), Amount(t.deductions), Amount(t.family),
                                 Amount(t.absence), Amount(t.net)));
    Fitted(run_);
    filling_ = false;
}

void RegisterWindow::absenceEdited(int row, int column)
{
    if (filling_ || column != kAbsenceDaysColumn) return;
    const std::int64_t id = run_->item(row, 0)->data(Qt::UserRole).toLongLong();
    int days = 0;
    std::string e;
    if (!ParseInteger(run_->item(row, column)->text().toStdString(), days))
        fail(QStringLiteral("أيام الغياب:"), run_->item(row, column)->text().toStdString());
    else if (!reg_->setAbsence(month(), id, days, e))
        fail(QStringLiteral("أيام الغياب:"), e);
    // Deferred: the table is rebuilt outside its own edit signal.
    QMetaObject::invokeMethod(this, &RegisterWindow::refreshRun, Qt::QueuedConnection);
}

bool RegisterWindow::closeMonth()
{
    std::string e;
    const bool ok = reg_->close(month(), e);
    if (!ok) fail(QStringLiteral("لم يغلق الشهر:"), e);
    refreshRun();
    return ok;
}

bool RegisterWindow::reopenMonth(bool confirmed)
{
    if (!confirmed &&
        QMessageBox::question(this, windowTitle(),
                              QStringLiteral("إعادة فتح الشهر تمحو ما سجل مدفوعا له. متابعة؟")) !=
            QMessageBox::Yes)
        return false;
    std::string e;
    const bool ok = reg_->reopen(month(), e);
    if (!ok) fail(QStringLiteral("لم يفتح الشهر:"), e);
    refreshRun();
    return ok;
}

bool RegisterWindow::runPages(DocumentKind kind,
                              const std::function<bool(const report::PreparedPage&)>& take,
                              QStringList* rules)
{
    office::MonthRun run;
    std::string e;
    if (!reg_->run(month(), run, e) || !run.complete()) {
        for (const auto& l : run.lines)
            if (!l.error.empty()) e = l.name + ": " + l.error;
        fail(QStringLiteral("لم يتم الحساب:"), e);
        return false;
    }
    report::Report doc(kind == DocumentKind::AnnualStatement ? report::Document::AnnualStatement
                                                             : report::Document::MonthlySlip);
    const NumberSettings point{".", ","};
    doc.setNumberSettings(point);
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
        request.situation = Situation(*l.row.rules);
        request.situation.in = l.row.in;
        if (l.row.hasMark) request.situation.setMark(l.row.mark);
        request.kind = kind;
        request.name = l.name;
        request.employer = l.employer;
        request.bonus = l.row.bonus;
        request.month = monthName.toStdString();
        request.year = std::to_string(run.month.year);
        if (run.closed) request.paid = &l.state;
        if (auto refused = report::IssueDocument(doc, request, point)) {
            fail(QStringLiteral("لم يصدر الكشف:"), l.name + ": " + refused->message);
            return false;
        }
        const report::PreparedReport pages =
            doc.prepare({monthName, QString::number(run.month.year)});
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
    report::Report doc(kind == DocumentKind::AnnualStatement ? report::Document::AnnualStatement
                                                             : report::Document::MonthlySlip);
    report::PdfBatchWriter writer;
    report::PdfProperties properties;
    properties.title = doc.reportTemplate().title;
    properties.subject = properties.title;
    properties.language = doc.reportTemplate().language;
    writer.setProperties(properties);
    QString error;
    if (!writer.open(path, &error)) {
        fail(QStringLiteral("لم يكتب الملف:"), error.toStdString());
        return false;
    }
    QStringList rules;
    const bool whole = runPages(
        kind,
        [&](const report::PreparedPage& page) {
            if (writer.addPage(page, &error)) return true;
            fail(QStringLiteral("لم يكتب الملف:"), error.toStdString());
            return false;
        },
        &rules);
    if (!whole) {
        writer.abort();
        return false;
    }
    // The set of rules the month was computed (or paid) with, as a slip names it.
    properties.keywords = rules.join(QStringLiteral(", "));
    writer.setProperties(properties);
    if (!writer.finish(&error)) {
        fail(QStringLiteral("لم يكتب الملف:"), error.toStdString());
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
    all.title = U(report::kMonthNames[std::size_t(month().month - 1)]) + u' ' +
                QString::number(month().year);
    QString error;
    if (report::PrintReport(printer, all, &error)) return true;
    fail(QStringLiteral("لم تتم الطباعة:"), error.toStdString());
    return false;
}

// ------------------------------------------------------------------ arrears

void RegisterWindow::buildArrearsPage(QTabWidget* tabs)
{
    auto* page = new QWidget(tabs);
    auto* v = new QVBoxLayout(page);
    arrears_ = Table(kArrearsHeader, page);
    v->addWidget(arrears_);
    auto* bottom = new QHBoxLayout;
    arrearsTotal_ = new QLabel(page);
    bottom->addWidget(arrearsTotal_, 1);
    auto* csv = new QPushButton(QStringLiteral("تصدير CSV"), page);
    bottom->addWidget(csv);
    connect(csv, &QPushButton::clicked, this, [this] {
        std::vector<office::ArrearsLine> lines;
        std::string e;
        if (!reg_->arrears(lines, e)) return fail(QStringLiteral("تعذر الحساب:"), e);
        saveCsvAs(office::ArrearsCsv(lines));
    });
    auto* pdf = new QPushButton(QStringLiteral("كشوف المخلفات PDF"), page);
    bottom->addWidget(pdf);
    connect(pdf, &QPushButton::clicked, this, [this] {
        const QString p = QFileDialog::getSaveFileName(this, QStringLiteral("حفظ"), QString(),
                                                       QStringLiteral("PDF (*.pdf)"));
        if (!p.isEmpty()) writeArrearsPdf(p);
    });
    v->addLayout(bottom);
    tabs->addTab(page, QStringLiteral("المستحقات"));
}

void RegisterWindow::refreshArrears()
{
    if (!reg_) return;
    std::vector<office::ArrearsLine> lines;
    std::string e;
    arrears_->setRowCount(0);
    if (!reg_->arrears(lines, e)) {
        arrearsTotal_->setText(U(e));
        return;
    }
    Money office;
    auto addRow = [this](const QString(&texts)[5], bool bold) {
        const int r = arrears_->rowCount();
        arrears_->insertRow(r);
        for (int c = 0; c < 5; ++c) {
            auto* item = Cell(texts[c], c >= 2);
            QFont f = item->font();
            f.setBold(bold);
            item->setFont(f);
            arrears_->setItem(r, c, item);
        }
    };
    // One servant's months, then their total.
    for (const report::ArrearsStatement& s : office::ArrearsStatements(lines)) {
        Money paid, owed;
        for (const report::ArrearsMonth& m : s.months) {
            addRow({U(s.name), Ltr(QString::fromStdString(m.month.text())), Amount(m.paid),
                    Amount(m.owed), Amount(m.owed - m.paid)},
                   false);
            paid = paid + m.paid;
            owed = owed + m.owed;
        }
        addRow({QStringLiteral("مجموع ") + U(s.name), QString(), Amount(paid), Amount(owed),
                Amount(owed - paid)},
               true);
        office = office + (owed - paid);
    }
    Fitted(arrears_);
    arrearsTotal_->setText(QStringLiteral("مجموع المستحقات للمؤسسة: ") + Amount(office));
}

bool RegisterWindow::writeArrearsPdf(const QString& path)
{
    std::vector<office::ArrearsLine> lines;
    std::string e;
    if (!reg_->arrears(lines, e)) {
        fail(QStringLiteral("تعذر الحساب:"), e);
        return false;
    }
    const std::vector<report::ArrearsStatement> statements = office::ArrearsStatements(lines);
    QProgressDialog progress(QStringLiteral("كتابة كشوف المخلفات..."), QStringLiteral("إلغاء"), 0,
                             int(statements.size()), this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    QString error;
    const bool written = report::WriteArrearsPdf(path, statements, &error, [&](std::size_t done) {
        progress.setValue(int(done));
        return !progress.wasCanceled();
    });
    progress.setValue(int(statements.size()));
    if (!written && !error.isEmpty()) fail(QStringLiteral("لم يكتب الملف:"), error.toStdString());
    return written;
}

}  // namespace tolvo::ui
