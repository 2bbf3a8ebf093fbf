/*
 * The main window. It loads the rules in force, builds its menu, its fixed-size client panel and
 * its controls, then starts in a covered, empty state. Each corps has its own job list, and every
 * input change goes through Recompute to ComputeCorps. That reads all inputs into PayInputs, runs
 * situation_.compute into PayState, and shows the net pay and the performance-bonus estimate. The
 * mark edit follows a shorter path: it applies the mark to PayState and refreshes the ceiling and
 * the estimate without a full run. detailsReady_ decides whether the details area is uncovered and
 * whether the explanation tooltip is given.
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
#include "tform2.h"

using namespace tolvo::ui;
using namespace tolvo::ui::form1;

namespace {

// "ج.د " and the amount in the pattern "### #00.00".
QString AmountText(const tolvo::Exact& amount, const tolvo::NumberSettings& ns)
{
    return Utf8(tolvo::kCurrencyPrefix) +
           QString::fromStdString(tolvo::FormatMainAmount(amount, ns));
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
    Terminate = [] { QCoreApplication::quit(); };
    QString rulesError;
    // The rules come first, because situation_ is built from rules_.set. A refusal is kept in
    // rulesError and shown only once the window is built.
    rules_ = LoadRulesInForce(UserRulesPath(), CurrentMonth(), rulesError);
    situation_ = tolvo::Situation(rules_.set, UserNumberSettings());

    BuildMenu();
    Client = new QWidget(this);
    Client->setObjectName(QStringLiteral("Client"));
    Client->setFixedSize(kClientWidth, kClientHeight);
    // The panel itself holds the focus at start, so that no input shows a focus frame.
    Client->setFocusPolicy(Qt::ClickFocus);
    setCentralWidget(Client);
    BuildControls();
    // The menu bar's height is added, so the client panel keeps exactly kClientHeight.
    setFixedSize(kClientWidth, kClientHeight + MenuBarHeight());
    layout()->activate();

    // Keyboard preview: the window sees typed keys before the focused control.
    qApp->installEventFilter(this);

    FormCreate();
    // A refused rules file leaves the built-in rules in force.
    if (!rulesError.isEmpty()) ShowError(this, rulesError);
}

TForm1::~TForm1()
{
    if (qApp) qApp->removeEventFilter(this);
}

int TForm1::MenuBarHeight() const
{
    const int h = MainMenu->heightForWidth(kClientWidth);
    // heightForWidth gives no positive height when the bar does not compute one, so the size hint
    // is used instead.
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
    // 4. Nothing on view but the covers, the tickers and the martyr's-child box.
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
// Each corps list passes its own corps number, 1 to 5.
void TForm1::ElComboBox7Change() { ComputeCorps(2, ElComboBox7); }
void TForm1::ElComboBox8Change() { ComputeCorps(3, ElComboBox8); }
void TForm1::ElComboBox9Change() { ComputeCorps(4, ElComboBox9); }
void TForm1::ElComboBox10Change() { ComputeCorps(5, ElComboBox10); }
// Passes the corps in force; ComputeCorps computes only if ElComboBox1 is that corps' list.
void TForm1::ElComboBox1Change() { ComputeCorps(CorpsCode, ElComboBox1); }

// Re-runs the computation with the list of the corps in force. The default case computes only when
// that corps' list is ElComboBox1.
void TForm1::Recompute()
{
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
    const CorpsRules* rules = Rules().corpsRules(corps);

    // The corps of the grid count grid echelons, whatever the contract submenu left behind.
    if (rules && !rules->countsYears()) RestoreEchelonCaption();

    // Prepare the window. The details spot stays covered unless this run completes.
    if (Form2) Form2->Edit1->clear();
    // The details stay covered unless this run reaches its end (see SetDetailsReady below).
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
            // Keep leaves the higher-post cover and edit exactly as the previous corps left them.
            break;
        }
    }

    // The job: none chosen (or a list that is not this corps') computes nothing.
    const int job = list->itemIndex();
    // Nothing is computed without rules, for a list that is not this corps' own, or for a job
    // index outside the job table, including no selection (-1).
    if (!rules || list != JobListFor(corps) || job < 0 ||
        job >= static_cast<int>(rules->jobs.size()))
        return;
    SetAutoLabel(Label1, QString::fromStdString(
                             CategoryCaption(rules->jobs[static_cast<std::size_t>(job)].category)));

    // Every later early return resets the cursor, either in ReadInteger or before the run's error
    // is shown.
    setCursor(Qt::WaitCursor);
    PayInputs in;
    in.corps = corps;
    in.job = job;
    if (!ReadInteger(ElSpinEdit2, in.echelon) || !ReadInteger(ElSpinEdit4, in.publicYears) ||
        !ReadInteger(ElSpinEdit6, in.otherYears))
        return;

    // Family rows, by the situation.
    const std::optional<MaritalStatus> status = StatusAt(ElComboBox2->itemIndex());
    // An unreadable status is computed as married, while the family rows still get the empty
    // optional.
    in.status = status.value_or(MaritalStatus::Married);
    const FamilyRows rows = FamilyRowsAfter(FamilyEvent::Computed, status, 0);
    if (rows.spouseToIdle) ElComboBox3->setItemIndex(IndexOf(SpouseWork::Idle));
    ShowFamilyRows(rows);
    if (in.status != MaritalStatus::Single) {
        in.spouse = SpouseAt(ElComboBox3->itemIndex());
        // When the children box reads exactly "0", neither count is read, and both keep PayInputs'
        // defaults.
        if (ElSpinEdit1->text() != QLatin1String("0")) {
            if (!ReadInteger(ElSpinEdit1, in.children) || !ReadInteger(ElSpinEdit5, in.older))
                return;
        }
    }
    if (!ReadInteger(ElSpinEdit3, in.absence)) return;
    in.mutual = MutualAt(ElComboBox4->itemIndex()) == Mutual::Yes;
    in.martyr = ElCheckBox3->isChecked();
    in.markTyped = situation_.markTyped();

    situation_.in = in;
    const RunResult result = situation_.compute(PayState);
    // An outcome that is neither Computed nor Error returns silently, with the details still
    // covered.
    if (result.outcome != RunOutcome::Computed) {
        unsetCursor();
        if (result.outcome == RunOutcome::Error)
            ShowError(this, QString::fromStdString(result.error.message));
        return;
    }
    SetCeiling(PayState.PerformanceCeiling);
    LMDGraphicLabel1->setText(
        AmountText(Exact::of(NetPayExact(PayState)), situation_.numberSettings()));
    ShowEstimate(in.absence);
    // A run started from another corps' list still shows its figures, but keeps the details
    // covered.
    SetDetailsReady(corps == CorpsCode);
    unsetCursor();
}

QString TForm1::ExplanationTip() const
{
    if (!detailsReady_) return QString();
    // Explains from copies of the inputs and of PayState, so hovering never changes the window's
    // state. The tooltip is empty when the details are covered or when the explanation fails.
    tolvo::PayInputs in = situation_.inputs();
    in.markTyped = situation_.markTyped();
    tolvo::TPayState state = PayState;
    tolvo::Explanation why;
    if (!tolvo::ExplainPay(in, state, Rules(), why)) return QString();
    // The figure names and formulas read left to right, their captions right to
    // left beside them; long formulas wrap so that the tip fits beside the window.
    QString rows;
    for (const tolvo::ExplainedFigure& f : why.figures) {
        // Both cells are HTML-escaped, so a caption or formula containing < or & cannot break the
        // table.
        rows += QStringLiteral("<tr><td align=right style=\"white-space:nowrap\">%1</td><td "
                               "width=10></td><td dir=ltr>%2</td></tr>")
                    .arg(Utf8(tolvo::InfoOf(f.figure).caption).toHtmlEscaped(),
                         QString::fromStdString(tolvo::ExplanationLine(f)).toHtmlEscaped());
    }
    return QStringLiteral(
               "<table dir=rtl width=820 cellspacing=0 cellpadding=0 style=\"font-size:11px\">") +
           rows + QStringLiteral("</table>");
}

void TForm1::SetDetailsReady(bool ready)
{
    detailsReady_ = ready;
    Image2->setVisible(!ready);
}

void TForm1::SetCeiling(int ceiling)
{
    PayState.PerformanceCeiling = ceiling;
    Label3->setText(QString::number(ceiling));
}

void TForm1::ShowEstimate(int absenceDays)
{
    // The estimate is shown only once a mark has been typed. A mark above the ceiling then
    // replaces it with the red over-ceiling marker.
    if (situation_.markTyped())
        LMDGraphicLabel2->setText(
            AmountText(tolvo::PerformanceBonusExact(PayState, absenceDays, Rules()),
                       situation_.numberSettings()));
    else
        LMDGraphicLabel2->setText(QString());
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

bool TForm1::ReadInteger(ElSpinEdit* box, int& out)
{
    // A text that is not a whole number stops the run with the toolkit's error.
    if (tolvo::ParseInteger(box->text().toStdString(), out)) return true;
    unsetCursor();
    ShowError(this, InvalidIntegerMessage(box->text()));
    return false;
}

void TForm1::ShowFamilyRows(const tolvo::FamilyRows& rows)
{
    auto apply = [](QWidget* w, const std::optional<bool>& shown) {
        if (shown) w->setVisible(*shown);
    };
    apply(Image6, rows.familyCover);
    apply(Image7, rows.singleSalaryCover);
    apply(ElComboBox3, rows.spouse);
    apply(ElSpinEdit1, rows.children);
    apply(ElSpinEdit5, rows.older);
    // A limit of 0 leaves the older-children box's maximum unchanged.
    if (rows.olderLimit > 0) ElSpinEdit5->setMaxValue(rows.olderLimit);
}

// ------------------------------------------------------------ the inputs

void TForm1::ElSpinEdit1Change()
{
    const int children = ElSpinEdit1->value();
    // Older children cannot outnumber children: with children at 2 and older at 3, older becomes
    // "2" before the recomputation.
    if (children < ElSpinEdit5->value()) ElSpinEdit5->setText(ElSpinEdit1->text());
    Recompute();
    // Applied after Recompute, which sets the rows for its own Computed event, so these rows for
    // the children change win.
    ShowFamilyRows(tolvo::FamilyRowsAfter(tolvo::FamilyEvent::ChildrenChanged,
                                          tolvo::StatusAt(ElComboBox2->itemIndex()), children));
}

void TForm1::ElComboBox2Change()
{
    Recompute();
    ShowFamilyRows(tolvo::FamilyRowsAfter(tolvo::FamilyEvent::StatusChosen,
                                          tolvo::StatusAt(ElComboBox2->itemIndex()),
                                          ElSpinEdit1->value()));
}

void TForm1::ElEdit2Change()
{
    tolvo::InputError error;
    // A refused higher-post value shows the reader's error and does not recompute.
    if (!situation_.setHigherPost(ElEdit2->text().toStdString(), &error)) {
        ShowError(this, InputErrorMessage(error));
        return;
    }
    Recompute();
}

void TForm1::ElEdit1Change()
{
    const QString text = ElEdit1->text();
    tolvo::InputError error;
    switch (situation_.setMark(text.toStdString(), &error)) {
    case tolvo::MarkReading::Empty:
        LMDGraphicLabel2->setText(QString());
        return;
    case tolvo::MarkReading::Refused:
        ShowError(this, InputErrorMessage(error));
        return;
    case tolvo::MarkReading::Read:
        break;
    }
    // The mark goes straight into PayState without a full run; the ceiling is looked up again for
    // the state's category.
    situation_.applyMark(PayState);
    if (const tolvo::CorpsRules* corps = Rules().corpsRules(CorpsCode))
        SetCeiling(corps->ceilingFor(PayState.Category));
    if (tolvo::MarkAboveCeiling(PayState)) {
        ShowOverCeiling();
        return;
    }
    int absence = 0;
    // The absence days are read afresh; an unreadable value shows the error and leaves the
    // estimate as it was.
    if (!ReadInteger(ElSpinEdit3, absence)) return;
    LMDGraphicLabel2->setText(AmountText(tolvo::PerformanceBonusExact(PayState, absence, Rules()),
                                         situation_.numberSettings()));
}

void TForm1::ElCheckBox3Click() { Recompute(); }

void TForm1::ElEdit1Enter()
{
    // Entering the mark edit clears both the mark and the estimate, so a new mark is always typed
    // whole.
    ElEdit1->setText(QString());
    LMDGraphicLabel2->setText(QString());
}

void TForm1::ElEdit1KeyPress(QChar& key)
{
    if (key.isNull()) return;
    // Digits and comma always pass, and a null key is left as it is.
    if ((key >= QLatin1Char('0') && key <= QLatin1Char('9')) || key == QLatin1Char(',')) return;
    // The decimal separator the mark is read with, where it is not a comma.
    const QString separator = QString::fromStdString(situation_.numberSettings().decimalSeparator);
    // A one-character separator other than comma, such as '.', also passes. A longer separator
    // adds nothing, and any other key is cleared to a null character.
    if (separator.size() == 1 && key == separator.at(0)) return;
    key = QChar();
}
