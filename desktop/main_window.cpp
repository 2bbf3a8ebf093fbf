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
#include "explanation_tip.h"
#include "format.h"
#include "hotspot.h"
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
    rules_ = LoadRulesInForce(UserRulesPath(), tolvo::YearMonth::current(), rulesError);
    situation_ = tolvo::Situation(rules_.set, UserNumberSettings());

    BuildMenu();
    Client = new QWidget(this);
    Client->setObjectName(QStringLiteral("Client"));
    Client->setFixedSize(kClientWidth, kClientHeight);
    // The panel itself holds the focus at start, so that no input shows a focus frame.
    Client->setFocusPolicy(Qt::ClickFocus);
    setCentralWidget(Client);
    BuildControls();
    setFixedSize(kClientWidth, kClientHeight + MenuBarHeight());
    layout()->activate();

    // Keyboard preview: the window sees typed keys before the focused control.
    qApp->installEventFilter(this);

    FormCreate();
    // A refused rules file leaves the built-in rules in force; told over the
    // window once it is up.
    refusedRules_ = rulesError;
}

TForm1::~TForm1()
{
    if (qApp) qApp->removeEventFilter(this);
}

int TForm1::MenuBarHeight() const
{
    const int h = MainMenu->heightForWidth(kClientWidth);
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
void TForm1::ElComboBox1Change() { ComputeCorps(CorpsCode(), ElComboBox1); }

void TForm1::Recompute()
{
    switch (CorpsCode()) {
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
        if (JobListFor(CorpsCode()) == ElComboBox1) ElComboBox1Change();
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
    if (!rules || list != JobListFor(corps) || job < 0 ||
        job >= static_cast<int>(rules->jobs.size()))
        return;
    SetAutoLabel(Label1, QString::fromStdString(
                             CategoryCaption(rules->jobs[static_cast<std::size_t>(job)].category)));

    setCursor(Qt::WaitCursor);
    // The inputs as the boxes hold them, typed once; the mark and the higher
    // post are the situation's own, set by their boxes.
    PayInputs in = situation_.in;
    in.corps = corps;
    in.job = job;
    if (!ReadInteger(ElSpinEdit2, in.echelon) || !ReadInteger(ElSpinEdit4, in.publicYears) ||
        !ReadInteger(ElSpinEdit6, in.otherYears))
        return;

    // Family rows, by the situation.
    const std::optional<MaritalStatus> status = StatusAt(ElComboBox2->itemIndex());
    in.status = status.value_or(MaritalStatus::Married);
    const FamilyRows rows = FamilyRowsAfter(FamilyEvent::Computed, status, 0);
    if (rows.spouseToIdle) ElComboBox3->setItemIndex(IndexOf(SpouseWork::Idle));
    ShowFamilyRows(rows);
    in.spouse = SpouseWork::Idle;
    in.children = in.older = 0;
    if (in.status != MaritalStatus::Single) {
        in.spouse = SpouseAt(ElComboBox3->itemIndex());
        if (!ReadInteger(ElSpinEdit1, in.children)) return;
        // Without children the older count is not read.
        if (in.children != 0 && !ReadInteger(ElSpinEdit5, in.older)) return;
    }
    if (!ReadInteger(ElSpinEdit3, in.absence)) return;
    in.mutual = MutualAt(ElComboBox4->itemIndex()) == Mutual::Yes;
    in.martyr = ElCheckBox3->isChecked();
    in.markTyped = situation_.markTyped();

    // A list left behind by another corps computes apart, without changing the
    // corps chosen.
    tolvo::Situation other = situation_;
    tolvo::Situation& run = corps == CorpsCode() ? situation_ : other;
    run.in = in;
    const RunResult result = run.compute(PayState);
    if (result.outcome != RunOutcome::Computed) {
        unsetCursor();
        if (result.outcome == RunOutcome::Error)
            ShowError(this, QString::fromStdString(result.error.message));
        return;
    }
    LMDGraphicLabel1->setText(
        AmountText(Exact::of(NetPayExact(PayState)), situation_.numberSettings()));
    ShowEstimate();
    SetDetailsReady(corps == CorpsCode());
    unsetCursor();
}

bool TForm1::Explain(tolvo::Explanation& why) const
{
    if (!detailsReady_) return false;
    tolvo::PayInputs in = situation_.inputs();
    in.markTyped = situation_.markTyped();
    tolvo::TPayState state = PayState;
    return tolvo::ExplainPay(in, state, Rules(), why);
}

void TForm1::ShowExplanation(QWidget* label, const QPoint& globalPos)
{
    tolvo::Explanation why;
    if (!Explain(why)) {
        Tip->hide();
        return;
    }
    const tolvo::Figure figure =
        label == LMDGraphicLabel2 ? tolvo::Figure::PerformanceBonusEstimate : tolvo::Figure::NetPay;
    Tip->showFor(label, why, figure, globalPos, QRect(mapToGlobal(QPoint(0, 0)), size()));
}

void TForm1::SetDetailsReady(bool ready)
{
    detailsReady_ = ready;
    Image2->setVisible(!ready);
    // A Tab stop only while it opens the dialog.
    Shape1->setFocusPolicy(ready ? Qt::TabFocus : Qt::NoFocus);
}

void TForm1::SetCeiling(int ceiling)
{
    PayState.PerformanceCeiling = ceiling;
    Label3->setText(QString::number(ceiling));
}

void TForm1::ShowEstimate()
{
    // The estimate's one path: after a computation and after a mark is read.
    situation_.applyMark(PayState);
    if (situation_.corps()) SetCeiling(situation_.ceiling(PayState.Category));
    const tolvo::Situation::Estimate estimate = situation_.estimate(PayState);
    switch (estimate.kind) {
    case tolvo::Situation::Estimate::Kind::None:
        LMDGraphicLabel2->setText(QString());
        break;
    case tolvo::Situation::Estimate::Kind::OverCeiling:
        ShowOverCeiling();
        break;
    case tolvo::Situation::Estimate::Kind::Amount:
        LMDGraphicLabel2->setText(AmountText(estimate.amount, situation_.numberSettings()));
        break;
    }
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
    if (rows.olderLimit > 0) ElSpinEdit5->setMaxValue(rows.olderLimit);
}

// ------------------------------------------------------------ the inputs

void TForm1::ElSpinEdit1Change()
{
    const int children = ElSpinEdit1->value();
    if (children < ElSpinEdit5->value()) ElSpinEdit5->setText(ElSpinEdit1->text());
    Recompute();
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
    const QString text = ElEdit2->text();
    // Arabic-Indic digits are the box's digits too: shown as they are read.
    const QString written = QString::fromStdString(tolvo::WesternDigits(text.toStdString()));
    if (written != text) {
        ElEdit2->setText(written);  // raises this handler again with the text to read
        return;
    }
    // The way back from a refused text: the points already in force, nothing to compute.
    if (refusingHigherPost_) return;
    tolvo::InputError error;
    if (!situation_.setHigherPost(text.toStdString(), &error)) {
        // Back to the points the figures use, so that the box never shows others; then the message.
        refusingHigherPost_ = true;
        ElEdit2->setText(lastHigherPostRead_);
        refusingHigherPost_ = false;
        ShowError(this, InputErrorMessage(error));
        return;
    }
    lastHigherPostRead_ = text;
    Recompute();
}

void TForm1::ElEdit1Change()
{
    const QString text = ElEdit1->text();
    // A paste's blanks and line breaks go, a keyboard's point or comma becomes
    // the settings' separator: the box shows the mark as it is read.
    const QString written = QString::fromStdString(
        tolvo::MarkInSettings(text.toStdString(), situation_.numberSettings()));
    if (written != text) {
        ElEdit1->setText(written);  // raises this handler again with the text to read
        return;
    }
    tolvo::InputError error;
    switch (situation_.setMark(text.toStdString(), &error)) {
    case tolvo::MarkReading::Empty:
        lastMarkRead_.clear();
        LMDGraphicLabel2->setText(QString());
        return;
    case tolvo::MarkReading::Refused:
        // Back to the mark read last, so that the box never shows a mark the
        // figures do not use; then the message.
        ElEdit1->setText(lastMarkRead_);
        ShowError(this, InputErrorMessage(error));
        return;
    case tolvo::MarkReading::Read:
        lastMarkRead_ = text;
        break;
    }
    ShowEstimate();
}

void TForm1::ElCheckBox3Click() { Recompute(); }

void TForm1::ElEdit1Enter()
{
    ElEdit1->setText(QString());
    LMDGraphicLabel2->setText(QString());
}

namespace {

// A typed Arabic-Indic digit as the digit 0 to 9 it stands for.
void WesternDigit(QChar& key)
{
    const char16_t c = key.unicode();
    if (c >= 0x0660 && c <= 0x0669) key = QChar(u'0' + (c - 0x0660));
    if (c >= 0x06F0 && c <= 0x06F9) key = QChar(u'0' + (c - 0x06F0));
}

}  // namespace

void TForm1::ElEdit1KeyPress(QChar& key)
{
    if (key.isNull()) return;
    WesternDigit(key);
    if (key >= QLatin1Char('0') && key <= QLatin1Char('9')) return;
    const QString separator = QString::fromStdString(situation_.numberSettings().decimalSeparator);
    const bool isSeparator = (separator.size() == 1 && key == separator.at(0));
    // "٫" is what Arabic keyboards type.
    if (key == QLatin1Char('.') || key == QLatin1Char(',') || key == QChar(0x066B) || isSeparator) {
        // What keyboards type is the settings' separator.
        if (separator.size() == 1) key = separator.at(0);
        return;
    }
    // Refused aloud: a silently dropped key would leave the rest read as another mark.
    const QString refused = ElEdit1->text() + key;
    key = QChar();
    ShowError(this, InvalidFloatMessage(refused));
}

void TForm1::ElEdit2KeyPress(QChar& key)
{
    // Whole points: a digit, or a message.
    if (key.isNull()) return;
    WesternDigit(key);
    if (key >= QLatin1Char('0') && key <= QLatin1Char('9')) return;
    const QString refused = ElEdit2->text() + key;
    key = QChar();
    ShowError(this, InvalidIntegerMessage(refused));
}
