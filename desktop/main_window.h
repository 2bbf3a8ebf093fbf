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
class TForm2;
class TForm3;

namespace tolvo::report {
class Report;
}

namespace tolvo::ui {
class ElSpinEdit;
class ElComboBox;
class ElEdit;
class ElCheckBox;
class LMDScrollText;
class LMDGraphicLabel;
class THotSpot;
class ExplanationTip;
}  // namespace tolvo::ui

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // --- controls, by their designer names ------------------------------------
    QWidget* Client = nullptr;  // the 682 x 456 area under the menu bar

    QLabel* Image1 = nullptr;  // background
    QLabel* Image2 = nullptr;  // cover of the details hot spot
    QLabel* Image4 = nullptr;  // cover of the higher-post row
    QLabel* Image5 = nullptr;  // "years of work" caption over the echelon caption
    QLabel* Image6 = nullptr;  // cover of the single-salary and children rows
    QLabel* Image7 = nullptr;  // cover of the single-salary row
    QLabel* Image8 = nullptr;  // cover of the whole input panel
    tolvo::ui::THotSpot* Shape1 = nullptr;  // details
    tolvo::ui::THotSpot* Shape2 = nullptr;  // exit
    QLabel* Label1 = nullptr;  // category
    QLabel* Label2 = nullptr;  // corps heading
    QLabel* Label3 = nullptr;  // performance ceiling
    tolvo::ui::LMDGraphicLabel* LMDGraphicLabel1 = nullptr;  // net pay
    tolvo::ui::LMDGraphicLabel* LMDGraphicLabel2 = nullptr;  // performance-bonus estimate
    tolvo::ui::LMDScrollText* LMDScrollText1 = nullptr;  // credits
    tolvo::ui::LMDScrollText* LMDScrollText2 = nullptr;
    tolvo::ui::LMDScrollText* LMDScrollText3 = nullptr;

    tolvo::ui::ElComboBox* ElComboBox1 = nullptr;  // shared list of the common corps
    tolvo::ui::ElComboBox* ElComboBox2 = nullptr;  // family situation
    tolvo::ui::ElComboBox* ElComboBox3 = nullptr;  // spouse's occupation
    tolvo::ui::ElComboBox* ElComboBox4 = nullptr;  // mutual
    tolvo::ui::ElComboBox* ElComboBox6 = nullptr;  // jobs, code 1
    tolvo::ui::ElComboBox* ElComboBox7 = nullptr;  // jobs, code 2
    tolvo::ui::ElComboBox* ElComboBox8 = nullptr;  // jobs, code 3
    tolvo::ui::ElComboBox* ElComboBox9 = nullptr;  // jobs, code 4
    tolvo::ui::ElComboBox* ElComboBox10 = nullptr;  // jobs, code 5
    tolvo::ui::ElSpinEdit* ElSpinEdit1 = nullptr;  // children
    tolvo::ui::ElSpinEdit* ElSpinEdit2 = nullptr;  // echelon / years of work
    tolvo::ui::ElSpinEdit* ElSpinEdit3 = nullptr;  // days of absence
    tolvo::ui::ElSpinEdit* ElSpinEdit4 = nullptr;  // public-sector experience
    tolvo::ui::ElSpinEdit* ElSpinEdit5 = nullptr;  // children older than ten
    tolvo::ui::ElSpinEdit* ElSpinEdit6 = nullptr;  // other experience
    tolvo::ui::ElEdit* ElEdit1 = nullptr;  // performance mark
    tolvo::ui::ElEdit* ElEdit2 = nullptr;  // higher-post points
    tolvo::ui::ElCheckBox* ElCheckBox3 = nullptr;  // martyr's child

    // --- menu -------------------------------------------------------------------
    QMenuBar* MainMenu = nullptr;
    QMenu* N12 = nullptr;
    QAction* N18 = nullptr;
    QMenu* N1 = nullptr;
    QAction* N2 = nullptr;
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    QAction* N5 = nullptr;
    QAction* N6 = nullptr;
    QMenu* N7 = nullptr;
    QAction* N8 = nullptr;
    QAction* N9 = nullptr;
    QMenu* N11 = nullptr;
    QAction* N13 = nullptr;
    QAction* N14 = nullptr;
    QMenu* N10 = nullptr;
    QAction* N15 = nullptr;
    QAction* N16 = nullptr;
    QAction* N17 = nullptr;
    QAction* RegisterEntry = nullptr;  // opens the office's register window
    QAction* RulesEntry = nullptr;  // last of N12, disabled: the set of rules in force
    // Opens the pay-slip dialog where a click on the details spot would.
    QShortcut* DetailsShortcut = nullptr;

    // --- state of the unit --------------------------------------------------------
    tolvo::TPayState PayState;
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
    TForm2* Form2 = nullptr;  // the pay-slip dialog, set at start-up
    TForm3* Form3 = nullptr;  // the splash frame, set at start-up
    // The two documents; the pay-slip dialog fills and shows them.
    std::unique_ptr<tolvo::report::Report> frxReport1;  // monthly pay slip
    std::unique_ptr<tolvo::report::Report> frxReport2;  // annual statement

    // Ends the program; replaceable so that a test can watch it.
    std::function<void()> Terminate;

    // --- handlers ---------------------------------------------------------------
    void FormCreate();
    void FormKeyPress(QChar& key);
    void LMDForm1Move();
    void Image1MouseDown(const QPoint& globalPos = QCursor::pos());
    void Shape1MouseUp();
    void Shape2MouseUp();
    void N18Click();
    void OpenRegister();  // the office's register window, opened once and raised after
    // A situation shown as a user would enter it: the corps through its menus,
    // then the boxes and lists, the job last (which computes).
    void ShowServant(const tolvo::PayInputs& in, int higherPostPoints,
                     const std::optional<tolvo::Decimal>& mark);

    void N1Click();
    void N2Click();
    void N3Click();
    void N4Click();
    void N5Click();
    void N6Click();
    void N7Click();
    void N8Click();
    void N9Click();
    void N10Click();
    void N11Click();
    void N13Click();
    void N14Click();
    void N15Click();
    void N16Click();
    void N17Click();

    // The corps computations, raised by the job lists and by the bound inputs.
    void ElComboBox6Change();
    void ElComboBox7Change();
    void ElComboBox8Change();
    void ElComboBox9Change();
    void ElComboBox10Change();
    void ElComboBox1Change();
    void ElComboBox1MouseDown();

    void ElSpinEdit1Change();
    void ElComboBox2Change();
    void ElEdit2Change();
    void ElEdit1Change();
    void ElCheckBox3Click();
    void ElEdit1Enter();
    void ElEdit1KeyPress(QChar& key);
    void ElEdit2KeyPress(QChar& key);

    // Runs the computation of the current CorpsCode (nothing for 0 or an unknown code).
    void Recompute();

    // The job list of a corps code (ElComboBox1 for the corps that share one), or nullptr.
    tolvo::ui::ElComboBox* JobListFor(int corpsCode) const;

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
    void StyleMenu();
    void ApplyWindowShape();
    void BindSituationInputs(const std::function<void()>& computation);
    void ChooseSpecialCorps(int code, bool emptyHigherPost, bool coverDetails);
    void ChooseCommonGroup(int code);
    void ResetSituationInputs(bool specialOrder);
    void ComputeCorps(int corps, tolvo::ui::ElComboBox* list);
    void SetDetailsReady(bool ready);
    void SetCeiling(int ceiling);
    void ShowEstimate();
    void ShowOverCeiling();
    void RestoreEchelonCaption();
    void ContractMenuClosed();
    void SetAutoLabel(QLabel* label, const QString& text);
    void ShowFamilyRows(const tolvo::FamilyRows& rows);
    // A box's whole number; false after the toolkit's error.
    bool ReadInteger(tolvo::ui::ElSpinEdit* box, int& out);
    void DragTo(const QPoint& globalPos);

    // The pictures, labels and tickers a press on which moves the window.
    QSet<QObject*> dragSources_;
    // Manual window dragging where the system offers no interactive move.
    bool dragging_ = false;
    QPoint dragStartGlobal_;
    QPoint dragStartWindow_;
    // N10 opened and no contract group chosen from it yet.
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
