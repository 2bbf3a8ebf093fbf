// The main window: skinned panel with the corps menu, the job lists, the
// situation inputs and the two result labels. Every change of an input runs the
// computation of the chosen corps at once.
#pragma once

#include <QCursor>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>

#include "document_request.h"
#include "explain.h"
#include "pay.h"
#include "rules_in_force.h"
#include "situation.h"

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

    tolvo::ui::PickList* commonJobList = nullptr;  // shared list of the common corps
    tolvo::ui::PickList* familyStatusList = nullptr;  // family situation
    tolvo::ui::PickList* spouseWorkList = nullptr;  // spouse's occupation
    tolvo::ui::PickList* mutualList = nullptr;  // mutual
    tolvo::ui::PickList* teachingJobList = nullptr;  // jobs, code 1
    tolvo::ui::PickList* supportJobList = nullptr;  // jobs, code 2
    tolvo::ui::PickList* inspectionJobList = nullptr;  // jobs, code 3
    tolvo::ui::PickList* guidanceJobList = nullptr;  // jobs, code 4
    tolvo::ui::PickList* stewardshipJobList = nullptr;  // jobs, code 5
    tolvo::ui::SpinBox* childrenBox = nullptr;  // children
    tolvo::ui::SpinBox* echelonBox = nullptr;  // echelon / years of work
    tolvo::ui::SpinBox* absenceBox = nullptr;  // days of absence
    tolvo::ui::SpinBox* publicYearsBox = nullptr;  // public-sector experience
    tolvo::ui::SpinBox* olderChildrenBox = nullptr;  // children older than ten
    tolvo::ui::SpinBox* otherYearsBox = nullptr;  // other experience
    tolvo::ui::TextBox* markBox = nullptr;  // performance mark
    tolvo::ui::TextBox* higherPostBox = nullptr;  // higher-post points
    tolvo::ui::CheckBox* martyrBox = nullptr;  // martyr's child

    // --- menu -------------------------------------------------------------------
    QMenuBar* mainMenu = nullptr;
    QMenu* fileMenu = nullptr;
    QAction* exitEntry = nullptr;
    QMenu* specialMenu = nullptr;
    QAction* teachingEntry = nullptr;
    QAction* supportEntry = nullptr;
    QAction* inspectionEntry = nullptr;
    QAction* guidanceEntry = nullptr;
    QAction* stewardshipEntry = nullptr;
    QMenu* commonMenu = nullptr;
    QAction* administrativeEntry = nullptr;
    QAction* technicalEntry = nullptr;
    QMenu* professionalMenu = nullptr;
    QAction* workersEntry = nullptr;
    QAction* driversEntry = nullptr;
    QMenu* contractMenu = nullptr;
    QAction* contractWorkersEntry = nullptr;
    QAction* contractAgentsEntry = nullptr;
    QAction* preventionEntry = nullptr;
    QAction* RegisterEntry = nullptr;  // opens the office's register window
    QAction* RulesEntry = nullptr;  // last of fileMenu, disabled: the set of rules in force
    // Opens the pay-slip dialog where a click on the details spot would.
    QShortcut* DetailsShortcut = nullptr;

    // --- state of the unit --------------------------------------------------------
    tolvo::PayRecord PayState;
    // The rules of pay in force this month, read once at creation.
    const tolvo::RuleSet& Rules() const { return rules_.set; }
    // The situation the inputs describe, typed: the inputs of the last
    // computation and the mark box as its last change read it (a Read mark is in
    // PayState). The documents are made from it.
    const tolvo::Situation& Situation() const { return situation_; }
    // A request for a document of the situation, computed with the set of the
    // document's month from the rules file in use; the dialog adds its own texts.
    tolvo::report::DocumentRequest DocumentRequest() const;
    // The corps chosen in the menus, 0 before any: the situation's.
    int CorpsCode() const { return situation_.in.corps; }
    PaySlipDialog* paySlipDialog = nullptr;  // the pay-slip dialog, set at start-up
    SplashFrame* splashFrame = nullptr;  // the splash frame, set at start-up
    // The two documents; the pay-slip dialog fills and shows them.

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
    // A situation shown as a user would enter it: the corps through its menus,
    // then the boxes and lists, the job last (which computes).
    void ShowServant(const tolvo::PayInputs& in, int higherPostPoints,
                     const std::optional<tolvo::Decimal>& mark);

    void onSpecialMenuOpened();
    void onTeachingChosen();
    void onSupportChosen();
    void onInspectionChosen();
    void onGuidanceChosen();
    void onStewardshipChosen();
    void onCommonMenuOpened();
    void onAdministrativeChosen();
    void onTechnicalChosen();
    void onContractMenuOpened();
    void onProfessionalMenuOpened();
    void onWorkersChosen();
    void onDriversChosen();
    void onContractWorkersChosen();
    void onContractAgentsChosen();
    void onPreventionChosen();

    // The corps computations, raised by the job lists and by the bound inputs.
    void onCommonJobChanged();
    void onJobListPressed();

    void onChildrenChanged();
    void onFamilyStatusChanged();
    void onHigherPostChanged();
    void onMarkChanged();
    void onMartyrClicked();
    void onMarkEntered();
    void onMarkKeyTyped(QChar& key);
    void onHigherPostKeyTyped(QChar& key);

    // Runs the computation of the current CorpsCode (nothing for 0 or an unknown code).
    void Recompute();

    // The job list of a corps code (commonJobList for the corps that share one), or nullptr.
    tolvo::ui::PickList* JobListFor(int corpsCode) const;

    int MenuBarHeight() const;

    // How each figure of the computed situation was reached; false while no job is computed.
    bool Explain(tolvo::Explanation& why) const;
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
    void BuildMenu();
    void BuildControls();
    // Designer names as objectNames, captions as accessible names: one table.
    void NameControls();
    void StyleMenu();
    void ApplyWindowShape();
    void BindSituationInputs(const std::function<void()>& computation);
    void ChooseSpecialCorps(int code, bool emptyHigherPost, bool coverDetails);
    void ChooseCommonGroup(int code);
    void ResetSituationInputs(bool specialOrder);
    void ComputeCorps(int corps, tolvo::ui::PickList* list);
    void SetDetailsReady(bool ready);
    void ShowCeiling();
    void ShowEstimate();
    void ShowOverCeiling();
    void RestoreEchelonCaption();
    void ContractMenuClosed();
    void SetAutoLabel(QLabel* label, const QString& text);
    void ShowFamilyRows(const tolvo::FamilyRows& rows);
    // A box's whole number; false after the toolkit's error.
    bool ReadInteger(tolvo::ui::SpinBox* box, int& out);
    void DragTo(const QPoint& globalPos);

    // The pictures, labels and tickers a press on which moves the window.
    QSet<QObject*> dragSources_;
    // Manual window dragging where the system offers no interactive move.
    bool dragging_ = false;
    QPoint dragStartGlobal_;
    QPoint dragStartWindow_;
    // contractMenu opened and no contract group chosen from it yet.
    bool contractMenuPending_ = false;
    // True while the pay state holds a completed computation of a job of the
    // current corps: only then is the details spot uncovered.
    bool detailsReady_ = false;
    tolvo::ui::RulesInForce rules_;
    QPointer<QDialog> registerWindow_;
    tolvo::Situation situation_;
    // The mark box's text read last (empty for none): what a refused text gives way to.
    QString lastMarkRead_;
    // The higher-post box's text read last, and whether the box is going back to it.
    QString lastHigherPostRead_;
    bool refusingHigherPost_ = false;
    // Why the user's rules file was refused; told over the window at its first paint.
    QString refusedRules_;
};
