#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>

#include <utility>

#include "after_shown.h"
#include "controls/controls.h"
#include "conversion.h"
#include "designer_names.h"
#include "explain.h"
#include "explanation_tip.h"
#include "hotspot.h"
#include "main_window_parts.h"
#include "office/register_window.h"
#include "pay_slip_dialog.h"
#include "splash_frame.h"
#include "sysmenu.h"
#include "window_chrome.h"
#include "window_opacity.h"

using namespace tolvo::ui;
using namespace tolvo::ui::main_window;

// ------------------------------------------------------------------ creation

MainWindow::MainWindow(std::shared_ptr<RulesSource> rules, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::FramelessWindowHint), rulesSource_(std::move(rules)),
      rules_(rulesSource_->rules())
{
    setWindowTitle(QStringLiteral("Tolvo"));
    setLayoutDirection(Qt::RightToLeft);
    Terminate = [] { QCoreApplication::quit(); };
    screen_ = tolvo::PayScreen(rules_.set, UserNumberSettings());
    chrome_ = new WindowChrome(this);

    auto* bar = new QMenuBar(this);
    bar->setNativeMenuBar(false);
    setMenuBar(bar);
    WindowChrome::styleMenu(bar);
    static_cast<MainWindowMenu&>(*this) = FillMainMenu(bar, Rules(), RulesInForceCaption(rules_));
    ConnectMenu();
    Client = new QWidget(this);
    Client->setObjectName(QStringLiteral("Client"));
    Client->setFixedSize(kClientWidth, kClientHeight);
    // The panel itself holds the focus at start, so that no input shows a focus frame.
    Client->setFocusPolicy(Qt::ClickFocus);
    setCentralWidget(Client);
    static_cast<MainWindowControls&>(*this) = BuildMainWindowControls(Client, screen_.view());
    jobsShown_.assign(jobLists.size(), nullptr);
    ConnectControls();
    BindInputs();
    NameMainWindow(this, *this, *this);
    setFixedSize(kClientWidth, kClientHeight + MenuBarHeight());
    layout()->activate();

    // Keyboard preview: the window sees typed keys before the focused control.
    qApp->installEventFilter(this);

    showInitialState();
    // A refused rules file leaves the built-in rules in force; told over the
    // window once it is up.
    refusedRules_ = rulesSource_->error();
}

MainWindow::~MainWindow()
{
    if (qApp) qApp->removeEventFilter(this);
}

void MainWindow::ConnectMenu()
{
    connect(exitEntry, &QAction::triggered, this, &MainWindow::onExitChosen);
    connect(RegisterEntry, &QAction::triggered, this, &MainWindow::OpenRegister);
    for (const tolvo::MenuLayout& layout : tolvo::kMenus)
        connect(corpsMenu(layout.menu), &QMenu::aboutToShow, this,
                [this, which = layout.menu] { ShowScreen(screen_.openMenu(which)); });
    for (std::size_t i = 0; i < corpsEntries.size(); ++i)
        connect(
            corpsEntries[i], &QAction::triggered, this,
            [this, code = tolvo::kCorpsEntries[i].code] { ShowScreen(screen_.chooseCorps(code)); });
    // Whether the contract submenu was left without a choice is known only once
    // the menu has closed and any chosen entry has run.
    connect(corpsMenu(tolvo::CorpsMenu::Common), &QMenu::aboutToHide, this,
            [this] { QTimer::singleShot(0, this, [this] { ShowScreen(screen_.closeMenu()); }); });
}

void MainWindow::ConnectControls()
{
    detailsSpot->OnMouseUp = [this] { onDetailsClicked(); };
    exitSpot->OnMouseUp = [this] { onExitClicked(); };
    // The keyboard and the clipboard of the two boxes; their changes are bound with the others.
    markBox->onEnter = [this] { onMarkEntered(); };
    markBox->onKeyPress = [this](QChar& key) { onMarkKeyTyped(key); };
    markBox->onPaste = [this](QString& text) {
        text = QString::fromStdString(
            tolvo::MarkInSettings(text.toStdString(), screen_.situation().numberSettings()));
    };
    higherPostBox->onKeyPress = [this](QChar& key) { onHigherPostKeyTyped(key); };
    // A text longer than a box holds is refused whole, never cut to another figure.
    for (TextBox* box : {markBox, higherPostBox})
        box->onTooLong = [this, box](const QString& text) {
            ShowError(this, TooLongMessage(text, box->maxLength()));
        };
    // A press on the background, the covers, the labels and the tickers moves the window.
    for (QObject* source : dragSources()) chrome_->moveBy(source);

    Tip = new ExplanationTip(this);
    // The details spot from the keyboard has its own key, named in its tip (the
    // key reads left to right inside the Arabic).
    DetailsShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    connect(DetailsShortcut, &QShortcut::activated, this, [this] { onDetailsClicked(); });
    detailsSpot->setToolTip(QString::fromUtf8("كشف الأجر (") + QChar(0x2066) +
                            DetailsShortcut->key().toString(QKeySequence::NativeText) +
                            QChar(0x2069) + QLatin1Char(')'));
}

int MainWindow::MenuBarHeight() const
{
    const int h = mainMenu->heightForWidth(kClientWidth);
    return h > 0 ? h : mainMenu->sizeHint().height();
}

void MainWindow::showInitialState()
{
    // The round-cornered shape and the system menu in Arabic.
    chrome_->applyShape();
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

PickList* MainWindow::jobList(int corps) const
{
    const tolvo::CorpsRules* c = Rules().corpsRules(corps);
    const int list = c && c->jobList == tolvo::JobList::Own ? corps : 0;
    const std::vector<tolvo::JobListView>& lists = screen_.view().jobLists;
    for (std::size_t i = 0; i < lists.size(); ++i)
        if (lists[i].corps == list) return jobLists[i];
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
    for (std::size_t i = 0; i < jobLists.size(); ++i) {
        PickList* list = jobLists[i];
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
    for (std::size_t i = 0; i < jobLists.size(); ++i) {
        const tolvo::JobListView& shown = view.jobLists[i];
        PickList* list = jobLists[i];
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

// ------------------------------------------------------------ the window

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != this) break;
        auto* ke = static_cast<QKeyEvent*>(event);
        QChar key = ke->key() == Qt::Key_Escape ? QChar(27)
                    : ke->text().isEmpty()      ? QChar()
                                                : ke->text().at(0);
        if (key.isNull()) break;
        onKeyTyped(key);
        if (key.isNull()) return true;  // the window took the key
        break;
    }
    case QEvent::ToolTip:
        if (watched == netPayLabel || watched == estimateLabel) {
            // Built on demand: the labels' own updates stay as fast as before.
            ShowExplanation(static_cast<QWidget*>(watched),
                            static_cast<QHelpEvent*>(event)->globalPos());
            return true;
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::onKeyTyped(QChar& key)
{
    if (key.unicode() == 27) {
        key = QChar();
        close();
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    // The main window's close ends the program.
    if (Terminate) Terminate();
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    onMoved();
}

void MainWindow::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    tolvo::ui::MainWindowShown();
    if (!refusedRules_.isEmpty()) {
        // Once the window is on screen, so that the message stands over it.
        QTimer::singleShot(0, this, [this, why = std::exchange(refusedRules_, QString())] {
            ShowError(this, RefusedRulesMessage(why));
        });
    }
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    chrome_->applyShape();
}

void MainWindow::onMoved()
{
    // Only moves of the shown window: at start both windows stay centred.
    if (splashFrame && isVisible()) splashFrame->move(pos() - QPoint(18, 30));
}

void MainWindow::startMove(const QPoint& globalPos) { chrome_->startMove(globalPos); }

void MainWindow::onDetailsClicked()
{
    if (!paySlipDialog || !screen_.view().detailsReady) return;
    // The dialog gives up on a mark that does not read: the user mends it here.
    // Coming back from the dialog is no visit of the box that would empty it: the
    // mark stays, selected, to be typed over.
    if (paySlipDialog->exec() == PaySlipDialog::MarkRejected) {
        activateWindow();
        markBox->setFocus(Qt::ActiveWindowFocusReason);
        markBox->selectAll();
    }
}

void MainWindow::onExitClicked()
{
    if (splashFrame) splashFrame->close();
    // A second click during the fade must not start another one.
    exitSpot->OnMouseUp = nullptr;
    for (int opacity = 200; opacity >= 0; --opacity) {
        SetWindowOpacity(this, static_cast<std::uint8_t>(opacity));
        QCoreApplication::processEvents();
    }
    if (Terminate) Terminate();
}

void MainWindow::onExitChosen()
{
    if (Terminate) Terminate();
}

// ------------------------------------------------- the other windows

tolvo::report::DocumentRequest MainWindow::DocumentRequest() const
{
    tolvo::report::DocumentRequest request;
    request.situation = screen_.documentRequest();
    request.book = &rules_.book;
    request.today = tolvo::YearMonth::current();
    return request;
}

void MainWindow::OpenRegister()
{
    if (!registerWindow_) {
        auto* w = new RegisterWindow(RegisterWindow::DefaultPath(), rulesSource_, this);
        w->setObjectName(QStringLiteral("RegisterWindow"));
        connect(w, &RegisterWindow::servantOpened, this, [this](const tolvo::office::Servant& s) {
            ShowScreen(screen_.loadServant(s.in, s.higherPost, s.mark));
            raise();
            activateWindow();
        });
        registerWindow_ = w;
    }
    registerWindow_->show();
    registerWindow_->raise();
    registerWindow_->activateWindow();
}
