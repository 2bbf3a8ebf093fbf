// The real main window: that its widgets show the pay screen and tell it the
// user's acts (the screen's behaviour itself: tests/core/screen_test.cpp), the
// keyboard and the clipboard of its boxes, the explanations, the rules file in
// force, the details, the names, and the window chrome.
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
#include "month.h"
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
    emit f.corpsMenu(tolvo::CorpsMenu::Special)->aboutToShow();
    item->trigger();
    emit f.corpsMenu(tolvo::CorpsMenu::Special)->aboutToHide();
}

// The window shown with a teacher's job computed: its mark box, to type into.
QLineEdit* TeacherMarkBox(MainWindow& f, int job)
{
    f.show();
    if (!QTest::qWaitForWindowActive(&f)) return nullptr;
    ChooseSpecial(f, f.corpsEntry(1));
    f.jobList(1)->setItemIndex(job);
    return f.markBox->findChild<QLineEdit*>();
}

void ChooseCommon(MainWindow& f, QMenu* submenu, QAction* item)
{
    emit f.corpsMenu(tolvo::CorpsMenu::Common)->aboutToShow();
    if (submenu) emit submenu->aboutToShow();
    item->trigger();
    emit f.corpsMenu(tolvo::CorpsMenu::Common)->aboutToHide();
    QCoreApplication::processEvents();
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
    ChooseSpecial(f, f.corpsEntry(1));
    f.jobList(1)->setItemIndex(3);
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
        QCOMPARE(f.Screen().record().HigherPostBonus.toDouble(), 5000.0);
        QCOMPARE(f.netPayLabel->text(), Amount(tolvo::Exact::of(tolvo::NetPayExact(expected))));
        QCOMPARE(f.Screen().situation().rules().pointValue, 50);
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
        QCOMPARE(f.Screen().corps(), 0);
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
                 f.jobList(0), f.familyStatusList, f.spouseWorkList, f.mutualList, f.jobList(1),
                 f.jobList(2), f.jobList(3), f.jobList(4), f.jobList(5)})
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
        for (QMenu* menu :
             {f.corpsMenu(tolvo::CorpsMenu::Special), f.corpsMenu(tolvo::CorpsMenu::Common)}) {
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
             {f.fileMenu, f.corpsMenu(tolvo::CorpsMenu::Special),
              f.corpsMenu(tolvo::CorpsMenu::Common), f.corpsMenu(tolvo::CorpsMenu::Contract),
              f.corpsMenu(tolvo::CorpsMenu::Professional)})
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

    // The window shows what the screen says: a clerk's journey through the real
    // controls, found by the captions a screen reader says, with every widget
    // agreeing with the screen's view at each step and the figures with the engine's.
    void theWindowShowsTheScreen()
    {
        Session s;
        MainWindow& f = s.f();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        auto* echelon = Named<SpinBox>(f, U("الدرجة"));
        auto* status = Named<PickList>(f, U("الحالة العائلية"));
        auto* spouse = Named<PickList>(f, U("الأجر الوحيد"));
        auto* children = Named<SpinBox>(f, U("عدد الأطفال"));
        auto* older = Named<SpinBox>(f, U("منهم أكبر من 10 سنة"));
        auto* publicYears = Named<SpinBox>(f, U("خبرة سابقة في القطاع العام"));
        auto* absence = Named<SpinBox>(f, U("عدد أيام الغياب"));
        auto* mutual = Named<PickList>(f, U("التعاضدية"));
        auto* martyr = Named<tolvo::ui::CheckBox>(f, U("ابن شهيد"));
        auto* mark = Named<tolvo::ui::TextBox>(f, U("نقطة المردودية"));
        auto* higherPost = Named<tolvo::ui::TextBox>(f, U("منصب عالي"));
        auto* net = Named<tolvo::ui::EffectLabel>(f, U("الأجر الشهري الصافي"));
        auto* estimate = Named<tolvo::ui::EffectLabel>(f, U("المردودية كل ثلاثي"));
        QVERIFY(echelon && status && spouse && children && older && publicYears && absence &&
                mutual && martyr && mark && higherPost && net && estimate);
        const std::pair<tolvo::Input, QWidget*> inputs[] = {
            {tolvo::Input::Echelon, echelon},       {tolvo::Input::Status, status},
            {tolvo::Input::Spouse, spouse},         {tolvo::Input::Children, children},
            {tolvo::Input::Older, older},           {tolvo::Input::PublicYears, publicYears},
            {tolvo::Input::Absence, absence},       {tolvo::Input::Mutual, mutual},
            {tolvo::Input::Martyr, martyr},         {tolvo::Input::Mark, mark},
            {tolvo::Input::HigherPost, higherPost},
        };
        auto agree = [&](const char* step) {
            const tolvo::ScreenView& v = f.Screen().view();
            auto same = [step](bool ok, const QString& what) {
                if (!ok)
                    QTest::qFail(qPrintable(QString::fromLatin1(step) + ": " + what), __FILE__,
                                 __LINE__);
                return ok;
            };
            bool ok = same(net->text() == U(v.netPay.c_str()), net->text()) &&
                      same(estimate->text() == U(v.estimate.c_str()), estimate->text()) &&
                      same(f.ceilingLabel->text() == U(v.ceiling.c_str()), "ceiling") &&
                      same(f.corpsHeading->text() == U(v.heading.c_str()), "heading") &&
                      same(Shown(f.categoryLabel) == v.categoryShown, "category") &&
                      same(Shown(f.detailsCover) == v[tolvo::Cover::Details], "details") &&
                      same(Shown(f.familyCover) == v[tolvo::Cover::Family], "family cover") &&
                      same(Shown(f.higherPostCover) == v[tolvo::Cover::HigherPost], "cover") &&
                      same(echelon->maxValue() == v.echelonLimit, "echelon limit") &&
                      same(older->maxValue() == v.olderLimit, "older limit");
            for (const auto& [input, w] : inputs)
                ok = ok && same(Shown(w) == v[input].shown, w->accessibleName());
            for (const auto& [input, w] : {std::pair{tolvo::Input::Echelon, echelon},
                                           {tolvo::Input::Children, children},
                                           {tolvo::Input::Older, older}})
                ok = ok && same(w->text() == U(v[input].text.c_str()), w->accessibleName());
            ok = ok && same(status->itemIndex() == v[tolvo::Input::Status].choice, "status") &&
                 same(mark->text() == U(v[tolvo::Input::Mark].text.c_str()), mark->text());
            for (const tolvo::JobListView& l : v.jobLists)
                ok = ok && same(Shown(f.jobList(l.corps)) == l.shown &&
                                    f.jobList(l.corps)->itemIndex() == l.choice,
                                QString::number(l.corps));
            return ok;
        };
        QVERIFY(agree("start"));

        ChooseSpecial(f, f.corpsEntry(1));
        QVERIFY(agree("teaching"));
        f.jobList(1)->setItemIndex(1);
        QVERIFY(agree("job"));
        echelon->setValue(3);
        status->setText(U(kMarried));
        children->setValue(2);
        older->setValue(1);
        spouse->setText(U(kWorking));
        publicYears->setValue(5);
        absence->setValue(3);
        mutual->setText(U("نعم"));
        martyr->setChecked(true);
        higherPost->setText(QStringLiteral("100"));
        mark->setText(QStringLiteral("35"));
        QVERIFY(agree("situation"));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        tolvo::PayInputs in;
        in.corps = 1;
        in.job = 1;
        in.echelon = 3;
        in.status = tolvo::MaritalStatus::Married;
        in.spouse = tolvo::SpouseWork::Working;
        in.children = 2;
        in.older = 1;
        in.publicYears = 5;
        in.absence = 3;
        in.mutual = in.martyr = true;
        in.higherPostPoints = 100;
        in.markTyped = true;
        in.mark = tolvo::Decimal{35, 0};
        tolvo::PayRecord expected;
        QCOMPARE(tolvo::ComputePay(in, expected).outcome, tolvo::RunOutcome::Computed);
        QCOMPARE(f.Screen().record().NetPay, expected.NetPay);
        QCOMPARE(net->text(), Amount(tolvo::Exact::of(expected.NetPay)));
        QCOMPARE(estimate->text(), Amount(tolvo::PerformanceBonusExact(expected, 3)));
        QCOMPARE(f.detailsSpot->focusPolicy(), Qt::TabFocus);  // computed: the details open

        // A box that does not read: the message, the figures whole, the cursor back.
        publicYears->setText(QString());
        QCOMPARE(errors, QStringList{QStringLiteral("'' is not a valid integer value")});
        QCOMPARE(f.Screen().record().NetPay, expected.NetPay);
        QCOMPARE(f.cursor().shape(), Qt::ArrowCursor);
        publicYears->setValue(5);

        // A press on the job list empties the results before it drops down.
        QTest::mousePress(f.jobList(1)->findChild<QComboBox*>(), Qt::LeftButton, {},
                          QPoint(20, 10));
        QVERIFY(net->text().isEmpty() && estimate->text().isEmpty());
        QVERIFY(!Shown(f.categoryLabel));
        QVERIFY(agree("pressed"));
        f.jobList(1)->hidePopup();

        // Contract staff over the ceiling: the marker in red, years of work up to 40.
        ChooseCommon(f, f.corpsMenu(tolvo::CorpsMenu::Contract), f.corpsEntry(11));
        QVERIFY(agree("contract agents"));
        QVERIFY(Shown(f.yearsCaption));
        QCOMPARE(Named(f, U("سنوات العمل")), static_cast<QWidget*>(echelon));
        f.jobList(0)->setItemIndex(2);
        echelon->setValue(30);
        mark->setText(QStringLiteral("45"));
        QVERIFY(agree("over the ceiling"));
        QCOMPARE(estimate->text(), QStringLiteral("xxXXXxx"));
        QCOMPARE(f.estimateLabel->lightColor(), QColor(255, 0, 0));
        QCOMPARE(f.cursor().shape(), Qt::ArrowCursor);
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

        ChooseSpecial(f, f.corpsEntry(1));
        f.jobList(1)->setItemIndex(0);
        QCOMPARE(f.Client->childAt(details), static_cast<QWidget*>(f.detailsSpot));
        for (QWidget* input : std::initializer_list<QWidget*>{f.echelonBox, f.familyStatusList,
                                                              f.higherPostBox, f.markBox}) {
            QWidget* hit = f.Client->childAt(input->geometry().center());
            QVERIFY2(hit == input || input->isAncestorOf(hit), qPrintable(input->objectName()));
        }
        s.w.paySlipDialog->nameBox->setText(QStringLiteral("x"));
        f.jobList(1)->setItemIndex(1);  // a new job empties the name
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
            ChooseCommon(f, f.corpsMenu(tolvo::CorpsMenu::Contract), f.corpsEntry(11));
        else
            ChooseCommon(f, f.corpsMenu(tolvo::CorpsMenu::Professional), f.corpsEntry(8));
        f.jobList(0)->setItemIndex(toCommon ? 5 : 2);
        f.echelonBox->setValue(7);
        f.absenceBox->setValue(2);
        QVERIFY(!Shown(f.detailsCover));

        if (toCommon)
            ChooseCommon(f, nullptr, f.corpsEntry(6));
        else
            ChooseSpecial(f, f.corpsEntry(5));
        QVERIFY(Shown(f.detailsCover));
        QVERIFY(!DetailsOpenTheDialog(s.w));

        PickList* list = f.jobList(f.Screen().corps());
        list->setItemIndex(0);
        QVERIFY(!Shown(f.detailsCover));
        QVERIFY(DetailsOpenTheDialog(s.w));
        QCOMPARE(s.w.paySlipDialog->jobTitleBox->text(), list->itemText(0));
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
        QCOMPARE(f.Screen().record().PerformanceRate.toDouble(), rate);
        QCOMPARE(f.estimateLabel->text(),
                 Amount(tolvo::PerformanceBonusExact(f.Screen().record(), 0)));
        // The documents read the mark the box shows.
        QCOMPARE(f.Screen().situation().mark()->toDouble(), rate);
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
        QCOMPARE(f.Screen().record().PerformanceRate.toDouble(), 35.0);
        QCOMPARE(f.estimateLabel->text(),
                 Amount(tolvo::PerformanceBonusExact(f.Screen().record(), 3)));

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
            QCOMPARE(f.Screen().record().PerformanceRate.toDouble(), cell.rate);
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
            QCOMPARE(f.Screen().record().PerformanceRate.toDouble(), read.toDouble());
            QCOMPARE(f.estimateLabel->text(),
                     Amount(tolvo::PerformanceBonusExact(f.Screen().record(), 0)));
        } else {
            QCOMPARE(f.Screen().record().HigherPostBonus.toDouble(), shown.toInt() * 45.0);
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
        QCOMPARE(f.Screen().corps(), 8);
        tolvo::office::MonthRun run;
        QVERIFY2(tolvo::office::RunMonth(*w->registerFile(), tolvo::YearMonth::current(), run, e),
                 e.c_str());
        QCOMPARE(run.lines.size(), std::size_t(1));
        QCOMPARE(f.Screen().record().NetPay.raw(), run.lines[0].state.NetPay.raw());
        QCOMPARE(f.Screen().record().PerformanceRate.compare(15), 0);
        QVERIFY(!w->openServant(servant.id + 1));  // not in the register: nothing changes
        QCOMPARE(f.Screen().record().NetPay.raw(), run.lines[0].state.NetPay.raw());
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
        for (QWidget* jobs :
             {f.jobList(0), f.jobList(1), f.jobList(2), f.jobList(3), f.jobList(4), f.jobList(5)})
            QCOMPARE(jobs->accessibleName(), U("الوظيفة"));
        QCOMPARE(f.findChild<QAction*>(QStringLiteral("N10")),
                 f.corpsMenu(tolvo::CorpsMenu::Contract)->menuAction());
        QCOMPARE(f.findChild<QAction*>(QStringLiteral("N17")), f.corpsEntry(12));

        emit f.corpsMenu(tolvo::CorpsMenu::Common)->aboutToShow();
        emit f.corpsMenu(tolvo::CorpsMenu::Contract)->aboutToShow();
        QCOMPARE(Named(f, U("سنوات العمل")), f.echelonBox);
        f.corpsEntry(6)->trigger();
        emit f.corpsMenu(tolvo::CorpsMenu::Common)->aboutToHide();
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
        ChooseSpecial(f, f.corpsEntry(1));
        f.jobList(1)->setItemIndex(0);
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
        ChooseSpecial(f, f.corpsEntry(2));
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
