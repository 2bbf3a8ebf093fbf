#include "main_window.h"

#include "after_shown.h"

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
#include "hotspot.h"
#include "main_window_parts.h"
#include "main_window_texts.h"
#include "pay_slip_dialog.h"
#include "sysmenu.h"

using namespace tolvo::ui;
using namespace tolvo::ui::main_window;

// ------------------------------------------------------------------ creation

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("Tolvo"));
    setLayoutDirection(Qt::RightToLeft);
    Terminate = [] { QCoreApplication::quit(); };
    QString rulesError;
    rules_ = LoadRulesInForce(UserRulesPath(), tolvo::YearMonth::current(), rulesError);
    screen_ = tolvo::PayScreen(rules_.set, UserNumberSettings());

    BuildMenu();
    Client = new QWidget(this);
    Client->setObjectName(QStringLiteral("Client"));
    Client->setFixedSize(kClientWidth, kClientHeight);
    // The panel itself holds the focus at start, so that no input shows a focus frame.
    Client->setFocusPolicy(Qt::ClickFocus);
    setCentralWidget(Client);
    BuildControls();
    BindInputs();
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
    tolvo::ui::WhenMainWindowShown(this, [this] {
        creditsTicker->start();
        rightBanner->start();
        leftBanner->start();
    });
    ShowScreen(screen_.view());
    Client->setFocus();
}

QAction* MainWindow::corpsEntry(int code) const
{
    for (std::size_t i = 0; i < tolvo::kCorpsEntries.size(); ++i)
        if (tolvo::kCorpsEntries[i].code == code) return corpsEntries_[i];
    return nullptr;
}

PickList* MainWindow::jobList(int corps) const
{
    const tolvo::CorpsRules* c = Rules().corpsRules(corps);
    const int list = c && c->jobList == tolvo::JobList::Own ? corps : 0;
    const std::vector<tolvo::JobListView>& lists = screen_.view().jobLists;
    for (std::size_t i = 0; i < lists.size(); ++i)
        if (lists[i].corps == list) return jobLists_[i];
    return nullptr;
}

// ---------------------------------------------------------- the one binding

void MainWindow::BindInputs()
{
    using tolvo::Input;
    bindings_ = {
        {Input::Echelon, echelonBox},         {Input::Status, familyStatusList},
        {Input::Spouse, spouseWorkList},      {Input::Children, childrenBox},
        {Input::Older, olderChildrenBox},     {Input::HigherPost, higherPostBox},
        {Input::PublicYears, publicYearsBox}, {Input::OtherYears, otherYearsBox},
        {Input::Absence, absenceBox},         {Input::Mutual, mutualList},
        {Input::Martyr, martyrBox},           {Input::Mark, markBox},
    };
    for (const Binding& b : bindings_) {
        const Input input = b.input;
        std::visit(
            [this, input](auto* w) {
                using W = std::remove_pointer_t<decltype(w)>;
                // The window's own settings of its widgets are no acts of the user.
                if constexpr (std::is_same_v<W, PickList>)
                    w->onChange = [this, w, input] {
                        if (!showing_) ShowScreen(screen_.setChoice(input, w->itemIndex()));
                    };
                else if constexpr (std::is_same_v<W, CheckBox>)
                    w->onClick = [this, w, input] {
                        if (!showing_) ShowScreen(screen_.setChoice(input, w->isChecked() ? 1 : 0));
                    };
                else
                    w->onChange = [this, w, input] {
                        if (!showing_) ShowScreen(screen_.setInput(input, w->text().toStdString()));
                    };
            },
            b.control);
    }
    for (std::size_t i = 0; i < jobLists_.size(); ++i) {
        PickList* list = jobLists_[i];
        const int corps = screen_.view().jobLists[i].corps;
        list->onChange = [this, list, corps] {
            if (!showing_) ShowScreen(screen_.chooseJob(corps, list->itemIndex()));
        };
        list->onMouseDown = [this] { ShowScreen(screen_.pressJobList()); };
    }
}

void MainWindow::ShowScreen(const tolvo::ScreenView& view)
{
    using tolvo::Cover;
    showing_ = true;
    for (auto [cover, picture] : {std::pair{Cover::Details, detailsCover},
                                  {Cover::HigherPost, higherPostCover},
                                  {Cover::YearsCaption, yearsCaption},
                                  {Cover::Family, familyCover},
                                  {Cover::SingleSalary, singleSalaryCover},
                                  {Cover::InputPanel, inputPanelCover}})
        picture->setVisible(view[cover]);
    // A Tab stop only while it opens the dialog.
    detailsSpot->setFocusPolicy(view.detailsReady ? Qt::TabFocus : Qt::NoFocus);
    corpsHeading->setText(Utf8(view.heading));
    if (const QString category = Utf8(view.category); categoryLabel->text() != category) {
        categoryLabel->setText(category);
        categoryLabel->adjustSize();
    }
    categoryLabel->setVisible(view.categoryShown);
    ceilingLabel->setText(Utf8(view.ceiling));
    netPayLabel->setText(Utf8(view.netPay));
    estimateLabel->setText(Utf8(view.estimate));
    if (view.estimate == tolvo::kOverCeilingMarker) estimateLabel->setLightColor(QColor(255, 0, 0));

    // Limits before values: a box brought under its limit shows the value the screen holds.
    echelonBox->setMaxValue(view.echelonLimit);
    echelonBox->setAccessibleName(Utf8(view.echelonCaption));
    olderChildrenBox->setMaxValue(view.olderLimit);
    for (const Binding& b : bindings_) {
        const tolvo::FieldView& field = view[b.input];
        std::visit(
            [&field](auto* w) {
                using W = std::remove_pointer_t<decltype(w)>;
                if constexpr (std::is_same_v<W, PickList>)
                    w->setItemIndex(field.choice);
                else if constexpr (std::is_same_v<W, CheckBox>)
                    w->setChecked(field.choice == 1);
                else
                    w->setText(Utf8(field.text));
                w->setVisible(field.shown);
            },
            b.control);
    }
    for (std::size_t i = 0; i < jobLists_.size(); ++i) {
        const tolvo::JobListView& shown = view.jobLists[i];
        PickList* list = jobLists_[i];
        if (jobsShown_[i] != shown.jobs) {
            list->clearItems();
            if (shown.jobs)
                for (const tolvo::JobEntry& job : *shown.jobs) list->addItem(Utf8(job.title));
            jobsShown_[i] = shown.jobs;
        }
        list->setItemIndex(shown.choice);
        list->setVisible(shown.shown);
    }
    showing_ = false;

    if (paySlipDialog) {
        if (view.forget == tolvo::Forget::Job) paySlipDialog->forgetJob();
        if (view.forget == tolvo::Forget::Employee) paySlipDialog->forgetEmployee();
    }
    if (view.message) {
        const tolvo::ScreenMessage& m = *view.message;
        ShowError(this, m.input ? InputErrorMessage(*m.input) : Utf8(m.refusal));
    }
}

// ------------------------------------------------------------ explanations

void MainWindow::ShowExplanation(QWidget* label, const QPoint& globalPos)
{
    tolvo::Explanation why;
    if (!screen_.explain(why)) {
        Tip->hide();
        return;
    }
    const tolvo::Figure figure =
        label == estimateLabel ? tolvo::Figure::PerformanceBonusEstimate : tolvo::Figure::NetPay;
    Tip->showFor(label, why, figure, globalPos, QRect(mapToGlobal(QPoint(0, 0)), size()));
}

// ------------------------------------------------------------ the two boxes

void MainWindow::onMarkEntered() { ShowScreen(screen_.enterMark()); }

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
    const QString separator =
        QString::fromStdString(screen_.situation().numberSettings().decimalSeparator);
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
