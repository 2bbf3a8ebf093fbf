// The main window: skinned panel with the corps menus, the job lists, the
// situation inputs and the two result labels. It only shows: every act of the
// user goes to the pay screen (screen.h) as an intent, and the window applies
// the view it gets back.
#pragma once

#include <QCursor>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <array>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "document_request.h"
#include "explain.h"
#include "pay.h"
#include "rules_in_force.h"
#include "screen.h"

class QLabel;
class QMenu;
class QAction;
class QMenuBar;
class QShortcut;
class PaySlipDialog;
class SplashFrame;

namespace tolvo::ui {
class SpinBox;
class PickList;
class TextBox;
class CheckBox;
class Ticker;
class EffectLabel;
class HotSpot;
class ExplanationTip;
}  // namespace tolvo::ui

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // --- controls (their designer names are their objectNames: main_window_names.cpp)
    QWidget* Client = nullptr;  // the 682 x 456 area under the menu bar

    QLabel* background = nullptr;
    QLabel* detailsCover = nullptr;  // cover of the details hot spot
    QLabel* higherPostCover = nullptr;  // cover of the higher-post row
    QLabel* yearsCaption = nullptr;  // "years of work" caption over the echelon caption
    QLabel* familyCover = nullptr;  // cover of the single-salary and children rows
    QLabel* singleSalaryCover = nullptr;  // cover of the single-salary row
    QLabel* inputPanelCover = nullptr;  // cover of the whole input panel
    tolvo::ui::HotSpot* detailsSpot = nullptr;  // details
    tolvo::ui::HotSpot* exitSpot = nullptr;  // exit
    QLabel* categoryLabel = nullptr;  // category
    QLabel* corpsHeading = nullptr;  // corps heading
    QLabel* ceilingLabel = nullptr;  // performance ceiling
    tolvo::ui::EffectLabel* netPayLabel = nullptr;  // net pay
    tolvo::ui::EffectLabel* estimateLabel = nullptr;  // performance-bonus estimate
    tolvo::ui::Ticker* creditsTicker = nullptr;  // credits
    tolvo::ui::Ticker* rightBanner = nullptr;
    tolvo::ui::Ticker* leftBanner = nullptr;

    tolvo::ui::PickList* familyStatusList = nullptr;  // family situation
    tolvo::ui::PickList* spouseWorkList = nullptr;  // spouse's occupation
    tolvo::ui::PickList* mutualList = nullptr;  // mutual
    tolvo::ui::SpinBox* childrenBox = nullptr;  // children
    tolvo::ui::SpinBox* echelonBox = nullptr;  // echelon / years of work
    tolvo::ui::SpinBox* absenceBox = nullptr;  // days of absence
    tolvo::ui::SpinBox* publicYearsBox = nullptr;  // public-sector experience
    tolvo::ui::SpinBox* olderChildrenBox = nullptr;  // children older than ten
    tolvo::ui::SpinBox* otherYearsBox = nullptr;  // other experience
    tolvo::ui::TextBox* markBox = nullptr;  // performance mark
    tolvo::ui::TextBox* higherPostBox = nullptr;  // higher-post points
    tolvo::ui::CheckBox* martyrBox = nullptr;  // martyr's child
    // The job list of a corps: its own, or the shared one (also for 0).
    tolvo::ui::PickList* jobList(int corps) const;

    // --- menu -------------------------------------------------------------------
    QMenuBar* mainMenu = nullptr;
    QMenu* fileMenu = nullptr;
    QAction* exitEntry = nullptr;
    QAction* RegisterEntry = nullptr;  // opens the office's register window
    QAction* RulesEntry = nullptr;  // last of fileMenu, disabled: the set of rules in force
    // The corps menus and entries, built from the screen's layout table.
    QMenu* corpsMenu(tolvo::CorpsMenu menu) const { return corpsMenus_[std::size_t(menu)]; }
    QAction* corpsEntry(int code) const;
    // Opens the pay-slip dialog where a click on the details spot would.
    QShortcut* DetailsShortcut = nullptr;

    // --- state of the unit --------------------------------------------------------
    // The rules of pay in force this month, read once at creation.
    const tolvo::RuleSet& Rules() const { return rules_.set; }
    // What the window shows and the pay record of it.
    const tolvo::PayScreen& Screen() const { return screen_; }
    // A request for a document of the situation, computed with the set of the
    // document's month from the rules file in use; the dialog adds its own texts.
    tolvo::report::DocumentRequest DocumentRequest() const;
    PaySlipDialog* paySlipDialog = nullptr;  // the pay-slip dialog, set at start-up
    SplashFrame* splashFrame = nullptr;  // the splash frame, set at start-up

    // Ends the program; replaceable so that a test can watch it.
    std::function<void()> Terminate;

    // --- handlers ---------------------------------------------------------------
    void showInitialState();
    void onKeyTyped(QChar& key);
    void onMoved();
    void startMove(const QPoint& globalPos = QCursor::pos());
    void onDetailsClicked();
    void onExitClicked();
    void onExitChosen();
    void OpenRegister();  // the office's register window, opened once and raised after
    void onMarkEntered();
    void onMarkKeyTyped(QChar& key);
    void onHigherPostKeyTyped(QChar& key);

    int MenuBarHeight() const;

    // The explanation over a result label: the chain of its own figure.
    tolvo::ui::ExplanationTip* Tip = nullptr;
    void ShowExplanation(QWidget* label, const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    using Control = std::variant<tolvo::ui::SpinBox*, tolvo::ui::PickList*, tolvo::ui::TextBox*,
                                 tolvo::ui::CheckBox*>;
    struct Binding {
        tolvo::Input input;
        Control control;
    };

    void BuildMenu();
    void BuildControls();
    // Designer names as objectNames, captions as accessible names: one table.
    void NameControls();
    void StyleMenu();
    void ApplyWindowShape();
    // Each input's widget and the screen's input it tells of: one table.
    void BindInputs();
    // Shows what the screen says after an act, then its message.
    void ShowScreen(const tolvo::ScreenView& view);
    void DragTo(const QPoint& globalPos);

    // The pictures, labels and tickers a press on which moves the window.
    QSet<QObject*> dragSources_;
    // Manual window dragging where the system offers no interactive move.
    bool dragging_ = false;
    QPoint dragStartGlobal_;
    QPoint dragStartWindow_;
    tolvo::ui::RulesInForce rules_;
    QPointer<QDialog> registerWindow_;
    tolvo::PayScreen screen_;
    std::vector<Binding> bindings_;
    std::array<QMenu*, 4> corpsMenus_{};
    std::vector<QAction*> corpsEntries_;  // in the layout table's order
    std::vector<tolvo::ui::PickList*> jobLists_;  // in the screen's order
    std::vector<const void*> jobsShown_;  // the items each list holds
    // True while the window sets its widgets from the screen: their own change
    // handlers stay quiet.
    bool showing_ = false;
    // Why the user's rules file was refused; told over the window at its first paint.
    QString refusedRules_;
};
