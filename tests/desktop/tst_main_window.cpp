// User journeys through the real main window: menus, job lists, situation
// inputs, the result labels, the covers and the window chrome.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include "controls/controls.h"
#include "conversion.h"
#include "explain.h"
#include "explanation_tip.h"
#include "format.h"
#include "hotspot.h"
#include "main_window.h"
#include "office/register_window.h"
#include "pay.h"
#include "pay_slip_dialog.h"
#include "rules_in_force.h"
#include "splash_frame.h"
#include "startup.h"

using tolvo::ui::PickList;
using tolvo::ui::SpinBox;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

const char* const kSingle = "(عازب (ة";
const char* const kMarried = "(متزوج(ة";
const char* const kWidowed = "(أرمل(ة";
const char* const kIdle = "(بطال (ة";
const char* const kWorking = "(عامل (ة";

// The three windows of one run, with the program's end and its error boxes watched.
struct Session {
    tolvo::app::Windows w;
    int terminated = 0;
    Session()
    {
        w = tolvo::app::CreateWindows(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        w.mainWindow->Terminate = [this] { ++terminated; };
    }
    ~Session() { tolvo::app::DestroyWindows(w); }
    MainWindow& f() { return *w.mainWindow; }
};

// The menu entries of a corps, in the order the menus raise them.
void ChooseSpecial(MainWindow& f, QAction* item)
{
    emit f.specialMenu->aboutToShow();
    item->trigger();
    emit f.specialMenu->aboutToHide();
}

// The window shown with a teacher's job computed: its mark box, to type into.
QLineEdit* TeacherMarkBox(MainWindow& f, int job)
{
    f.show();
    if (!QTest::qWaitForWindowActive(&f)) return nullptr;
    ChooseSpecial(f, f.teachingEntry);
    f.teachingJobList->setItemIndex(job);
    return f.markBox->findChild<QLineEdit*>();
}

void ChooseCommon(MainWindow& f, QMenu* submenu, QAction* item)
{
    emit f.commonMenu->aboutToShow();
    if (submenu) emit submenu->aboutToShow();
    item->trigger();
    emit f.commonMenu->aboutToHide();
    QCoreApplication::processEvents();
}

std::vector<double> Figures(const tolvo::PayRecord& s)
{
    return {s.BaseSalary.toDouble(),
            s.MartyrChildSupplement.toDouble(),
            s.BaseSupplements.toDouble(),
            s.EchelonAmount.toDouble(),
            s.PedagogicalExperienceAllowance.toDouble(),
            s.DocumentationAllowance.toDouble(),
            s.FlatCompensatoryAllowance.toDouble(),
            s.QualificationAllowance.toDouble(),
            s.PriorExperienceAllowance.toDouble(),
            s.HigherPostBonus.toDouble(),
            s.GuaranteedWageDifference.toDouble(),
            s.GrossSalary.toDouble(),
            s.SingleSalaryAllowance.toDouble(),
            s.ChildrenAllowance.toDouble(),
            s.SocialSecurity.toDouble(),
            s.IncomeTax.toDouble(),
            s.MutualContribution.toDouble(),
            s.AbsenceDeduction.toDouble(),
            s.NetBeforeFamily.toDouble(),
            s.SupportAllowance.toDouble(),
            s.TaxableIncome.toDouble(),
            s.TaxBeforeAbatement.toDouble(),
            s.TaxAbatement.toDouble(),
            s.PerformanceRate.toDouble(),
            double(s.Category),
            double(s.Echelon),
            double(s.PerformanceCeiling)};
}

QString Amount(const tolvo::Exact& v)
{
    return U("ج.د ") +
           QString::fromStdString(tolvo::FormatMainAmount(v, tolvo::ui::UserNumberSettings()));
}

QString Sep() { return QString::fromStdString(tolvo::ui::UserNumberSettings().decimalSeparator); }

bool Shown(QWidget* w) { return !w->isHidden(); }

// A control as a screen reader names it: the caption beside it.
template <class T = QWidget>
T* Named(QWidget& window, const QString& caption)
{
    for (T* w : window.findChildren<T*>())
        if (w->accessibleName() == caption) return w;
    return nullptr;
}

// A click on the painted "تفصيل": whether the pay-slip dialog came up (it is sent away at once).
bool DetailsOpenTheDialog(tolvo::app::Windows& w)
{
    MainWindow& f = *w.mainWindow;
    f.show();
    if (!QTest::qWaitForWindowExposed(&f)) return false;
    bool shown = false;
    QTimer::singleShot(50, [&] {
        shown = w.paySlipDialog->isVisible();
        w.paySlipDialog->reject();
    });
    QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {},
                      f.Client->mapTo(&f, f.detailsSpot->geometry().center()));
    QTest::qWait(100);
    return shown;
}

// Types into a box key by key, as the keyboard does (any character, not only Latin-1).
void Type(QWidget* box, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

// The built-in rules in the file format with one text replaced.
std::string BuiltinRulesWith(const std::string& from, const std::string& to)
{
    std::string text = tolvo::PrintRules(tolvo::BuiltinRuleBook());
    const auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

void WriteUserRules(const std::string& text)
{
    const QString path = tolvo::ui::UserRulesPath();
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), static_cast<qint64>(text.size()));
}

// A teacher of the fourth job, echelon 5, with 100 higher-post points, through the window.
tolvo::PayInputs TeacherWithHigherPost(MainWindow& f)
{
    ChooseSpecial(f, f.teachingEntry);
    f.teachingJobList->setItemIndex(3);
    f.echelonBox->setValue(5);
    f.higherPostBox->setText(QStringLiteral("100"));
    tolvo::PayInputs in;
    in.corps = 1;
    in.job = 3;
    in.echelon = 5;
    in.higherPostPoints = 100;
    return in;
}

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

    QStringList errors;
    QTemporaryDir config;  // the user's configuration folder of every session here

private slots:
    void initTestCase()
    {
        QVERIFY(config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(config.filePath("data")));
        QCoreApplication::setApplicationName(QStringLiteral("Tolvo"));
        // The offscreen platform has no window opacity or shapes; Qt says so at every call.
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler([](QtMsgType t, const QMessageLogContext& c,
                                             const QString& m) {
            if (t == QtWarningMsg && m.startsWith(QStringLiteral("This plugin does not support")))
                return;
            previous(t, c, m);
        });
    }

    void init()
    {
        errors.clear();
        tolvo::ui::SetErrorSink([this](QWidget*, const QString& m) { errors << m; });
    }
    void cleanup()
    {
        tolvo::ui::SetErrorSink({});
        QFile::remove(tolvo::ui::UserRulesPath());
    }

    // A rules file in the configuration folder is the set the window and its documents use.
    void rulesFileInForce()
    {
        const std::string text = BuiltinRulesWith("\"point_value\": 45", "\"point_value\": 50");
        WriteUserRules(text);
        tolvo::RuleBook book;
        std::string why;
        QVERIFY2(tolvo::LoadRules(text, "rules.json", book, why), why.c_str());
        const tolvo::RuleSet* set = book.inForce(tolvo::YearMonth::current());
        QVERIFY(set);

        Session s;
        MainWindow& f = s.f();
        QVERIFY(errors.isEmpty());
        QVERIFY(!f.RulesEntry->isEnabled());
        QVERIFY(f.RulesEntry->text().contains(QStringLiteral("rules.json")));
        // The month and the file name read left to right inside the Arabic line.
        QVERIFY(f.RulesEntry->text().contains(QChar(0x2066) + QStringLiteral("1990-01") +
                                              QChar(0x2069)));
        QVERIFY(f.RulesEntry->text().contains(QChar(0x2066) + QStringLiteral("rules.json") +
                                              QChar(0x2069)));
        const tolvo::PayInputs in = TeacherWithHigherPost(f);
        tolvo::PayRecord expected, builtin;
        QCOMPARE(tolvo::ComputePay(in, expected, *set).outcome, tolvo::RunOutcome::Computed);
        QCOMPARE(tolvo::ComputePay(in, builtin).outcome, tolvo::RunOutcome::Computed);
        QVERIFY(expected.NetPay > builtin.NetPay);
        QCOMPARE(f.PayState.HigherPostBonus.toDouble(), 5000.0);
        QCOMPARE(f.netPayLabel->text(), Amount(tolvo::Exact::of(tolvo::NetPayExact(expected))));
        QCOMPARE(f.Situation().rules().pointValue, 50);
    }

    void refusedRulesFile_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("said");
        QTest::newRow("wrong type") << "\"point_value\": 45"
                                    << "\"point_value\": \"50\""
                                    << "point_value";
        QTest::newRow("negative rate") << "\"social_security_percent\": 9"
                                       << "\"social_security_percent\": -9"
                                       << "-9";
        QTest::newRow("none in force") << "\"from\": \"1990-01\""
                                       << "\"from\": \"2999-01\""
                                       << "no set of rules in force";
        // Rules that would leave a servant less than nothing, and a typo in the grid.
        QTest::newRow("deductions above the pay") << "\"mutual_percent\": 1"
                                                  << "\"mutual_percent\": 100"
                                                  << "more than 100 % of the pay";
        QTest::newRow("grid stops rising") << "[453, 23, 45, 68, 91,"
                                           << "[453, 23, 45, 68, 910,"
                                           << "index_points[9][5]";
    }

    // A refused file: one message naming it, and the built-in figures.
    void refusedRulesFile()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, said);
        WriteUserRules(BuiltinRulesWith(from.toStdString(), to.toStdString()));
        Session s;
        MainWindow& f = s.f();
        // Not before the window: over it, once it is up.
        QVERIFY(errors.isEmpty());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTRY_COMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(QStringLiteral("built-in rules are in use")),
                 qPrintable(errors[0]));
        // The reader's words isolated left to right, the path and the place in them.
        const qsizetype open = errors[0].indexOf(QChar(0x2066));
        QVERIFY2(open > 0 && errors[0].endsWith(QChar(0x2069)), qPrintable(errors[0]));
        const QString technical = errors[0].mid(open);
        QVERIFY2(technical.contains(tolvo::ui::UserRulesPath()), qPrintable(errors[0]));
        QVERIFY2(technical.contains(said), qPrintable(errors[0]));
        QVERIFY(!f.RulesEntry->text().contains(QStringLiteral("rules.json")));
        const tolvo::PayInputs in = TeacherWithHigherPost(f);
        tolvo::PayRecord builtin;
        QCOMPARE(tolvo::ComputePay(in, builtin).outcome, tolvo::RunOutcome::Computed);
        QCOMPARE(f.netPayLabel->text(), Amount(tolvo::Exact::of(tolvo::NetPayExact(builtin))));
        QCOMPARE(errors.size(), 1);
    }

    // No rules file at all: a link to an endless device or a folder in its place is
    // refused at once by what it is, and the window opens with the built-in rules.
    void unreadableRulesFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("said");
        QTest::newRow("device") << "/dev/zero"
                                << "not a regular file";
        QTest::newRow("folder") << QString() << "is a folder";
    }
    void unreadableRulesFile()
    {
        QFETCH(QString, target);
        QFETCH(QString, said);
        const QString path = tolvo::ui::UserRulesPath();
        QDir().mkpath(QFileInfo(path).path());
        if (target.isEmpty())
            QVERIFY(QDir().mkpath(path));
        else
            QVERIFY(QFile::link(target, path));
        Session s;
        QDir(path).removeRecursively();
        QFile::remove(path);
        // Told over the window, once it is up.
        s.f().show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.f()));
        QTRY_COMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(said), qPrintable(errors[0]));
        QVERIFY(!s.f().RulesEntry->text().contains(QStringLiteral("rules.json")));
    }

    // A month away with the mutual: the month pays 0.00, shown without a message,
    // and the details can be opened (the slip's rows add up to it).
    void aMonthAwayPaysNothingRatherThanLessThanNothing()
    {
        Session s;
        MainWindow& f = s.f();
        TeacherWithHigherPost(f);
        f.mutualList->setText(U("نعم"));
        f.absenceBox->setValue(30);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QCOMPARE(f.PayState.NetPay, tolvo::Money{});
        QCOMPARE(f.PayState.AbsenceDeduction, f.PayState.NetBeforeFamily +
                                                  f.PayState.SingleSalaryAllowance +
                                                  f.PayState.ChildrenAllowance);
        QCOMPARE(f.netPayLabel->text(), Amount(tolvo::Exact::of(tolvo::Money{})));
        QVERIFY(!Shown(f.detailsCover));
    }

    // Hovering a result label explains its own figure: the figures that lead to
    // it, right to left, with the calculator's operands, inside the window.
    void resultLabelsExplainTheFigures()
    {
        Session s;
        MainWindow& f = s.f();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        auto hover = [&](QWidget* label) {
            f.Tip->hide();
            QHelpEvent help(QEvent::ToolTip, label->rect().center(),
                            label->mapToGlobal(label->rect().center()));
            QApplication::sendEvent(label, &help);
            return f.Tip->isVisible() ? f.Tip->rowTexts() : QStringList();
        };
        QVERIFY(hover(f.netPayLabel).isEmpty());

        tolvo::PayInputs in = TeacherWithHigherPost(f);
        f.markBox->setText(QStringLiteral("20"));
        tolvo::PayRecord st;
        in.markTyped = true;
        in.mark = tolvo::Decimal{20, 0};
        QCOMPARE(tolvo::ComputePay(in, st).outcome, tolvo::RunOutcome::Computed);
        // Rows of three: caption, value, formula; the names of the figures shown.
        auto names = [](const QStringList& rows) {
            QStringList out;
            for (qsizetype i = 2; i < rows.size(); i += 3) out << rows[i].section(' ', 0, 0);
            return out;
        };
        const QStringList net = hover(f.netPayLabel);
        QVERIFY(!net.isEmpty() && net.size() % 3 == 0);
        QCOMPARE(names(net).last(), QStringLiteral("NetPay"));
        for (const char* leads : {"NetBeforeFamily", "GrossSalary", "IncomeTax", "HigherPostBonus"})
            QVERIFY2(names(net).contains(leads), leads);
        QVERIFY(!names(net).contains(QStringLiteral("PerformanceBonusEstimate")));
        QVERIFY(!names(net).contains(QStringLiteral("PerformanceRate")));
        // The net's value as the label shows it, exactly.
        tolvo::Exact shown;
        const QString value = net[net.size() - 2];
        QVERIFY(tolvo::ParseNumber(value.mid(1, value.size() - 2).toStdString(), {}, shown));
        QVERIFY((shown - tolvo::Exact::of(tolvo::NetPayExact(st))).num == 0);
        // The higher post as the calculator explains it: points and point value.
        const qsizetype higher = names(net).indexOf(QStringLiteral("HigherPostBonus"));
        QVERIFY2(
            net[higher * 3 + 2].contains(QStringLiteral("HigherPostPoints 100 x point_value 45")),
            qPrintable(net[higher * 3 + 2]));
        QCOMPARE(net[higher * 3], U(tolvo::InfoOf(tolvo::Figure::HigherPostBonus).caption.data()));

        // The estimate's own chain: the mark and the grid's figures, not the taxes.
        const QStringList estimate = hover(f.estimateLabel);
        QCOMPARE(names(estimate).last(), QStringLiteral("PerformanceBonusEstimate"));
        for (const char* leads :
             {"PerformanceRate", "BaseSalary", "EchelonAmount", "PerformanceCeiling"})
            QVERIFY2(names(estimate).contains(leads), leads);
        for (const char* apart : {"IncomeTax", "NetPay", "SocialSecurity"})
            QVERIFY2(!names(estimate).contains(apart), apart);

        // Right to left: the caption rightmost, then the value, then the formula;
        // the whole tip inside the window's area.
        hover(f.netPayLabel);
        const QList<QLabel*> cells = f.Tip->findChildren<QLabel*>();
        QVERIFY(cells.size() >= 3);
        auto x = [](QLabel* l) { return l->mapToGlobal(QPoint(0, 0)).x(); };
        QVERIFY(x(cells[0]) > x(cells[1]) && x(cells[1]) > x(cells[2]));
        QCOMPARE(cells[2]->layoutDirection(), Qt::LeftToRight);
        const QRect window(f.mapToGlobal(QPoint(0, 0)), f.size());
        QVERIFY2(window.contains(f.Tip->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 in %5,%6 %7x%8 min %9x%10")
                                .arg(f.Tip->x())
                                .arg(f.Tip->y())
                                .arg(f.Tip->width())
                                .arg(f.Tip->height())
                                .arg(window.x())
                                .arg(window.y())
                                .arg(window.width())
                                .arg(window.height())
                                .arg(f.Tip->minimumWidth())
                                .arg(f.Tip->minimumHeight())));
    }

    void startState()
    {
        Session s;
        MainWindow& f = s.f();
        QCOMPARE(f.CorpsCode(), 0);
        QCOMPARE(f.windowTitle(), QStringLiteral("Tolvo"));
        QCOMPARE(f.layoutDirection(), Qt::RightToLeft);
        QVERIFY(f.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(f.Client->size(), QSize(682, 456));
        QCOMPARE(f.size(), QSize(682, 456 + f.MenuBarHeight()));
        QCOMPARE(f.Client->mapTo(&f, QPoint(0, 0)), QPoint(0, f.MenuBarHeight()));
        // Rounded corners: the very corner is outside the window's shape, the edge middle inside.
        QVERIFY(!f.mask().contains(QPoint(0, 0)));
        QVERIFY(!f.mask().contains(QPoint(f.width() - 1, f.height() - 1)));
        QVERIFY(f.mask().contains(QPoint(f.width() / 2, 0)));
        QVERIFY(f.mask().contains(QPoint(0, f.height() / 2)));

        for (QWidget* w : std::initializer_list<QWidget*>{
                 f.background, f.detailsCover, f.higherPostCover, f.familyCover,
                 f.singleSalaryCover, f.inputPanelCover, f.martyrBox, f.creditsTicker})
            QVERIFY2(Shown(w), qPrintable(w->objectName()));
        for (QWidget* w : std::initializer_list<QWidget*>{
                 f.categoryLabel, f.yearsCaption, f.markBox, f.higherPostBox, f.childrenBox,
                 f.echelonBox, f.absenceBox, f.publicYearsBox, f.olderChildrenBox, f.otherYearsBox,
                 f.commonJobList, f.familyStatusList, f.spouseWorkList, f.mutualList,
                 f.teachingJobList, f.supportJobList, f.inspectionJobList, f.guidanceJobList,
                 f.stewardshipJobList})
            QVERIFY2(!Shown(w), qPrintable(w->objectName()));
        QVERIFY(f.corpsHeading->text().isEmpty());
        QVERIFY(f.ceilingLabel->text().isEmpty());
        QVERIFY(f.netPayLabel->text().isEmpty());
        QVERIFY(f.estimateLabel->text().isEmpty());
        QCOMPARE(f.familyStatusList->text(), U(kSingle));
        QCOMPARE(f.spouseWorkList->text(), U(kIdle));
        QCOMPARE(f.mutualList->text(), U("لا"));
        QVERIFY(f.creditsTicker->isRunning() && f.rightBanner->isRunning() &&
                f.leftBanner->isRunning());
        QCOMPARE(f.rightBanner->lines(),
                 QStringList(
                     {U("لا اله الا الله") + QString(61, ' ') + U("محمد رسول الله"), QString()}));
        QCOMPARE(f.leftBanner->lines(),
                 QStringList({U("محمد رسول الله") + QString(64, ' ') + U("لا اله الا الله"),
                              QStringLiteral(" ")}));
        QCOMPARE(f.creditsTicker->lines().size(), 8);
        QCOMPARE(f.creditsTicker->lines().first(), QStringLiteral("Tolvo"));
        // The dialog is created hidden, the splash shows itself.
        QVERIFY(!s.w.paySlipDialog->isVisible());
        QVERIFY(s.w.splashFrame->isVisible());
    }

    // The bar's entries, highlighted when open, lie wholly inside the rounded shape;
    // the ceiling fits its place whole.
    void chromeReadsWhole()
    {
        Session s;
        MainWindow& f = s.f();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        for (QAction* a : f.mainMenu->actions()) {
            const QRect r =
                f.mainMenu->actionGeometry(a).translated(f.mainMenu->mapTo(&f, QPoint()));
            for (QPoint corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
                QVERIFY2(f.mask().contains(corner), qPrintable(a->objectName()));
        }
        for (QMenu* menu : {f.specialMenu, f.commonMenu}) {
            emit menu->aboutToShow();
            QVERIFY(f.ceilingLabel->sizeHint().width() <= f.ceilingLabel->width());
        }
    }

    void menuTree()
    {
        struct Entry {
            const char* name;
            const char* parent;
            int before;
            const char* words;
            int after;
        };
        const Entry entries[] = {
            {"N12", "", 12, "مــلــف", 8},
            {"N18", "N12", 0, "خـــروج", 0},
            {"N1", "", 15, "الأسلاك الخاصة", 13},
            {"N2", "N1", 50, "التعليم", 0},
            {"N3", "N1", 27, "التأطير و الدعم التقني", 0},
            {"N4", "N1", 48, "التفتيش", 0},
            {"N5", "N1", 8, "التوجيه و التقييم و الإدماج المهنيين", 0},
            {"N6", "N1", 45, "المقتصدية", 0},
            {"N7", "", 15, "الأسلاك المشتركة", 9},
            {"N8", "N7", 33, "الإدارية", 0},
            {"N9", "N7", 33, "التقنية", 0},
            {"N11", "N7", 33, "المهنية", 0},
            {"N13", "N11", 0, "العمال المهنيين", 0},
            {"N14", "N11", 0, "سائقو السيارات و الحجاب", 0},
            {"N10", "N7", 27, "المتعاقدين", 0},
            {"N15", "N10", 37, "العمال المهنيين", 0},
            {"N16", "N10", 0, "أعوان الخدمة، سائقو السيارات و الحراس", 0},
            {"N17", "N10", 42, "أعوان الوقاية", 0},
        };
        Session s;
        MainWindow& f = s.f();
        // The entries of each drop-down and of the bar, in order.
        QHash<QString, QStringList> children;
        auto listOf = [](const QList<QAction*>& actions) {
            QStringList names;
            for (QAction* a : actions) names << a->objectName();
            return names;
        };
        children[QString()] = listOf(f.mainMenu->actions());
        for (QMenu* m :
             {f.fileMenu, f.specialMenu, f.commonMenu, f.contractMenu, f.professionalMenu})
            children[m->objectName()] = listOf(m->actions());
        QHash<QString, QStringList> expected;
        for (const Entry& e : entries) {
            QAction* a = f.findChild<QAction*>(QString::fromLatin1(e.name));
            if (QMenu* m = f.findChild<QMenu*>(QString::fromLatin1(e.name))) a = m->menuAction();
            QVERIFY2(a, e.name);
            // The bar's captions keep their blanks; a drop-down's entries go without
            // them, so that they line up on the right.
            const QString caption =
                *e.parent ? U(e.words)
                          : QString(e.before, ' ') + U(e.words) + QString(e.after, ' ');
            QCOMPARE(a->text(), caption);
            QVERIFY(!a->text().contains('&'));
            expected[QString::fromLatin1(e.parent)] << QString::fromLatin1(e.name);
        }
        // Then the office's register, and last, disabled, the set of rules in force.
        expected[QStringLiteral("N12")] << QStringLiteral("RegisterEntry")
                                        << QStringLiteral("RulesEntry");
        QCOMPARE(f.RegisterEntry->text(), U("سجل الموظفين"));
        QVERIFY(!f.RulesEntry->isEnabled());
        QCOMPARE(children, expected);
    }

    // The details spot is covered until a job is computed; the inputs lie above all covers.
    void stackingAndDetails()
    {
        Session s;
        MainWindow& f = s.f();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QPoint details = f.detailsSpot->geometry().center();
        QCOMPARE(f.Client->childAt(details), f.detailsCover);
        QCOMPARE(f.Client->childAt(f.exitSpot->geometry().center()), f.exitSpot);
        // Bottom to top; the inputs, the check box and the job lists above them all.
        const QStringList order = {
            "Image1",           "Label1",          "LMDScrollText1", "Shape1", "Shape2",
            "LMDGraphicLabel1", "LMDScrollText2",  "LMDScrollText3", "Image2", "Image4",
            "Label2",           "Label3",          "Image5",         "Image6", "Image7",
            "Image8",           "LMDGraphicLabel2"};
        QStringList stacked;
        int firstInput = -1;
        const QObjectList children = f.Client->children();
        for (int i = 0; i < children.size(); ++i) {
            const QString name = children[i]->objectName();
            if (order.contains(name)) stacked << name;
            if (firstInput < 0 && name.startsWith(QLatin1String("El"))) firstInput = i;
            if (firstInput >= 0) QVERIFY2(!order.contains(name), qPrintable(name));
        }
        QCOMPARE(stacked, order);

        QVERIFY(!DetailsOpenTheDialog(s.w));

        ChooseSpecial(f, f.teachingEntry);
        f.teachingJobList->setItemIndex(0);
        QCOMPARE(f.Client->childAt(details), static_cast<QWidget*>(f.detailsSpot));
        for (QWidget* input : std::initializer_list<QWidget*>{f.echelonBox, f.familyStatusList,
                                                              f.higherPostBox, f.markBox}) {
            QWidget* hit = f.Client->childAt(input->geometry().center());
            QVERIFY2(hit == input || input->isAncestorOf(hit), qPrintable(input->objectName()));
        }
        s.w.paySlipDialog->nameBox->setText(QStringLiteral("x"));
        f.teachingJobList->setItemIndex(1);  // a new job empties the name
        QVERIFY(s.w.paySlipDialog->nameBox->text().isEmpty());
        QVERIFY(DetailsOpenTheDialog(s.w));
    }

    // A corps chosen anew, with no job yet, covers the details spot: no document of
    // the job left behind, even when the menu's resets recomputed it.
    void detailsWaitForAJobOfTheCorpsShown_data()
    {
        QTest::addColumn<bool>("toCommon");
        QTest::newRow("contract agents, then the administrative group") << true;
        QTest::newRow("professional workers, then stewardship") << false;
    }

    void detailsWaitForAJobOfTheCorpsShown()
    {
        QFETCH(bool, toCommon);
        Session s;
        MainWindow& f = s.f();
        if (toCommon)
            ChooseCommon(f, f.contractMenu, f.contractAgentsEntry);
        else
            ChooseCommon(f, f.professionalMenu, f.workersEntry);
        f.commonJobList->setItemIndex(toCommon ? 5 : 2);
        f.echelonBox->setValue(7);
        f.absenceBox->setValue(2);
        QVERIFY(!Shown(f.detailsCover));

        if (toCommon)
            ChooseCommon(f, nullptr, f.administrativeEntry);
        else
            ChooseSpecial(f, f.stewardshipEntry);
        QVERIFY(Shown(f.detailsCover));
        QVERIFY(!DetailsOpenTheDialog(s.w));

        PickList* list = f.JobListFor(f.CorpsCode());
        list->setItemIndex(0);
        QVERIFY(!Shown(f.detailsCover));
        QVERIFY(DetailsOpenTheDialog(s.w));
        QCOMPARE(s.w.paySlipDialog->jobTitleBox->text(), list->itemText(0));
    }

    // The points in the higher-post box are the points the pay counts.
    void higherPostBoxAndPayAgree()
    {
        Session s;
        MainWindow& f = s.f();
        ChooseSpecial(f, f.teachingEntry);
        f.teachingJobList->setItemIndex(0);
        f.higherPostBox->setText(QStringLiteral("100"));
        QCOMPARE(f.PayState.HigherPostBonus.toDouble(), 4500.0);

        ChooseCommon(f, nullptr, f.administrativeEntry);
        f.commonJobList->setItemIndex(8);
        QVERIFY(Shown(f.higherPostBox));
        const QString box = f.higherPostBox->text();
        QCOMPARE(f.PayState.HigherPostBonus.toDouble(), box.isEmpty() ? 0.0 : box.toInt() * 45.0);
        const std::vector<double> shown = Figures(f.PayState);
        f.higherPostBox->setText(QStringLiteral("100"));
        QCOMPARE(f.PayState.HigherPostBonus.toDouble(), 4500.0);
        // Retyping what the box shows changes nothing.
        f.higherPostBox->setText(box);
        QCOMPARE(Figures(f.PayState), shown);
    }

    // ceilingLabel shows the ceiling the estimate is measured against, whatever the road.
    void ceilingLabelIsTheCeilingUsed()
    {
        Session s;
        MainWindow& f = s.f();
        auto agree = [&f] {
            return f.ceilingLabel->text() == QString::number(f.PayState.PerformanceCeiling);
        };
        ChooseCommon(f, f.professionalMenu, f.workersEntry);
        f.commonJobList->setItemIndex(0);
        f.echelonBox->setValue(3);
        QCOMPARE(f.ceilingLabel->text(), QStringLiteral("30"));

        ChooseSpecial(f, f.stewardshipEntry);
        QVERIFY2(agree(), qPrintable(f.ceilingLabel->text()));
        f.stewardshipJobList->setItemIndex(6);
        QCOMPARE(f.ceilingLabel->text(), QStringLiteral("40"));
        f.markBox->setText(QStringLiteral("35"));
        QCOMPARE(f.estimateLabel->text(), Amount(tolvo::PerformanceBonusExact(f.PayState, 0)));

        // The common menu opened and left: a mark then typed is measured by the corps
        // still current, and the label says so.
        emit f.commonMenu->aboutToShow();
        emit f.commonMenu->aboutToHide();
        QCoreApplication::processEvents();
        QVERIFY2(agree(), qPrintable(f.ceilingLabel->text()));
        f.onMarkEntered();
        f.markBox->setText(QStringLiteral("35"));
        QCOMPARE(f.ceilingLabel->text(), QStringLiteral("40"));
        QVERIFY2(agree(), qPrintable(f.ceilingLabel->text()));
        QCOMPARE(f.estimateLabel->text(), Amount(tolvo::PerformanceBonusExact(f.PayState, 0)));
    }

    // The mark typed key by key as keyboards type it: the settings' separator,
    // "." and "," all read as the separator and shown as the settings write it;
    // any other key refused aloud, the rest of the mark untouched.
    void markTypedAsKeyboardsTypeIt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QStringList>("said");
        const QString mark = "12" + Sep() + "5";
        QTest::newRow("point") << "12.5" << mark << 12.5 << QStringList();
        QTest::newRow("comma") << "12,5" << mark << 12.5 << QStringList();
        QTest::newRow("settings' separator") << mark << mark << 12.5 << QStringList();
        QTest::newRow("letter") << "1a2"
                                << "12" << 12.0
                                << QStringList{"'1a' is not a valid floating point value"};
        QTest::newRow("second separator")
            << "1.2.5"
            << "1" + Sep() + "25" << 1.25
            << QStringList{"'1" + Sep() + "2" + Sep() + "' is not a valid floating point value"};
    }

    void markTypedAsKeyboardsTypeIt()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, rate);
        QFETCH(QStringList, said);
        Session s;
        MainWindow& f = s.f();
        QLineEdit* inner = TeacherMarkBox(f, 1);
        QVERIFY(inner);
        inner->setFocus(Qt::TabFocusReason);
        Type(inner, typed);
        QCOMPARE(f.markBox->text(), shown);
        QCOMPARE(errors, said);
        QCOMPARE(f.PayState.PerformanceRate.toDouble(), rate);
        QCOMPARE(f.estimateLabel->text(), Amount(tolvo::PerformanceBonusExact(f.PayState, 0)));
        // The documents read the mark the box shows.
        QCOMPARE(f.Situation().mark()->toDouble(), rate);
    }

    // A refused text gives way to the mark read last, so that the box always
    // shows the mark computed; a paste is trimmed of its blanks and line breaks.
    void aRefusedMarkGivesWayToTheMarkRead()
    {
        Session s;
        MainWindow& f = s.f();
        QLineEdit* inner = TeacherMarkBox(f, 1);
        QVERIFY(inner);
        inner->setFocus(Qt::TabFocusReason);
        Type(inner, QStringLiteral("35"));
        const QString at35 = f.estimateLabel->text();
        QVERIFY(!at35.isEmpty());
        auto paste = [&](const QString& text) {
            inner->selectAll();
            QApplication::clipboard()->setText(text);
            QTest::keyClick(inner, Qt::Key_V, Qt::ControlModifier);
        };
        paste(QStringLiteral("12") + QChar(1));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(f.markBox->text(), QStringLiteral("35"));
        QCOMPARE(f.estimateLabel->text(), at35);
        // The next change elsewhere computes with the mark the box shows.
        f.absenceBox->setValue(3);
        QCOMPARE(f.PayState.PerformanceRate.toDouble(), 35.0);
        QCOMPARE(f.estimateLabel->text(), Amount(tolvo::PerformanceBonusExact(f.PayState, 3)));

        // Set from elsewhere (not typed): the same way back.
        f.markBox->setText(QStringLiteral("x"));
        QCOMPARE(errors.size(), 2);
        QCOMPARE(f.markBox->text(), QStringLiteral("35"));

        // Spreadsheet cells: the line break and the blanks go, the point is the separator.
        errors.clear();
        const struct {
            const char* pasted;
            double rate;
        } cells[] = {{"35\n", 35}, {" 12.5\r\n", 12.5}, {"\t20 ", 20}};
        for (const auto& cell : cells) {
            paste(QString::fromUtf8(cell.pasted));
            QCOMPARE(f.PayState.PerformanceRate.toDouble(), cell.rate);
        }
        QCOMPARE(f.markBox->text(), QStringLiteral("20"));
        QVERIFY(errors.isEmpty());
    }

    // Texts a clerk pastes or types into the two boxes: each box shows what the
    // figures were computed from, and what it refuses it refuses with one
    // message, never cut or taken as another number.
    void pastedAndTypedTextsAreReadWholeOrRefused_data()
    {
        QTest::addColumn<bool>("markBox");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("said");
        const QString at10 = QStringLiteral("10");
        const QString mark = "12" + Sep() + "5";
        auto notInteger = [](const QString& t) {
            return "'" + t + "' is not a valid integer value";
        };
        auto tooLong = [](const QString& t, int n) {
            return QStringList{"'" + t + "' is longer than " + QString::number(n) + " characters"};
        };
        QTest::newRow("points: letters")
            << false << true << "abc" << at10 << QStringList{notInteger("abc")};
        QTest::newRow("points: negative")
            << false << true << "-5" << at10 << QStringList{notInteger("-5")};
        QTest::newRow("points: too long")
            << false << true << "123456" << at10 << tooLong("123456", 5);
        QTest::newRow("points: Arabic-Indic") << false << true << U("١٥") << "15" << QStringList();
        QTest::newRow("points: typed Arabic-Indic")
            << false << false << U("٢٠") << "20" << QStringList();
        QTest::newRow("mark: two decimals") << true << true << "12.75"
                                            << "35" << tooLong("12" + Sep() + "75", 4);
        QTest::newRow("mark: eight digits") << true << true << "99999999"
                                            << "35" << tooLong("99999999", 4);
        QTest::newRow("mark: Arabic-Indic, Arabic separator")
            << true << true << U("١٢٫٥") << mark << QStringList();
        QTest::newRow("mark: Arabic-Indic, point")
            << true << true << U("١٢.٥") << mark << QStringList();
        QTest::newRow("mark: typed Arabic-Indic")
            << true << false << U("١٢٫٥") << mark << QStringList();
    }

    void pastedAndTypedTextsAreReadWholeOrRefused()
    {
        QFETCH(bool, markBox);
        QFETCH(bool, paste);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QStringList, said);
        Session s;
        MainWindow& f = s.f();
        QLineEdit* markInner = TeacherMarkBox(f, 1);
        QVERIFY(markInner);
        f.higherPostBox->setText(QStringLiteral("10"));
        markInner->setFocus(Qt::TabFocusReason);
        Type(markInner, QStringLiteral("35"));
        QVERIFY(errors.isEmpty());
        auto* box = Named<tolvo::ui::TextBox>(f, markBox ? U("نقطة المردودية") : U("منصب عالي"));
        QVERIFY(box);
        QLineEdit* inner = box->findChild<QLineEdit*>();
        inner->setFocus(Qt::TabFocusReason);
        inner->selectAll();
        if (paste) {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(inner, Qt::Key_V, Qt::ControlModifier);
        } else {
            inner->clear();
            Type(inner, text);
        }
        QCOMPARE(errors, said);
        QCOMPARE(box->text(), shown);
        // The figures are the ones of the text shown.
        if (markBox) {
            tolvo::Decimal read;
            QVERIFY(tolvo::ParseMark(shown.toStdString(), tolvo::ui::UserNumberSettings(), read));
            QCOMPARE(f.PayState.PerformanceRate.toDouble(), read.toDouble());
            QCOMPARE(f.estimateLabel->text(), Amount(tolvo::PerformanceBonusExact(f.PayState, 0)));
        } else {
            QCOMPARE(f.PayState.HigherPostBonus.toDouble(), shown.toInt() * 45.0);
        }
    }

    // The explanation stays while the mouse rests: the Enter that the tip's
    // window gets when it maps under the mouse (X11) does not send it away; a
    // figure with nothing to explain shows no empty box.
    void theExplanationStaysWhileTheMouseRests()
    {
        Session s;
        MainWindow& f = s.f();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        TeacherWithHigherPost(f);
        auto hover = [&](QWidget* label) {
            f.Tip->hide();
            QHelpEvent help(QEvent::ToolTip, label->rect().center(),
                            label->mapToGlobal(label->rect().center()));
            QApplication::sendEvent(label, &help);
            return f.Tip->isVisible();
        };
        // A figure with no chain shows no empty box.
        f.Tip->showFor(f.estimateLabel, tolvo::Explanation{},
                       tolvo::Figure::PerformanceBonusEstimate, f.mapToGlobal(QPoint(40, 300)),
                       QRect(f.mapToGlobal(QPoint(0, 0)), f.size()));
        QVERIFY(!f.Tip->isVisible());
        QVERIFY(hover(f.estimateLabel));
        QVERIFY(hover(f.netPayLabel));
        QVERIFY(f.Tip->windowHandle());
        // X11 gives the tip's own window an Enter as it maps under the resting mouse.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), f.Tip->mapToGlobal(QPointF(1, 1)));
        QApplication::sendEvent(f.Tip->windowHandle(), &enter);
        QVERIFY(f.Tip->isVisible());
        // The mouse moving onto another control sends it away.
        QApplication::sendEvent(f.echelonBox, &enter);
        QVERIFY(!f.Tip->isVisible());
        // Leaving the figure for the tip keeps it; leaving the tip for the
        // desktop, where no control sees the mouse, sends it away.
        QVERIFY(hover(f.netPayLabel));
        QEvent leave(QEvent::Leave);
        QCursor::setPos(f.Tip->frameGeometry().center());
        QApplication::sendEvent(f.netPayLabel, &leave);
        QVERIFY(f.Tip->isVisible());
        QCursor::setPos(f.Tip->frameGeometry().bottomRight() + QPoint(40, 40));
        QApplication::sendEvent(f.Tip, &leave);
        QVERIFY(!f.Tip->isVisible());
    }

    void specialCorpsJourney()
    {
        Session s;
        MainWindow& f = s.f();
        ChooseSpecial(f, f.teachingEntry);
        QCOMPARE(f.CorpsCode(), 1);
        QCOMPARE(f.corpsHeading->text(), U("موظفو التعليم"));
        QCOMPARE(f.ceilingLabel->text(), QStringLiteral("40"));
        QVERIFY(Shown(f.teachingJobList) && !Shown(f.inputPanelCover) && Shown(f.detailsCover));
        QCOMPARE(f.teachingJobList->count(), 4);
        QCOMPARE(f.teachingJobList->itemText(3), U("أ.م.ت.ت.م.  مكلف بالبيداغوجيا"));

        f.teachingJobList->setItemIndex(0);
        QCOMPARE(f.PayState.CorpsCode, 1);
        QCOMPARE(f.categoryLabel->text(), U("الصنف : 10"));
        QVERIFY(Shown(f.categoryLabel) && !Shown(f.detailsCover) && !Shown(f.higherPostCover) &&
                Shown(f.higherPostBox));
        for (QWidget* w : std::initializer_list<QWidget*>{f.markBox, f.echelonBox, f.absenceBox,
                                                          f.publicYearsBox, f.otherYearsBox,
                                                          f.familyStatusList, f.mutualList})
            QVERIFY2(Shown(w), qPrintable(w->objectName()));
        // The worked example: teaching, first job, echelon 0, single.
        QCOMPARE(f.PayState.BaseSalary.toDouble(), 20385.0);
        QCOMPARE(f.PayState.SupportAllowance.toDouble(), 3057.75);
        QCOMPARE(f.PayState.QualificationAllowance.toDouble(), 8154.0);
        QCOMPARE(f.PayState.GrossSalary.toDouble(), 36696.75);
        QCOMPARE(f.netPayLabel->text(), Amount(tolvo::Exact::of(tolvo::NetPayExact(f.PayState))));
        QVERIFY(f.netPayLabel->text().startsWith(U("ج.د ")));
        QVERIFY(f.estimateLabel->text().isEmpty());
        QCOMPARE(f.cursor().shape(), Qt::ArrowCursor);

        // The estimate example: category 12, echelon 3, 5 + 2 years, 3 days away, mark 35.
        f.teachingJobList->setItemIndex(1);
        f.echelonBox->setValue(3);
        f.publicYearsBox->setValue(5);
        f.otherYearsBox->setValue(2);
        f.absenceBox->setValue(3);
        f.markBox->setText(QStringLiteral("35"));
        QCOMPARE(f.PayState.EchelonAmount.toDouble(), 3645.0);
        QCOMPARE(f.PayState.PriorExperienceAllowance.toDouble(), 2029.86);
        QCOMPARE(f.estimateLabel->text(), U("ج.د ") + "24 805" + Sep() + "43");
        // A press on the job list empties the results before it drops down.
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::mousePress(f.teachingJobList->findChild<QComboBox*>(), Qt::LeftButton, {},
                          QPoint(20, 10));
        QVERIFY(f.netPayLabel->text().isEmpty() && f.estimateLabel->text().isEmpty());
        QVERIFY(!Shown(f.categoryLabel));
        f.teachingJobList->hidePopup();

        // Choosing the corps again clears its job: nothing is computed until one is picked.
        f.absenceBox->setValue(0);
        ChooseSpecial(f, f.teachingEntry);
        QCOMPARE(f.teachingJobList->itemIndex(), -1);
        QVERIFY(f.netPayLabel->text().isEmpty());
        f.publicYearsBox->setValue(7);  // bound to the corps, but no job: only prepares the window
        QVERIFY(f.netPayLabel->text().isEmpty());
        QVERIFY(Shown(f.publicYearsBox));

        // Opening the menu and closing it without a choice keeps the corps, resets and hides the inputs.
        emit f.specialMenu->aboutToShow();
        emit f.specialMenu->aboutToHide();
        QCOMPARE(f.CorpsCode(), 1);
        QCOMPARE(f.corpsHeading->text(), U("الأسلاك الخاصة"));
        QCOMPARE(f.publicYearsBox->text(), QStringLiteral("0"));
        QVERIFY(!Shown(f.publicYearsBox) && !Shown(f.teachingJobList) && !Shown(f.higherPostBox));
    }

    // Every corps through its menu path: the window reads each input into the engine.
    void computedFigures_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("job");
        QTest::addColumn<int>("echelon");
        QTest::addColumn<int>("publicYears");
        QTest::addColumn<int>("otherYears");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("spouse");
        QTest::addColumn<int>("children");
        QTest::addColumn<int>("older");
        QTest::addColumn<int>("absence");
        QTest::addColumn<bool>("mutual");
        QTest::addColumn<QString>("higherPost");
        QTest::addColumn<bool>("martyr");
        //                          code job ech pub oth status spouse ch old abs mutual hp martyr
        QTest::newRow("teaching") << 1 << 3 << 12 << 4 << 1 << U(kMarried) << U(kWorking) << 7 << 2
                                  << 2 << true << "" << false;
        QTest::newRow("supervision") << 2 << 0 << 5 << 0 << 0 << U(kSingle) << U(kIdle) << 0 << 0
                                     << 0 << false << "120" << true;
        QTest::newRow("inspection") << 3 << 2 << 1 << 50 << 50 << U(kWidowed) << U(kIdle) << 3 << 3
                                    << 45 << true << "" << false;
        QTest::newRow("guidance") << 4 << 3 << 7 << 0 << 3 << U(kMarried) << U(kIdle) << 0 << 0 << 0
                                  << false << "" << false;
        // A quarter away: the month's pay goes, nothing below it.
        QTest::newRow("stewardship") << 5 << 6 << 2 << 1 << 0 << U(kSingle) << U(kIdle) << 0 << 0
                                     << 90 << false << "33" << false;
        QTest::newRow("administrative") << 6 << 9 << 11 << 2 << 2 << U(kMarried) << U(kIdle) << 1
                                        << 0 << 0 << false << "250" << false;
        QTest::newRow("technical") << 7 << 4 << 0 << 0 << 0 << U(kSingle) << U(kIdle) << 0 << 0 << 0
                                   << false << "" << true;
        QTest::newRow("professional") << 8 << 3 << 12 << 10 << 0 << U(kMarried) << U(kWorking) << 6
                                      << 1 << 1 << true << "" << false;
        QTest::newRow("drivers") << 9 << 0 << 0 << 0 << 1 << U(kSingle) << U(kIdle) << 0 << 0 << 0
                                 << false << "" << false;
        QTest::newRow("contract workers") << 10 << 0 << 5 << 0 << 0 << U(kSingle) << U(kIdle) << 0
                                          << 0 << 0 << false << "" << false;
        QTest::newRow("contract agents") << 11 << 5 << 40 << 0 << 0 << U(kWidowed) << U(kIdle) << 0
                                         << 0 << 10 << true << "" << true;
        QTest::newRow("prevention") << 12 << 1 << 17 << 3 << 3 << U(kMarried) << U(kWorking) << 2
                                    << 2 << 0 << false << "" << false;
    }

    void computedFigures()
    {
        QFETCH(int, code);
        QFETCH(int, job);
        QFETCH(int, echelon);
        QFETCH(int, publicYears);
        QFETCH(int, otherYears);
        QFETCH(QString, status);
        QFETCH(QString, spouse);
        QFETCH(int, children);
        QFETCH(int, older);
        QFETCH(int, absence);
        QFETCH(bool, mutual);
        QFETCH(QString, higherPost);
        QFETCH(bool, martyr);

        Session s;
        MainWindow& f = s.f();
        switch (code) {
        case 1:
            ChooseSpecial(f, f.teachingEntry);
            break;
        case 2:
            ChooseSpecial(f, f.supportEntry);
            break;
        case 3:
            ChooseSpecial(f, f.inspectionEntry);
            break;
        case 4:
            ChooseSpecial(f, f.guidanceEntry);
            break;
        case 5:
            ChooseSpecial(f, f.stewardshipEntry);
            break;
        case 6:
            ChooseCommon(f, nullptr, f.administrativeEntry);
            break;
        case 7:
            ChooseCommon(f, nullptr, f.technicalEntry);
            break;
        case 8:
            ChooseCommon(f, f.professionalMenu, f.workersEntry);
            break;
        case 9:
            ChooseCommon(f, f.professionalMenu, f.driversEntry);
            break;
        case 10:
            ChooseCommon(f, f.contractMenu, f.contractWorkersEntry);
            break;
        case 11:
            ChooseCommon(f, f.contractMenu, f.contractAgentsEntry);
            break;
        case 12:
            ChooseCommon(f, f.contractMenu, f.preventionEntry);
            break;
        }
        QCOMPARE(f.CorpsCode(), code);
        const tolvo::CorpsRules* rules = tolvo::RulesFor(code);
        QCOMPARE(f.corpsHeading->text(),
                 QString::fromUtf8(rules->heading.data(), rules->heading.size()));
        PickList* list = f.JobListFor(code);
        QVERIFY(Shown(list));
        QCOMPARE(list->count(), int(rules->jobs.size()));
        for (int i = 0; i < list->count(); ++i)
            QCOMPARE(list->itemText(i),
                     QString::fromUtf8(rules->jobs[i].title.data(), rules->jobs[i].title.size()));
        QCOMPARE(f.echelonBox->maxValue(), code >= 10 ? 40 : 12);
        QCOMPARE(Shown(f.yearsCaption), code >= 10);

        list->setItemIndex(job);
        f.martyrBox->setChecked(martyr);
        f.echelonBox->setValue(echelon);
        f.publicYearsBox->setValue(publicYears);
        f.otherYearsBox->setValue(otherYears);
        f.familyStatusList->setText(status);
        f.spouseWorkList->setText(spouse);
        f.childrenBox->setValue(children);
        f.olderChildrenBox->setValue(older);
        f.absenceBox->setValue(absence);
        f.mutualList->setText(mutual ? U("نعم") : U("لا"));
        if (Shown(f.higherPostBox)) f.higherPostBox->setText(higherPost);
        QVERIFY(errors.isEmpty());

        tolvo::PayInputs in;
        in.corps = code;
        in.job = job;
        in.echelon = echelon;
        in.publicYears = publicYears;
        in.otherYears = otherYears;
        in.status = status == U(kSingle)    ? tolvo::MaritalStatus::Single
                    : status == U(kWidowed) ? tolvo::MaritalStatus::Widowed
                                            : tolvo::MaritalStatus::Married;
        // A widowed employee is always paid as with a spouse without work.
        in.spouse = spouse == U(kWorking) && in.status == tolvo::MaritalStatus::Married
                        ? tolvo::SpouseWork::Working
                        : tolvo::SpouseWork::Idle;
        in.children = children;
        in.older = older;
        in.absence = absence;
        in.mutual = mutual;
        in.martyr = martyr;
        tolvo::PayRecord expected;
        in.higherPostPoints =
            Shown(f.higherPostBox) && !higherPost.isEmpty() ? higherPost.toInt() : 0;
        QCOMPARE(tolvo::ComputePay(in, expected).outcome, tolvo::RunOutcome::Computed);

        QCOMPARE(Figures(f.PayState), Figures(expected));
        QCOMPARE(f.categoryLabel->text(),
                 QString::fromStdString(tolvo::CategoryCaption(expected.Category)));
        QCOMPARE(f.netPayLabel->text(), Amount(tolvo::Exact::of(tolvo::NetPayExact(expected))));
        QCOMPARE(f.ceilingLabel->text(),
                 QString::number(code >= 6 ? expected.PerformanceCeiling : 40));
        // The higher-post row: shown for codes 1 to 7, covered for 8 to 12.
        QCOMPARE(Shown(f.higherPostBox), code <= 7);
        QCOMPARE(Shown(f.higherPostCover), code >= 8);
        QCOMPARE(f.cursor().shape(), Qt::ArrowCursor);

        // The same servant opened from the register, in a window that showed
        // another corps first: the same situation, the same figures, its mark.
        Session again;
        MainWindow& g = again.f();
        ChooseSpecial(g, code == 1 ? f.supportEntry : f.teachingEntry);
        g.JobListFor(code == 1 ? 2 : 1)->setItemIndex(0);
        g.ShowServant(in, in.higherPostPoints, tolvo::Decimal{205, 1});
        QVERIFY(errors.isEmpty());
        QCOMPARE(g.CorpsCode(), code);
        tolvo::PayInputs marked = in;
        marked.markTyped = true;
        marked.mark = tolvo::Decimal{205, 1};
        QCOMPARE(tolvo::ComputePay(marked, expected).outcome, tolvo::RunOutcome::Computed);
        QCOMPARE(Figures(g.PayState), Figures(expected));
        const tolvo::PayInputs shown = g.Situation().inputs();
        QCOMPARE(std::vector<int>({shown.job, shown.echelon, shown.publicYears, shown.otherYears,
                                   int(shown.status), int(shown.spouse), shown.children,
                                   shown.older, shown.absence, shown.mutual, shown.martyr}),
                 std::vector<int>({in.job, in.echelon, in.publicYears, in.otherYears,
                                   int(in.status), int(in.spouse), in.children, in.older,
                                   in.absence, in.mutual, in.martyr}));
        QCOMPARE(g.detailsSpot->focusPolicy(), Qt::TabFocus);  // computed: the details open
    }

    // "فتح في النافذة الرئيسية": a servant of the register, shown and computed by
    // the main window as the register computes them.
    void servantFromTheRegister()
    {
        Session s;
        MainWindow& f = s.f();
        f.OpenRegister();
        auto* w = f.findChild<tolvo::ui::RegisterWindow*>(QStringLiteral("RegisterWindow"));
        QVERIFY(w && w->isOpen());
        tolvo::office::Servant servant;
        servant.name = "x";
        servant.in.corps = 8;
        servant.in.job = 2;
        servant.in.echelon = 4;
        servant.in.status = tolvo::MaritalStatus::Married;
        servant.in.children = 2;
        servant.in.mutual = true;
        servant.mark = tolvo::Decimal{15, 0};
        std::string e;
        QVERIFY2(w->registerFile()->add(servant, e), e.c_str());
        QVERIFY(w->openServant(servant.id));
        QVERIFY(errors.isEmpty());
        QCOMPARE(f.CorpsCode(), 8);
        tolvo::office::MonthRun run;
        QVERIFY2(w->registerFile()->run(tolvo::YearMonth::current(), run, e), e.c_str());
        QCOMPARE(run.lines.size(), std::size_t(1));
        QCOMPARE(f.PayState.NetPay.raw(), run.lines[0].state.NetPay.raw());
        QCOMPARE(f.PayState.PerformanceRate.compare(15), 0);
        QVERIFY(!w->openServant(servant.id + 1));  // not in the register: nothing changes
        QCOMPARE(f.PayState.NetPay.raw(), run.lines[0].state.NetPay.raw());
    }

    void familyRows()
    {
        Session s;
        MainWindow& f = s.f();
        ChooseSpecial(f, f.inspectionEntry);
        f.inspectionJobList->setItemIndex(0);
        QVERIFY(Shown(f.familyCover) && !Shown(f.childrenBox) && !Shown(f.spouseWorkList));

        f.familyStatusList->setText(U(kMarried));
        QVERIFY(!Shown(f.familyCover) && !Shown(f.singleSalaryCover) && Shown(f.childrenBox) &&
                Shown(f.spouseWorkList));
        QVERIFY(!Shown(f.olderChildrenBox));
        QCOMPARE(f.PayState.SingleSalaryAllowance.toDouble(), 5.5);

        // Three children, all older than ten; lowering to two lowers the older ones first.
        f.childrenBox->setValue(3);
        QVERIFY(Shown(f.olderChildrenBox));
        QCOMPARE(f.olderChildrenBox->maxValue(), 3);
        f.olderChildrenBox->setValue(3);
        QCOMPARE(f.PayState.ChildrenAllowance.toDouble(), 1800 + 3 * 11.25);
        f.childrenBox->setValue(2);
        QCOMPARE(f.olderChildrenBox->text(), QStringLiteral("2"));
        QCOMPARE(f.olderChildrenBox->maxValue(), 2);
        QCOMPARE(f.PayState.ChildrenAllowance.toDouble(), 1200 + 2 * 11.25);
        QVERIFY(errors.isEmpty());

        // Married, spouse working, seven children of whom two older.
        f.spouseWorkList->setText(U(kWorking));
        f.childrenBox->setValue(7);
        f.olderChildrenBox->setValue(2);
        QCOMPARE(f.PayState.SingleSalaryAllowance.toDouble(), 0.0);
        QCOMPARE(f.PayState.ChildrenAllowance.toDouble(), 3622.5);

        // Widowed: the spouse resets to without work and hides; the children row stays.
        f.familyStatusList->setText(U(kWidowed));
        QCOMPARE(f.spouseWorkList->text(), U(kIdle));
        QVERIFY(!Shown(f.spouseWorkList) && Shown(f.singleSalaryCover) && !Shown(f.familyCover));
        QVERIFY(Shown(f.childrenBox) && Shown(f.olderChildrenBox));
        QCOMPARE(f.PayState.SingleSalaryAllowance.toDouble(), 800.0);

        // Single hides the rows but keeps their values, and pays no family allowance.
        f.familyStatusList->setText(U(kSingle));
        QVERIFY(Shown(f.familyCover) && !Shown(f.childrenBox) && !Shown(f.olderChildrenBox) &&
                !Shown(f.spouseWorkList));
        QCOMPARE(f.childrenBox->text(), QStringLiteral("7"));
        QCOMPARE(f.PayState.ChildrenAllowance.toDouble(), 0.0);

        // Back to married, then no children: the older count goes to 0 and hides.
        f.familyStatusList->setText(U(kMarried));
        QVERIFY(Shown(f.olderChildrenBox));
        f.childrenBox->setValue(0);
        QCOMPARE(f.olderChildrenBox->text(), QStringLiteral("0"));
        QVERIFY(!Shown(f.olderChildrenBox));
        QVERIFY(errors.isEmpty());
    }

    void commonGroupsAndContractMenu()
    {
        Session s;
        MainWindow& f = s.f();
        // The same group twice: each job appears once.
        ChooseCommon(f, nullptr, f.administrativeEntry);
        ChooseCommon(f, nullptr, f.administrativeEntry);
        QCOMPARE(f.commonJobList->count(), 15);
        QCOMPARE(f.commonJobList->itemIndex(), -1);
        ChooseCommon(f, f.professionalMenu, f.workersEntry);
        QCOMPARE(f.commonJobList->count(), 4);
        const QString professional = f.commonJobList->itemText(0);

        // The contract submenu: years of work up to 40, its caption, the higher post covered.
        emit f.commonMenu->aboutToShow();
        emit f.contractMenu->aboutToShow();
        QVERIFY(Shown(f.yearsCaption) && Shown(f.higherPostCover) && !Shown(f.higherPostBox));
        QCOMPARE(f.echelonBox->maxValue(), 40);
        QCOMPARE(f.corpsHeading->text(), U("المتعاقدين"));
        f.contractWorkersEntry->trigger();
        emit f.commonMenu->aboutToHide();
        QCoreApplication::processEvents();
        QCOMPARE(f.CorpsCode(), 10);
        QCOMPARE(f.echelonBox->maxValue(), 40);
        QVERIFY(Shown(f.yearsCaption));
        QVERIFY(f.commonJobList->itemText(0) != professional);  // same words, other corps and list
        f.commonJobList->setItemIndex(0);
        f.echelonBox->setValue(40);
        QCOMPARE(f.PayState.EchelonAmount.toDouble(), 5040.0);  // 40 years x 9000 x 1.4 %

        // A grid group brings back the 12 echelons and the echelon caption.
        ChooseCommon(f, nullptr, f.technicalEntry);
        QCOMPARE(f.echelonBox->maxValue(), 12);
        QVERIFY(!Shown(f.yearsCaption));

        // Corps 6, category 10 and 12 against the mark 35 (ceiling 30 below category 12).
        ChooseCommon(f, nullptr, f.administrativeEntry);
        f.commonJobList->setItemIndex(6);  // category 10
        QCOMPARE(f.ceilingLabel->text(), QStringLiteral("30"));
        f.markBox->setText(QStringLiteral("35"));
        QCOMPARE(f.estimateLabel->text(), QStringLiteral("xxXXXxx"));
        QCOMPARE(f.estimateLabel->lightColor(), QColor(255, 0, 0));
        f.commonJobList->setItemIndex(7);  // category 12
        QCOMPARE(f.ceilingLabel->text(), QStringLiteral("40"));
        QCOMPARE(f.estimateLabel->text(), Amount(tolvo::PerformanceBonusExact(f.PayState, 0)));
    }

    // The contract submenu opened and left while a grid corps is current.
    void contractMenuLeftWithoutChoice()
    {
        Session s;
        MainWindow& f = s.f();
        ChooseSpecial(f, f.teachingEntry);
        f.teachingJobList->setItemIndex(2);
        // Dismissed: the grid's 12 echelons and the echelon caption come back.
        emit f.commonMenu->aboutToShow();
        emit f.contractMenu->aboutToShow();
        emit f.commonMenu->aboutToHide();
        QCoreApplication::processEvents();
        QCOMPARE(f.echelonBox->maxValue(), 12);
        QVERIFY(!Shown(f.yearsCaption));

        // Even without the menu's closing, a computation of the grid corps keeps to echelon 12.
        emit f.commonMenu->aboutToShow();
        emit f.contractMenu->aboutToShow();
        f.echelonBox->setValue(25);
        QVERIFY(errors.isEmpty());
        QCOMPARE(f.PayState.Echelon, 12);
        QCOMPARE(f.echelonBox->text(), QStringLiteral("12"));
        QCOMPARE(f.echelonBox->maxValue(), 12);
        QVERIFY(!Shown(f.yearsCaption));
        QCOMPARE(f.PayState.EchelonAmount.toDouble(), 347.0 * 45);  // category 13, echelon 12
    }

    void martyrBeforeAnyCorps()
    {
        Session s;
        MainWindow& f = s.f();
        f.martyrBox->setChecked(true);
        QCOMPARE(f.CorpsCode(), 0);
        QCOMPARE(f.PayState.GrossSalary.toDouble(), 0.0);
        QVERIFY(f.netPayLabel->text().isEmpty());
        QVERIFY(!Shown(f.categoryLabel));
        ChooseSpecial(f, f.teachingEntry);
        ChooseCommon(f, nullptr, f.administrativeEntry);
        QVERIFY(f.martyrBox->isChecked());
        f.commonJobList->setItemIndex(6);  // category 10: two categories higher is 12
        QCOMPARE(f.PayState.MartyrChildSupplement.toDouble(), (537.0 - 453.0) * 45);
    }

    void performanceMark()
    {
        Session s;
        MainWindow& f = s.f();
        ChooseSpecial(f, f.guidanceEntry);
        f.guidanceJobList->setItemIndex(2);
        f.markBox->setText(QStringLiteral("40"));
        QCOMPARE(f.estimateLabel->text(), Amount(tolvo::PerformanceBonusExact(f.PayState, 0)));
        // Just above the ceiling, with one decimal (the box takes four characters).
        f.markBox->setText("40" + Sep() + "5");
        QCOMPARE(f.estimateLabel->text(), QStringLiteral("xxXXXxx"));
        QCOMPARE(f.PayState.PerformanceRate.toDouble(), 40.5);
        f.markBox->setText(QStringLiteral("41"));
        QCOMPARE(f.PayState.PerformanceRate.toDouble(), 41.0);
        f.markBox->setText("9" + Sep() + "5");
        QCOMPARE(f.PayState.PerformanceRate.toDouble(), 9.5);
        f.markBox->setText(QStringLiteral("50"));

        // Erased: the label empties, but the next computation shows the marker again.
        f.markBox->setText(QString());
        QVERIFY(f.estimateLabel->text().isEmpty());
        f.absenceBox->setValue(5);
        QCOMPARE(f.estimateLabel->text(), QStringLiteral("xxXXXxx"));

        // A mark within the ceiling and an empty box: the computation leaves the label empty.
        f.markBox->setText(QStringLiteral("20"));
        f.markBox->setText(QString());
        f.absenceBox->setValue(0);
        QVERIFY(f.estimateLabel->text().isEmpty());

        // Entering the box starts from an empty mark.
        f.markBox->setText(QStringLiteral("20"));
        QVERIFY(!f.estimateLabel->text().isEmpty());
        f.onMarkEntered();
        QVERIFY(f.markBox->text().isEmpty() && f.estimateLabel->text().isEmpty());
        QCOMPARE(f.PayState.PerformanceRate.toDouble(), 20.0);
        // 90 days of absence make the estimate nothing.
        f.absenceBox->setValue(90);
        f.markBox->setText(QStringLiteral("30"));
        QCOMPARE(f.estimateLabel->text(), U("ج.د ") + "00" + Sep() + "00");
    }

    void conversionErrors()
    {
        Session s;
        MainWindow& f = s.f();
        ChooseSpecial(f, f.teachingEntry);
        f.teachingJobList->setItemIndex(1);
        f.echelonBox->setValue(4);
        f.higherPostBox->setText(QStringLiteral("10"));
        f.markBox->setText(QStringLiteral("30"));
        const std::vector<double> before = Figures(f.PayState);
        const QString estimate = f.estimateLabel->text();
        QVERIFY(errors.isEmpty());

        // An emptied typable spin box: the toolkit's message, the state whole, the cursor back.
        f.publicYearsBox->setText(QString());
        QCOMPARE(errors, QStringList{QStringLiteral("'' is not a valid integer value")});
        QCOMPARE(Figures(f.PayState), before);
        QCOMPARE(f.cursor().shape(), Qt::ArrowCursor);
        f.publicYearsBox->setText(QStringLiteral("0"));
        QCOMPARE(Figures(f.PayState), before);

        errors.clear();
        f.absenceBox->setText(QStringLiteral("-"));
        QCOMPARE(errors, QStringList{QStringLiteral("'-' is not a valid integer value")});
        QCOMPARE(Figures(f.PayState), before);
        f.absenceBox->setText(QStringLiteral("0"));

        // Points with a comma: the bonus keeps its value and nothing is recomputed.
        errors.clear();
        f.higherPostBox->setText(QStringLiteral("1,5"));
        QCOMPARE(errors, QStringList{QStringLiteral("'1,5' is not a valid integer value")});
        QCOMPARE(f.PayState.HigherPostBonus.toDouble(), 450.0);
        QCOMPARE(f.higherPostBox->text(), QStringLiteral("10"));
        QVERIFY(!f.netPayLabel->text().isEmpty());

        // A lone separator as the mark: rate and label keep their state, the box its mark.
        errors.clear();
        f.markBox->setText(QStringLiteral(","));
        QCOMPARE(errors, QStringList{"'" + Sep() + "' is not a valid floating point value"});
        QCOMPARE(f.markBox->text(), QStringLiteral("30"));
        QCOMPARE(f.PayState.PerformanceRate.toDouble(), 30.0);
        QCOMPARE(f.estimateLabel->text(), estimate);
        QCOMPARE(f.cursor().shape(), Qt::ArrowCursor);
    }

    // The details spot from the keyboard: its key, named in its tip, and its place
    // after the mark in the Tab order, only where a click would open the dialog.
    // Every control is found by the caption a screen reader says for it, and by
    // its designer name; the echelon box takes the years' caption with the picture.
    void controlsAreNamedByTheirCaptions()
    {
        Session s;
        MainWindow& f = s.f();
        const struct {
            const char* caption;
            QWidget* control;
            const char* designer;
        } controls[] = {
            {"الدرجة", f.echelonBox, "ElSpinEdit2"},
            {"الحالة العائلية", f.familyStatusList, "ElComboBox2"},
            {"الأجر الوحيد", f.spouseWorkList, "ElComboBox3"},
            {"عدد الأطفال", f.childrenBox, "ElSpinEdit1"},
            {"منهم أكبر من 10 سنة", f.olderChildrenBox, "ElSpinEdit5"},
            {"منصب عالي", f.higherPostBox, "ElEdit2"},
            {"خبرة سابقة في القطاع العام", f.publicYearsBox, "ElSpinEdit4"},
            {"ق. أخرى", f.otherYearsBox, "ElSpinEdit6"},
            {"عدد أيام الغياب", f.absenceBox, "ElSpinEdit3"},
            {"التعاضدية", f.mutualList, "ElComboBox4"},
            {"ابن شهيد", f.martyrBox, "ElCheckBox3"},
            {"نقطة المردودية", f.markBox, "ElEdit1"},
            {"الأجر الشهري الصافي", f.netPayLabel, "LMDGraphicLabel1"},
            {"المردودية كل ثلاثي", f.estimateLabel, "LMDGraphicLabel2"},
            {"تفصيل", f.detailsSpot, "Shape1"},
            {"خروج", f.exitSpot, "Shape2"},
            {"الصنف", f.categoryLabel, "Label1"},
        };
        for (const auto& c : controls) {
            QCOMPARE(Named(f, U(c.caption)), c.control);
            QCOMPARE(f.findChild<QWidget*>(QString::fromLatin1(c.designer)), c.control);
        }
        // The job lists share their caption.
        for (QWidget* jobs : {f.commonJobList, f.teachingJobList, f.supportJobList,
                              f.inspectionJobList, f.guidanceJobList, f.stewardshipJobList})
            QCOMPARE(jobs->accessibleName(), U("الوظيفة"));
        QCOMPARE(f.findChild<QAction*>(QStringLiteral("N10")), f.contractMenu->menuAction());
        QCOMPARE(f.findChild<QAction*>(QStringLiteral("N17")), f.preventionEntry);

        emit f.commonMenu->aboutToShow();
        emit f.contractMenu->aboutToShow();
        QCOMPARE(Named(f, U("سنوات العمل")), f.echelonBox);
        f.administrativeEntry->trigger();
        emit f.commonMenu->aboutToHide();
        QCOMPARE(Named(f, U("الدرجة")), f.echelonBox);

        // The dialog's fields by the captions painted beside them.
        PaySlipDialog& d = *s.w.paySlipDialog;
        const struct {
            const char* caption;
            QWidget* field;
        } fields[] = {{"المؤسسة", d.employerBox},  {"الاسم و اللقب", d.nameBox},
                      {"الوظيفة", d.jobTitleBox},  {"حساب المردودية", d.bonusBox},
                      {"الوثيقة", d.documentList}, {"موافــق", d.confirmButton}};
        for (const auto& c : fields) QCOMPARE(Named(d, U(c.caption)), c.field);
    }

    void detailsFromTheKeyboard()
    {
        Session s;
        MainWindow& f = s.f();
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        const QKeySequence key = f.DetailsShortcut->key();
        QVERIFY(!key.isEmpty());
        QVERIFY2(f.detailsSpot->toolTip().contains(
                     QChar(0x2066) + key.toString(QKeySequence::NativeText) + QChar(0x2069)),
                 qPrintable(f.detailsSpot->toolTip()));
        auto opens = [&](const std::function<void()>& press) {
            bool shown = false;
            QTimer::singleShot(50, [&] {
                shown = s.w.paySlipDialog->isVisible();
                s.w.paySlipDialog->reject();
            });
            press();
            QTest::qWait(100);
            return shown;
        };
        auto shortcut = [&] { QTest::keySequence(&f, key); };
        QVERIFY(!opens(shortcut));  // no job yet
        ChooseSpecial(f, f.teachingEntry);
        f.teachingJobList->setItemIndex(0);
        QVERIFY(opens(shortcut));

        QLineEdit* mark = f.markBox->findChild<QLineEdit*>();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        mark->setFocus(Qt::TabFocusReason);
        QTest::keyClick(mark, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.detailsSpot);
        f.detailsSpot->setFocus(Qt::TabFocusReason);
        QVERIFY(opens([&] { QTest::keyClick(f.detailsSpot, Qt::Key_Return); }));
        QVERIFY(opens([&] { QTest::keyClick(f.detailsSpot, Qt::Key_Space); }));

        // Another corps, no job of it: neither the key nor the spot opens it.
        ChooseSpecial(f, f.supportEntry);
        QVERIFY(!opens(shortcut));
        QCOMPARE(f.detailsSpot->focusPolicy(), Qt::NoFocus);
        // Esc still ends the program.
        QCOMPARE(s.terminated, 0);
        QTest::keyClick(&f, Qt::Key_Escape);
        QCOMPARE(s.terminated, 1);
    }

    void escapeEndsFromAnInput()
    {
        Session s;
        MainWindow& f = s.f();
        QLineEdit* inner = TeacherMarkBox(f, 0);
        QVERIFY(inner);
        QTest::keyClick(inner, Qt::Key_5);
        QCOMPARE(s.terminated, 0);
        QTest::keyClick(inner, Qt::Key_Escape);
        QCOMPARE(s.terminated, 1);
    }

    void exitFadeAndMenuExit()
    {
        Session s;
        MainWindow& f = s.f();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(s.w.splashFrame->isVisible());
        QTest::mouseClick(f.exitSpot, Qt::LeftButton);
        QCOMPARE(s.terminated, 1);
        QVERIFY(!s.w.splashFrame->isVisible());
        QCOMPARE(f.windowOpacity(), 0.0);
        // The exit spot has lost its handler: a second click does nothing.
        QTest::mouseClick(f.exitSpot, Qt::LeftButton);
        QCOMPARE(s.terminated, 1);

        Session t;
        t.f().exitEntry->trigger();
        QCOMPARE(t.terminated, 1);
        QCOMPARE(t.f().windowOpacity(), 1.0);
    }

    void splashAndMoving()
    {
        Session s;
        MainWindow& f = s.f();
        SplashFrame& splash = *s.w.splashFrame;
        QCOMPARE(splash.size(), QSize(717, 525));
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(splash.cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(qRound(splash.windowOpacity() * 255), 100);
        QVERIFY(!splash.mask().contains(QPoint(1, 1)));
        QVERIFY(splash.mask().contains(QPoint(25, 25)));
        QVERIFY(splash.mask().contains(QPoint(358, 0)));

        tolvo::app::ShowMainWindow(s.w);
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.move(200, 150);
        QCOMPARE(splash.pos(), QPoint(182, 120));

        // Dragging by the background moves the window, and the splash follows.
        const QPoint start = f.pos();
        const QPoint grip(600, 60);
        const QPoint globalGrip = f.background->mapToGlobal(grip);
        QTest::mousePress(f.background, Qt::LeftButton, {}, grip);
        QMouseEvent dragged(QEvent::MouseMove, QPointF(grip + QPoint(30, 20)),
                            QPointF(globalGrip + QPoint(30, 20)), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(f.background, &dragged);
        QMouseEvent released(QEvent::MouseButtonRelease, QPointF(grip),
                             QPointF(globalGrip + QPoint(30, 20)), Qt::LeftButton, Qt::NoButton,
                             {});
        QApplication::sendEvent(f.background, &released);
        QCOMPARE(f.pos(), start + QPoint(30, 20));
        QCOMPARE(splash.pos(), f.pos() - QPoint(18, 30));

        // A click on the splash brings the main window forward and leaves the splash open.
        f.hide();
        QTest::mouseClick(splash.face, Qt::LeftButton);
        QVERIFY(f.isVisible());
        QVERIFY(splash.isVisible());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
