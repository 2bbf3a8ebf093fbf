/*
 * The main window of the pay calculator. The constructor loads the rules in force, builds the menu
 * and controls, and then calls FormCreate to hide every input. A change to a job list, situation,
 * children count, higher post or martyr box leads through Recompute to ComputeCorps, which reads
 * the inputs into PayInputs and runs ComputePay against the shared PayState. It then shows the net
 * pay and bonus estimate. ExplanationTip only has text after a run has completed for the current
 * corps, and it explains a copy of that run's inputs and state. The mark field updates PayState
 * and the estimate on its own, without a full run.
 */
#include "tform1.h"

#include "report.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>

#include "controls/controls.h"
#include "conversion.h"
#include "explain.h"
#include "format.h"
#include "sysmenu.h"
#include "tform1_parts.h"
#include "tform1_texts.h"
#include "tform2.h"

using namespace tolvo::ui;
using namespace tolvo::ui::form1;
namespace texts = tolvo::ui::texts;

namespace {

// "ج.د " and the amount in the pattern "### #00.00".
QString AmountText(const tolvo::Exact& amount)
{
    // The amount is formatted with the user's number settings, so its separators follow the system
    // locale.
    return Utf8(tolvo::kCurrencyPrefix) +
           QString::fromStdString(tolvo::FormatMainAmount(amount, UserNumberSettings()));
}

}  // namespace

// ------------------------------------------------------------------ creation

TForm1::TForm1(QWidget* parent) : QMainWindow(parent, Qt::Window | Qt::FramelessWindowHint)
{
    frxReport1 = std::make_unique<tolvo::report::Report>(tolvo::report::Document::MonthlySlip);
    frxReport2 = std::make_unique<tolvo::report::Report>(tolvo::report::Document::AnnualStatement);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tolvo"));
    setLayoutDirection(Qt::RightToLeft);
    // Terminate ends the event loop rather than closing only this window.
    Terminate = [] { QCoreApplication::quit(); };
    QString rulesError;
    // The rules are loaded before any control is built. A load error is kept in rulesError and
    // shown only at the end of the constructor, so the message box appears over a finished window.
    rules_ = LoadRulesInForce(UserRulesPath(), CurrentMonth(), rulesError);

    BuildMenu();
    Client = new QWidget(this);
    Client->setObjectName(QStringLiteral("Client"));
    Client->setFixedSize(kClientWidth, kClientHeight);
    // The panel itself holds the focus at start, so that no input shows a focus frame.
    Client->setFocusPolicy(Qt::ClickFocus);
    setCentralWidget(Client);
    BuildControls();
    // The window height adds the menu bar to the client panel, so the panel keeps its full 682 by
    // 456 size.
    setFixedSize(kClientWidth, kClientHeight + MenuBarHeight());
    layout()->activate();

    // Keyboard preview: the window sees typed keys before the focused control.
    qApp->installEventFilter(this);

    // FormCreate runs last because it touches controls that BuildControls creates.
    FormCreate();
    // A refused rules file leaves the built-in rules in force.
    if (!rulesError.isEmpty()) ShowError(this, rulesError);
}

TForm1::~TForm1()
{
    // qApp is null once the application object is gone, so the filter is removed only while one
    // exists.
    if (qApp) qApp->removeEventFilter(this);
}

int TForm1::MenuBarHeight() const
{
    const int h = MainMenu->heightForWidth(kClientWidth);
    // heightForWidth returns a non-positive value when the menu bar has no height-for-width
    // layout, so the size hint is used instead.
    return h > 0 ? h : MainMenu->sizeHint().height();
}

void TForm1::FormCreate()
{
    // 1-2. Shape, system menu.
    ApplyWindowShape();
    RenameSystemMenu(this);
    // 3. The tickers run for the whole session.
    LMDScrollText1->start();
    LMDScrollText2->start();
    LMDScrollText3->start();
    // 4. The salary grid, built once.
    (void)tolvo::DefaultSalaryGrid();
    // 5. Nothing on view but the covers, the tickers and the martyr's-child box.
    SetDetailsReady(false);
    Label1->hide();
    Label2->clear();
    for (QWidget* w : std::initializer_list<QWidget*>{
             ElEdit1, ElSpinEdit2, ElSpinEdit3, ElSpinEdit4, ElSpinEdit6, ElComboBox2, ElComboBox3,
             ElSpinEdit1, ElSpinEdit5, ElComboBox4, ElEdit2, ElComboBox6, ElComboBox7, ElComboBox8,
             ElComboBox9, ElComboBox10})
        w->hide();
    LMDGraphicLabel1->setText(QString());
    LMDGraphicLabel2->setText(QString());
    // 6. Default situation (no computation is bound to the inputs yet).
    ResetSituationInputs(true);
    // 7-8.
    tolvo::ResetPayState(PayState);
    ElEdit2->setText(QString());
    ElEdit1->setText(QString());
    Image6->show();
    Client->setFocus();
}

// ------------------------------------------------------------- computations

void TForm1::ElComboBox6Change() { ComputeCorps(1, ElComboBox6); }
void TForm1::ElComboBox7Change() { ComputeCorps(2, ElComboBox7); }
void TForm1::ElComboBox8Change() { ComputeCorps(3, ElComboBox8); }
void TForm1::ElComboBox9Change() { ComputeCorps(4, ElComboBox9); }
void TForm1::ElComboBox10Change() { ComputeCorps(5, ElComboBox10); }
// List 1 computes for whichever corps is current, since corps outside 1 to 5 share it.
void TForm1::ElComboBox1Change() { ComputeCorps(CorpsCode, ElComboBox1); }

void TForm1::Recompute()
{
    // Corps 1 to 5 each have their own job list. Any other corps recomputes only when ElComboBox1
    // is the list JobListFor gives it; otherwise nothing runs.
    switch (CorpsCode) {
    case 1:
        ElComboBox6Change();
        break;
    case 2:
        ElComboBox7Change();
        break;
    case 3:
        ElComboBox8Change();
        break;
    case 4:
        ElComboBox9Change();
        break;
    case 5:
        ElComboBox10Change();
        break;
    default:
        if (JobListFor(CorpsCode) == ElComboBox1) ElComboBox1Change();
        break;
    }
}

void TForm1::ComputeCorps(int corps, ElComboBox* list)
{
    using namespace tolvo;
    // The rules may be null for an unknown corps. The window is still prepared below, but the run
    // stops at the job check.
    const CorpsRules* rules = Rules().corpsRules(corps);

    // The corps of the grid count grid echelons, whatever the contract submenu left behind.
    if (rules && !rules->countsYears()) RestoreEchelonCaption();

    // Prepare the window. The details spot stays covered unless this run completes.
    if (Form2) Form2->Edit1->clear();
    // The details stay covered and ExplanationTip returns empty until this run reaches its end for
    // the current corps.
    SetDetailsReady(false);
    for (QWidget* w : std::initializer_list<QWidget*>{
             ElEdit1, ElSpinEdit2, ElSpinEdit3, ElSpinEdit4, ElSpinEdit6, ElComboBox2, ElComboBox4})
        w->show();
    LMDGraphicLabel1->setText(QString());
    LMDGraphicLabel2->setText(QString());
    Label1->show();
    if (rules) {
        switch (rules->higherPost) {
        case CorpsRules::HigherPost::Show:
            Image4->hide();
            ElEdit2->show();
            break;
        case CorpsRules::HigherPost::Hide:
            Image4->show();
            ElEdit2->hide();
            break;
        case CorpsRules::HigherPost::Keep:
            break;
        }
    }

    // The job: none chosen (or a list that is not this corps') computes nothing.
    const int job = list->itemIndex();
    // An empty list gives index -1 and returns here, as does a stale list from another corps. The
    // amounts were already cleared above, so the window shows no figures.
    if (!rules || list != JobListFor(corps) || job < 0 ||
        job >= static_cast<int>(rules->jobs.size()))
        return;
    SetAutoLabel(Label1, QString::fromStdString(
                             CategoryCaption(rules->jobs[static_cast<std::size_t>(job)].category)));

    // Each return after this point must undo the wait cursor. The read lambda and the outcome
    // check both call unsetCursor before they return.
    setCursor(Qt::WaitCursor);
    PayInputs in;
    in.corps = corps;
    in.job = job;
    // A text that is not a whole number stops the run with the toolkit's error.
    auto read = [this](ElSpinEdit* box, int& out) {
        if (TextToInt(box->text(), out)) return true;
        unsetCursor();
        ShowError(this, InvalidIntegerMessage(box->text()));
        return false;
    };
    // The reads short-circuit, so only the first bad text is reported and the later inputs are not
    // read.
    if (!read(ElSpinEdit2, in.echelon) || !read(ElSpinEdit4, in.publicYears) ||
        !read(ElSpinEdit6, in.otherYears))
        return;

    // Family rows, by the situation.
    const QString status = ElComboBox2->text();
    if (status == Utf8(texts::kSingle)) {
        in.status = MaritalStatus::Single;
        Image6->show();
        ElComboBox3->hide();
        ElSpinEdit1->hide();
    } else {
        if (status == Utf8(texts::kWidowed)) {
            in.status = MaritalStatus::Widowed;
            // A widow's spouse is forced to idle, so the check below always gives SpouseWork::Idle
            // for this status.
            ElComboBox3->setText(Utf8(texts::kSpouseIdle));
            ElComboBox3->hide();
        } else {
            in.status = MaritalStatus::Married;
            ElComboBox3->show();
        }
        Image6->hide();
        ElSpinEdit1->show();
        in.spouse = ElComboBox3->text() == Utf8(texts::kSpouseIdle) ? SpouseWork::Idle
                                                                    : SpouseWork::Working;
        // With a children count of "0", children and older are not read and keep the values
        // PayInputs starts with.
        if (ElSpinEdit1->text() != QLatin1String("0")) {
            if (!read(ElSpinEdit1, in.children) || !read(ElSpinEdit5, in.older)) return;
        }
    }
    if (!read(ElSpinEdit3, in.absence)) return;
    in.mutual = ElComboBox4->text() == Utf8(texts::kYes);
    in.martyr = ElCheckBox3->isChecked();
    in.markTyped = !ElEdit1->text().isEmpty();

    // ComputePay fills PayState. Any outcome other than Computed or Error returns without a
    // message.
    const RunResult result = ComputePay(in, PayState, Rules());
    if (result.outcome != RunOutcome::Computed) {
        unsetCursor();
        if (result.outcome == RunOutcome::Error)
            ShowError(this, QString::fromStdString(result.error.message));
        return;
    }
    // The inputs are kept so that ExplanationTip can replay exactly this run.
    computed_ = in;
    SetCeiling(PayState.PerformanceCeiling);
    LMDGraphicLabel1->setText(AmountText(Exact::of(NetPayExact(PayState))));
    ShowEstimate(in.absence);
    // A run started from a list that is not the current corps' shows its figures but leaves the
    // details covered.
    SetDetailsReady(corps == CorpsCode);
    unsetCursor();
}

QString TForm1::ExplanationTip() const
{
    if (!detailsReady_) return QString();
    // Both the inputs and the state are copied, so the explanation cannot change what the window
    // shows. markTyped is refreshed because the mark may have been typed or cleared since the run.
    tolvo::PayInputs in = computed_;
    in.markTyped = !ElEdit1->text().isEmpty();
    tolvo::TPayState state = PayState;
    tolvo::Explanation why;
    if (!tolvo::ExplainPay(in, state, Rules(), why)) return QString();
    // The figure names and formulas read left to right, their captions right to
    // left beside them; long formulas wrap so that the tip fits beside the window.
    QString rows;
    for (const tolvo::ExplainedFigure& f : why.figures) {
        rows += QStringLiteral("<tr><td align=right style=\"white-space:nowrap\">%1</td><td "
                               "width=10></td><td dir=ltr>%2</td></tr>")
                    .arg(Utf8(tolvo::InfoOf(f.figure).caption).toHtmlEscaped(),
                         QString::fromStdString(tolvo::ExplanationLine(f)).toHtmlEscaped());
    }
    // The fixed table width of 820 is what the wrapping of long formulas is sized against.
    return QStringLiteral(
               "<table dir=rtl width=820 cellspacing=0 cellpadding=0 style=\"font-size:11px\">") +
           rows + QStringLiteral("</table>");
}

void TForm1::SetDetailsReady(bool ready)
{
    detailsReady_ = ready;
    // Image2 covers the details spot whenever no completed run is on view.
    Image2->setVisible(!ready);
}

void TForm1::SetCeiling(int ceiling)
{
    PayState.PerformanceCeiling = ceiling;
    // The ceiling is stored in PayState before it is shown, because MarkAboveCeiling reads it from
    // there.
    Label3->setText(QString::number(ceiling));
}

void TForm1::ShowEstimate(int absenceDays)
{
    if (!ElEdit1->text().isEmpty())
        LMDGraphicLabel2->setText(
            AmountText(tolvo::PerformanceBonusExact(PayState, absenceDays, Rules())));
    else
        LMDGraphicLabel2->setText(QString());
    // When the mark exceeds the ceiling, the red marker replaces any estimate set just above.
    if (tolvo::MarkAboveCeiling(PayState)) ShowOverCeiling();
}

void TForm1::ShowOverCeiling()
{
    LMDGraphicLabel2->setText(Utf8(tolvo::kOverCeilingMarker));
    LMDGraphicLabel2->setLightColor(QColor(255, 0, 0));
}

void TForm1::SetAutoLabel(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
}

// ------------------------------------------------------------ the inputs

void TForm1::ElSpinEdit1Change()
{
    const int children = ElSpinEdit1->value();
    // The older-children count is clamped to the children count. For example, with children 2 and
    // older 3, older is set to "2" before the recompute reads both.
    if (children < ElSpinEdit5->value()) ElSpinEdit5->setText(ElSpinEdit1->text());
    Recompute();
    if (children <= 0 || ElComboBox2->text() == Utf8(texts::kSingle)) {
        ElSpinEdit5->hide();
    } else {
        ElSpinEdit5->show();
        // The older-children input's maximum follows the children count, so it cannot later go
        // past it.
        ElSpinEdit5->setMaxValue(children);
    }
}

void TForm1::ElComboBox2Change()
{
    // The recompute runs before the visibility changes below, so the visibility set by
    // ComputeCorps is then overridden by the status chosen here.
    Recompute();
    const QString status = ElComboBox2->text();
    const bool withChildren = ElSpinEdit1->value() > 0;
    if (status == Utf8(texts::kMarried)) {
        Image6->hide();
        ElComboBox3->show();
        ElSpinEdit1->show();
        Image7->hide();
        if (withChildren) ElSpinEdit5->show();
    } else if (status == Utf8(texts::kWidowed)) {
        ElComboBox3->hide();
        ElSpinEdit1->show();
        ElSpinEdit5->hide();
        Image6->hide();
        Image7->show();
        if (withChildren) ElSpinEdit5->show();
    } else if (status == Utf8(texts::kSingle)) {
        ElComboBox3->hide();
        ElSpinEdit1->hide();
        ElSpinEdit5->hide();
        Image6->show();
    }
}

void TForm1::ElEdit2Change()
{
    const QString text = ElEdit2->text();
    if (text.isEmpty()) {
        // An empty higher-post text means no bonus. A bad text returns before the recompute and
        // keeps the previous bonus.
        PayState.HigherPostBonus = 0;
    } else {
        int points = 0;
        if (!TextToInt(text, points)) {
            ShowError(this, InvalidIntegerMessage(text));
            return;
        }
        // The points are turned into an amount by the rules in force, and PayState stores it as a
        // double.
        PayState.HigherPostBonus = Rules().higherPostAmount(points).toDouble();
    }
    Recompute();
}

void TForm1::ElEdit1Change()
{
    const QString text = ElEdit1->text();
    if (text.isEmpty()) {
        // mark_ records whether the last text was empty, refused or read.
        mark_ = MarkReading::Empty;
        LMDGraphicLabel2->setText(QString());
        return;
    }
    tolvo::Decimal mark;
    if (!ReadMark(text, mark)) {
        mark_ = MarkReading::Refused;
        ShowError(this, InvalidFloatMessage(text));
        return;
    }
    mark_ = MarkReading::Read;
    // The mark is kept both exact and as a double for the parts of PayState that read each one.
    PayState.PerformanceRateExact = mark;
    PayState.PerformanceRate = mark.toDouble();
    // The ceiling is refreshed for the current corps and category before the comparison, since the
    // mark can change without a full run.
    if (const tolvo::CorpsRules* corps = Rules().corpsRules(CorpsCode))
        SetCeiling(corps->ceilingFor(PayState.Category));
    if (tolvo::MarkAboveCeiling(PayState)) {
        ShowOverCeiling();
        return;
    }
    int absence = 0;
    if (!TextToInt(ElSpinEdit3->text(), absence)) {
        ShowError(this, InvalidIntegerMessage(ElSpinEdit3->text()));
        return;
    }
    // Only the estimate is updated here, and the net pay stays as the last run left it.
    LMDGraphicLabel2->setText(AmountText(tolvo::PerformanceBonusExact(PayState, absence, Rules())));
}

void TForm1::ElCheckBox3Click() { Recompute(); }

void TForm1::ElEdit1Enter()
{
    ElEdit1->setText(QString());
    LMDGraphicLabel2->setText(QString());
}

void TForm1::ElEdit1KeyPress(QChar& key)
{
    if (key.isNull()) return;
    // Digits and a comma always pass. With a separator of ".", the key '.' also passes, while 'a'
    // is replaced by a null key. A null key on entry is left unchanged.
    if ((key >= QLatin1Char('0') && key <= QLatin1Char('9')) || key == QLatin1Char(',')) return;
    // The decimal separator the mark is read with, where it is not a comma.
    const QString separator = DecimalSeparator();
    if (separator.size() == 1 && key == separator.at(0)) return;
    key = QChar();
}
