// The corps menus: what each menu and entry resets, shows and binds before a
// job of the chosen corps is computed.
#include "main_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include "amount_label.h"
#include "controls/controls.h"
#include "main_window_parts.h"
#include "main_window_texts.h"
#include "office/register_window.h"
#include "pay_slip_dialog.h"

using namespace tolvo::ui;
using namespace tolvo::ui::main_window;
namespace texts = tolvo::ui::texts;

// `specialOrder` only moves the clearing of the two experience boxes from first to last. Since
// each change raises its handler, it decides which other inputs are already zero when those
// handlers run.
void MainWindow::ResetSituationInputs(bool specialOrder)
{
    // Each assignment raises the input's own handler when the value changes.
    if (!specialOrder) {
        otherYearsBox->setValue(0);
        publicYearsBox->setValue(0);
    }
    echelonBox->setValue(0);
    familyStatusList->setItemIndex(tolvo::IndexOf(tolvo::MaritalStatus::Single));
    spouseWorkList->setItemIndex(tolvo::IndexOf(tolvo::SpouseWork::Idle));
    childrenBox->setValue(0);
    olderChildrenBox->setValue(0);
    mutualList->setItemIndex(tolvo::IndexOf(tolvo::Mutual::No));
    absenceBox->setValue(0);
    if (specialOrder) {
        otherYearsBox->setValue(0);
        publicYearsBox->setValue(0);
    }
}

// Undoes onContractMenuOpened: hides the years caption, restores the echelon's spoken name and
// sets the grid's echelon limit.
void MainWindow::RestoreEchelonCaption()
{
    yearsCaption->hide();
    echelonBox->setAccessibleName(Utf8(texts::kEchelonCaption));
    echelonBox->setMaxValue(tolvo::EchelonLimit(Rules(), false));
}

// Empties both amounts and the pay record, and hides every input and job list, leaving the covers
// to show until a special corps is chosen.
void MainWindow::onSpecialMenuOpened()
{
    RestoreEchelonCaption();
    categoryLabel->hide();
    if (paySlipDialog) paySlipDialog->forgetJob();
    higherPostCover->show();
    inputPanelCover->hide();
    netPayLabel->setText(QString());
    estimateLabel->setText(QString());
    familyCover->show();
    ResetSituationInputs(true);
    tolvo::ResetPayRecord(PayState);
    higherPostBox->setText(QString());
    markBox->setText(QString());
    for (QWidget* w : std::initializer_list<QWidget*>{
             higherPostBox, childrenBox, olderChildrenBox, echelonBox, publicYearsBox,
             otherYearsBox, absenceBox, mutualList, spouseWorkList, familyStatusList, commonJobList,
             teachingJobList, supportJobList, inspectionJobList, guidanceJobList,
             stewardshipJobList})
        w->hide();
    corpsHeading->setText(Utf8(texts::kHeadingSpecial));
    // Last: the resets above may have recomputed the corps left behind.
    situation_.openGroup(PayState, tolvo::CorpsGroup::Special);
    ShowCeiling();
    SetDetailsReady(false);
}

// Unlike the special menu, the echelon, absence, experience and mutual inputs stay visible, and
// the mark box is left as it is.
void MainWindow::onCommonMenuOpened()
{
    higherPostCover->show();
    familyCover->show();
    netPayLabel->setText(QString());
    estimateLabel->setText(QString());
    inputPanelCover->hide();
    tolvo::ResetPayRecord(PayState);
    // The points go with the bonus they gave, so that the box never shows points
    // the pay does not count.
    higherPostBox->setText(QString());
    ResetSituationInputs(false);
    higherPostBox->hide();
    childrenBox->hide();
    olderChildrenBox->hide();
    categoryLabel->hide();
    if (paySlipDialog) paySlipDialog->forgetJob();
    // Emptied here because ChooseCommonGroup adds a group's jobs without clearing the list, except
    // for code 8.
    commonJobList->clearItems();
    for (QWidget* w :
         std::initializer_list<QWidget*>{commonJobList, teachingJobList, supportJobList,
                                         inspectionJobList, guidanceJobList, stewardshipJobList})
        w->hide();
    corpsHeading->setText(Utf8(texts::kHeadingCommon));
    // Last: the resets above may have recomputed the corps left behind.
    situation_.openGroup(PayState, tolvo::CorpsGroup::Common);
    ShowCeiling();
    SetDetailsReady(false);
}

// Switches the echelon input to years of work and marks the submenu as open; ContractMenuClosed
// reverts this unless a group choice has cleared the mark.
void MainWindow::onContractMenuOpened()
{
    higherPostBox->hide();
    higherPostCover->show();
    yearsCaption->show();
    echelonBox->setAccessibleName(Utf8(texts::kYearsCaption));
    echelonBox->setMaxValue(tolvo::EchelonLimit(Rules(), true));
    corpsHeading->setText(Utf8(texts::kHeadingContract));
    contractMenuPending_ = true;
}

void MainWindow::onProfessionalMenuOpened()
{
    higherPostBox->hide();
    higherPostCover->show();
    corpsHeading->setText(Utf8(texts::kHeadingProfessional));
}

// Acts only once per opening: the flag is cleared on the first call and by ChooseCommonGroup.
void MainWindow::ContractMenuClosed()
{
    if (!contractMenuPending_) return;
    contractMenuPending_ = false;
    // The contract submenu was left without a choice: unless the current corps
    // counts years of work, the echelon input goes back to the grid's echelons.
    const tolvo::CorpsRules* corps = Rules().corpsRules(CorpsCode());
    // With no corps chosen yet, corpsRules gives nullptr and the grid's echelons come back.
    if (!corps || !corps->countsYears()) RestoreEchelonCaption();
}

// Replaces the previous handler of these seven inputs, so only the latest corps' computation runs;
// the children box and family-status list are not bound here.
void MainWindow::BindSituationInputs(const std::function<void()>& computation)
{
    for (SpinBox* s : {echelonBox, olderChildrenBox, publicYearsBox, otherYearsBox, absenceBox})
        s->onChange = computation;
    spouseWorkList->onChange = computation;
    mutualList->onChange = computation;
}

// The corps code must have rules, since its heading is read without a check.
void MainWindow::ChooseSpecialCorps(int code, bool emptyHigherPost, bool coverDetails)
{
    situation_.setCorps(code);
    corpsHeading->setText(Utf8(Rules().corpsRules(code)->heading));
    if (emptyHigherPost) higherPostBox->setText(QString());
    JobListFor(code)->show();
    BindSituationInputs([this, code, list = JobListFor(code)] { ComputeCorps(code, list); });
    // Clears the selection of all five special lists, the one just shown included.
    for (PickList* c :
         {teachingJobList, supportJobList, inspectionJobList, guidanceJobList, stewardshipJobList})
        c->setItemIndex(-1);
    if (coverDetails) {
        categoryLabel->hide();
        markBox->hide();
    }
    SetDetailsReady(false);  // no job of the new corps yet
}

// Codes 1 to 5 match JobListFor's cases. For example, teaching empties the higher-post box and
// hides the category and mark, while inspection does neither.
void MainWindow::onTeachingChosen() { ChooseSpecialCorps(1, true, true); }
void MainWindow::onSupportChosen() { ChooseSpecialCorps(2, false, true); }
void MainWindow::onInspectionChosen() { ChooseSpecialCorps(3, false, false); }
void MainWindow::onGuidanceChosen() { ChooseSpecialCorps(4, true, false); }
void MainWindow::onStewardshipChosen() { ChooseSpecialCorps(5, false, false); }

void MainWindow::ChooseCommonGroup(int code)
{
    situation_.setCorps(code);
    corpsHeading->setText(Utf8(Rules().corpsRules(code)->heading));
    contractMenuPending_ = false;
    // A group that counts years keeps the contract's years caption; any other gets the echelon
    // caption back.
    if (!Rules().corpsRules(code)->countsYears()) RestoreEchelonCaption();
    if (code == 8) commonJobList->clearItems();
    commonJobList->setItemIndex(-1);
    for (const tolvo::JobEntry& job : Rules().corpsRules(code)->jobs)
        commonJobList->addItem(Utf8(job.title));
    commonJobList->show();
    // Every common group binds the same handler, whatever its code.
    BindSituationInputs([this] { onCommonJobChanged(); });
    SetDetailsReady(false);  // no job of the new corps yet
}

void MainWindow::onAdministrativeChosen() { ChooseCommonGroup(6); }
void MainWindow::onTechnicalChosen() { ChooseCommonGroup(7); }
void MainWindow::onWorkersChosen() { ChooseCommonGroup(8); }
void MainWindow::onDriversChosen() { ChooseCommonGroup(9); }
void MainWindow::onContractWorkersChosen() { ChooseCommonGroup(10); }
void MainWindow::onContractAgentsChosen() { ChooseCommonGroup(11); }
void MainWindow::onPreventionChosen() { ChooseCommonGroup(12); }

// Codes 1 to 5 have their own lists. Any other code gets the shared list only if its rules say
// JobList::Shared, and nullptr otherwise, unknown codes included.
PickList* MainWindow::JobListFor(int corpsCode) const
{
    switch (corpsCode) {
    case 1:
        return teachingJobList;
    case 2:
        return supportJobList;
    case 3:
        return inspectionJobList;
    case 4:
        return guidanceJobList;
    case 5:
        return stewardshipJobList;
    default: {
        const tolvo::CorpsRules* rules = Rules().corpsRules(corpsCode);
        return rules && rules->jobList == tolvo::JobList::Shared ? commonJobList : nullptr;
    }
    }
}

// Pressing a job list empties both amounts and hides the category.
void MainWindow::onJobListPressed()
{
    netPayLabel->setText(QString());
    estimateLabel->setText(QString());
    categoryLabel->hide();
}

// The register window is created once, as a child of this window, and reused; each call shows it
// and brings it to the front.
void MainWindow::OpenRegister()
{
    if (!registerWindow_) {
        auto* w = new tolvo::ui::RegisterWindow(tolvo::ui::RegisterWindow::DefaultPath(), this);
        w->setObjectName(QStringLiteral("RegisterWindow"));
        connect(w, &tolvo::ui::RegisterWindow::servantOpened, this,
                [this](const tolvo::office::Servant& s) {
                    ShowServant(s.in, s.higherPost, s.mark);
                    raise();
                    activateWindow();
                });
        registerWindow_ = w;
    }
    registerWindow_->show();
    registerWindow_->raise();
    registerWindow_->activateWindow();
}
