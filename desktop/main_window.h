// The main window: skinned panel with the corps menus, the job lists, the
// situation inputs and the two result labels. It only shows: every act of the
// user goes to the pay screen (screen.h) as an intent, and the window applies
// the view it gets back. Its menu (main_window_menu.h) and its controls
// (main_window_controls.h) are built apart; their designer names are in
// designer_names.cpp.
#pragma once

#include <QCursor>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "document_request.h"
#include "main_window_controls.h"
#include "main_window_menu.h"
#include "rules_in_force.h"
#include "screen.h"

class QShortcut;
class PaySlipDialog;
class SplashFrame;

namespace tolvo::ui {
class ExplanationTip;
class WindowChrome;
}  // namespace tolvo::ui

class MainWindow : public QMainWindow,
                   public tolvo::ui::MainWindowMenu,
                   public tolvo::ui::MainWindowControls {
    Q_OBJECT
public:
    // Computes with the rules `rules` holds at its creation.
    explicit MainWindow(std::shared_ptr<tolvo::ui::RulesSource> rules, QWidget* parent = nullptr);
    ~MainWindow() override;

    QWidget* Client = nullptr;  // the 682 x 456 area under the menu bar
    // The job list of a corps: its own, or the shared one (also for 0).
    tolvo::ui::PickList* jobList(int corps) const;
    // Opens the pay-slip dialog where a click on the details spot would.
    QShortcut* DetailsShortcut = nullptr;

    // --- state of the unit --------------------------------------------------------
    // The rules of pay in force this month, as the source held them at creation.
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

    // What the menu's entries, the spots and the two boxes do.
    void ConnectMenu();
    void ConnectControls();
    // Each input's widget and the screen's input it tells of: one table.
    void BindInputs();
    // Shows what the screen says after an act, then its message.
    void ShowScreen(const tolvo::ScreenView& view);

    std::shared_ptr<tolvo::ui::RulesSource> rulesSource_;
    tolvo::ui::RulesInForce rules_;
    tolvo::ui::WindowChrome* chrome_ = nullptr;
    QPointer<QDialog> registerWindow_;
    tolvo::PayScreen screen_;
    std::vector<Binding> bindings_;
    std::vector<const void*> jobsShown_;  // the items each job list holds
    // True while the window sets its widgets from the screen: their own change
    // handlers stay quiet.
    bool showing_ = false;
    // Why the user's rules file was refused; told over the window at its first paint.
    QString refusedRules_;
};
