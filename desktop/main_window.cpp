#include "main_window.h"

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
#include "main_window_parts.h"
#include "pay_slip_dialog.h"
#include "sysmenu.h"

using namespace tolvo::ui;
using namespace tolvo::ui::main_window;

namespace {

// "ج.د " and the amount in the pattern "### #00.00".
QString AmountText(const tolvo::Exact& amount, const tolvo::NumberSettings& ns)
{
    return Utf8(tolvo::kCurrencyPrefix) +
           QString::fromStdString(tolvo::FormatMainAmount(amount, ns));
}

}  // namespace

// ------------------------------------------------------------------ creation

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent, Qt::Window | Qt::FramelessWindowHint)
{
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
    NameControls();
    setFixedSize(kClientWidth, kClientHeight + MenuBarHeight());
    layout()->activate();

    // Keyboard preview: the window sees typed keys before the focused control.
    qApp->installEventFilter(this);

    showInitialState();
    // A refused rules file leaves the built-in rules in force; told over the
    // window once it is up.
    refusedRules_ = rulesError;
}

MainWindow::~MainWindow()
{
    if (qApp) qApp->removeEventFilter(this);
}

int MainWindow::MenuBarHeight() const
{
    const int h = mainMenu->heightForWidth(kClientWidth);
    return h > 0 ? h : mainMenu->sizeHint().height();
}

void MainWindow::showInitialState()
{
    // The round-cornered shape and the system menu in Arabic.
    ApplyWindowShape();
    RenameSystemMenu(this);
    // The tickers run for the whole session.
    creditsTicker->start();
    rightBanner->start();
    leftBanner->start();
    // Nothing on view but the covers, the tickers and the martyr's-child box.
    SetDetailsReady(false);
    categoryLabel->hide();
    corpsHeading->clear();
    for (QWidget* w : std::initializer_list<QWidget*>{
             markBox, echelonBox, absenceBox, publicYearsBox, otherYearsBox, familyStatusList,
             spouseWorkList, childrenBox, olderChildrenBox, mutualList, higherPostBox,
             teachingJobList, supportJobList, inspectionJobList, guidanceJobList,
             stewardshipJobList})
        w->hide();
    netPayLabel->setText(QString());
    estimateLabel->setText(QString());
    // Default situation (no computation is bound to the inputs yet).
    ResetSituationInputs(true);
    // No figures, and the two boxes empty.
    tolvo::ResetPayRecord(PayState);
    higherPostBox->setText(QString());
    markBox->setText(QString());
    familyCover->show();
    Client->setFocus();
}

// ------------------------------------------------------------- computations

void MainWindow::onCommonJobChanged() { ComputeCorps(CorpsCode(), commonJobList); }

void MainWindow::Recompute()
{
    if (PickList* list = JobListFor(CorpsCode())) ComputeCorps(CorpsCode(), list);
}

void MainWindow::ComputeCorps(int corps, PickList* list)
{
    using namespace tolvo;
    const CorpsRules* rules = Rules().corpsRules(corps);

    // The corps of the grid count grid echelons, whatever the contract submenu left behind.
    if (rules && !rules->countsYears()) RestoreEchelonCaption();

    // Prepare the window. The details spot stays covered unless this run completes.
    if (paySlipDialog) paySlipDialog->forgetEmployee();
    SetDetailsReady(false);
    for (QWidget* w :
         std::initializer_list<QWidget*>{markBox, echelonBox, absenceBox, publicYearsBox,
                                         otherYearsBox, familyStatusList, mutualList})
        w->show();
    netPayLabel->setText(QString());
    estimateLabel->setText(QString());
    categoryLabel->show();
    if (rules) {
        switch (rules->higherPost) {
        case CorpsRules::HigherPost::Show:
            higherPostCover->hide();
            higherPostBox->show();
            break;
        case CorpsRules::HigherPost::Hide:
            higherPostCover->show();
            higherPostBox->hide();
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
    SetAutoLabel(categoryLabel, QString::fromStdString(CategoryCaption(
                                    rules->jobs[static_cast<std::size_t>(job)].category)));

    setCursor(Qt::WaitCursor);
    // The inputs as the boxes hold them, typed once; the mark and the higher
    // post are the situation's own, set by their boxes.
    PayInputs in = situation_.in;
    in.corps = corps;
    in.job = job;
    if (!ReadInteger(echelonBox, in.echelon) || !ReadInteger(publicYearsBox, in.publicYears) ||
        !ReadInteger(otherYearsBox, in.otherYears))
        return;

    // Family rows, by the situation.
    const std::optional<MaritalStatus> status = StatusAt(familyStatusList->itemIndex());
    in.status = status.value_or(MaritalStatus::Married);
    const FamilyRows rows = FamilyRowsAfter(FamilyEvent::Computed, status, 0);
    if (rows.spouseToIdle) spouseWorkList->setItemIndex(IndexOf(SpouseWork::Idle));
    ShowFamilyRows(rows);
    in.spouse = SpouseWork::Idle;
    in.children = in.older = 0;
    if (in.status != MaritalStatus::Single) {
        in.spouse = SpouseAt(spouseWorkList->itemIndex());
        if (!ReadInteger(childrenBox, in.children)) return;
        // Without children the older count is not read.
        if (in.children != 0 && !ReadInteger(olderChildrenBox, in.older)) return;
    }
    if (!ReadInteger(absenceBox, in.absence)) return;
    in.mutual = MutualAt(mutualList->itemIndex()) == Mutual::Yes;
    in.martyr = martyrBox->isChecked();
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
    netPayLabel->setText(AmountText(Exact::of(NetPayExact(PayState)), situation_.numberSettings()));
    ShowEstimate();
    SetDetailsReady(corps == CorpsCode());
    unsetCursor();
}

bool MainWindow::Explain(tolvo::Explanation& why) const
{
    if (!detailsReady_) return false;
    tolvo::PayInputs in = situation_.inputs();
    in.markTyped = situation_.markTyped();
    tolvo::PayRecord state = PayState;
    return tolvo::ExplainPay(in, state, Rules(), why);
}

void MainWindow::ShowExplanation(QWidget* label, const QPoint& globalPos)
{
    tolvo::Explanation why;
    if (!Explain(why)) {
        Tip->hide();
        return;
    }
    const tolvo::Figure figure =
        label == estimateLabel ? tolvo::Figure::PerformanceBonusEstimate : tolvo::Figure::NetPay;
    Tip->showFor(label, why, figure, globalPos, QRect(mapToGlobal(QPoint(0, 0)), size()));
}

void MainWindow::SetDetailsReady(bool ready)
{
    detailsReady_ = ready;
    detailsCover->setVisible(!ready);
    // A Tab stop only while it opens the dialog.
    detailsSpot->setFocusPolicy(ready ? Qt::TabFocus : Qt::NoFocus);
}

void MainWindow::ShowCeiling()
{
    ceilingLabel->setText(QString::number(PayState.PerformanceCeiling));
}

void MainWindow::ShowEstimate()
{
    // The estimate's one path: after a computation and after a mark is read.
    const tolvo::Situation::Estimate estimate = situation_.estimateInto(PayState);
    if (situation_.corps()) ShowCeiling();
    switch (estimate.kind) {
    case tolvo::Situation::Estimate::Kind::None:
        estimateLabel->setText(QString());
        break;
    case tolvo::Situation::Estimate::Kind::OverCeiling:
        ShowOverCeiling();
        break;
    case tolvo::Situation::Estimate::Kind::Amount:
        estimateLabel->setText(AmountText(estimate.amount, situation_.numberSettings()));
        break;
    }
}

void MainWindow::ShowOverCeiling()
{
    estimateLabel->setText(Utf8(tolvo::kOverCeilingMarker));
    estimateLabel->setLightColor(QColor(255, 0, 0));
}

void MainWindow::SetAutoLabel(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
}

bool MainWindow::ReadInteger(SpinBox* box, int& out)
{
    // A text that is not a whole number stops the run with the toolkit's error.
    if (tolvo::ParseInteger(box->text().toStdString(), out)) return true;
    unsetCursor();
    ShowError(this, InvalidIntegerMessage(box->text()));
    return false;
}

void MainWindow::ShowFamilyRows(const tolvo::FamilyRows& rows)
{
    auto apply = [](QWidget* w, const std::optional<bool>& shown) {
        if (shown) w->setVisible(*shown);
    };
    apply(familyCover, rows.familyCover);
    apply(singleSalaryCover, rows.singleSalaryCover);
    apply(spouseWorkList, rows.spouse);
    apply(childrenBox, rows.children);
    apply(olderChildrenBox, rows.older);
    if (rows.olderLimit > 0) olderChildrenBox->setMaxValue(rows.olderLimit);
}

// ------------------------------------------------------------ the inputs

void MainWindow::onChildrenChanged()
{
    const int children = childrenBox->value();
    if (children < olderChildrenBox->value()) olderChildrenBox->setText(childrenBox->text());
    Recompute();
    ShowFamilyRows(tolvo::FamilyRowsAfter(tolvo::FamilyEvent::ChildrenChanged,
                                          tolvo::StatusAt(familyStatusList->itemIndex()),
                                          children));
}

void MainWindow::onFamilyStatusChanged()
{
    Recompute();
    ShowFamilyRows(tolvo::FamilyRowsAfter(tolvo::FamilyEvent::StatusChosen,
                                          tolvo::StatusAt(familyStatusList->itemIndex()),
                                          childrenBox->value()));
}

void MainWindow::onHigherPostChanged()
{
    const QString text = higherPostBox->text();
    // Arabic-Indic digits are the box's digits too: shown as they are read.
    const QString written = QString::fromStdString(tolvo::WesternDigits(text.toStdString()));
    if (written != text) {
        higherPostBox->setText(written);  // raises this handler again with the text to read
        return;
    }
    // The way back from a refused text: the points already in force, nothing to compute.
    if (refusingHigherPost_) return;
    tolvo::InputError error;
    if (!situation_.setHigherPost(text.toStdString(), &error)) {
        // Back to the points the figures use, so that the box never shows others; then the message.
        refusingHigherPost_ = true;
        higherPostBox->setText(lastHigherPostRead_);
        refusingHigherPost_ = false;
        ShowError(this, InputErrorMessage(error));
        return;
    }
    lastHigherPostRead_ = text;
    Recompute();
}

void MainWindow::onMarkChanged()
{
    const QString text = markBox->text();
    // A paste's blanks and line breaks go, a keyboard's point or comma becomes
    // the settings' separator: the box shows the mark as it is read.
    const QString written = QString::fromStdString(
        tolvo::MarkInSettings(text.toStdString(), situation_.numberSettings()));
    if (written != text) {
        markBox->setText(written);  // raises this handler again with the text to read
        return;
    }
    tolvo::InputError error;
    switch (situation_.setMark(text.toStdString(), &error)) {
    case tolvo::MarkReading::Empty:
        lastMarkRead_.clear();
        estimateLabel->setText(QString());
        return;
    case tolvo::MarkReading::Refused:
        // Back to the mark read last, so that the box never shows a mark the
        // figures do not use; then the message.
        markBox->setText(lastMarkRead_);
        ShowError(this, InputErrorMessage(error));
        return;
    case tolvo::MarkReading::Read:
        lastMarkRead_ = text;
        break;
    }
    ShowEstimate();
}

void MainWindow::onMartyrClicked() { Recompute(); }

void MainWindow::onMarkEntered()
{
    markBox->setText(QString());
    estimateLabel->setText(QString());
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

void MainWindow::onMarkKeyTyped(QChar& key)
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
    const QString refused = markBox->text() + key;
    key = QChar();
    ShowError(this, InvalidFloatMessage(refused));
}

void MainWindow::onHigherPostKeyTyped(QChar& key)
{
    // Whole points: a digit, or a message.
    if (key.isNull()) return;
    WesternDigit(key);
    if (key >= QLatin1Char('0') && key <= QLatin1Char('9')) return;
    const QString refused = higherPostBox->text() + key;
    key = QChar();
    ShowError(this, InvalidIntegerMessage(refused));
}
