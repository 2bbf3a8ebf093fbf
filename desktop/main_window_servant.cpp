// A servant of the register shown in the main window: the menus, boxes and
// lists set as a user sets them, so that the window computes it its own way.
#include "main_window.h"

#include <QMenu>

#include "controls/controls.h"
#include "figures.h"

void MainWindow::ShowServant(const tolvo::PayInputs& in, int higherPostPoints,
                             const std::optional<tolvo::Decimal>& mark)
{
    using namespace tolvo;
    if (!Rules().corpsRules(in.corps)) return;
    // The corps through its menus: the group, a submenu, the corps' entry.
    struct Path {
        QMenu* group;
        QMenu* submenu;
        QAction* entry;
    };
    const Path paths[] = {{specialMenu, nullptr, teachingEntry},
                          {specialMenu, nullptr, supportEntry},
                          {specialMenu, nullptr, inspectionEntry},
                          {specialMenu, nullptr, guidanceEntry},
                          {specialMenu, nullptr, stewardshipEntry},
                          {commonMenu, nullptr, administrativeEntry},
                          {commonMenu, nullptr, technicalEntry},
                          {commonMenu, professionalMenu, workersEntry},
                          {commonMenu, professionalMenu, driversEntry},
                          {commonMenu, contractMenu, contractWorkersEntry},
                          {commonMenu, contractMenu, contractAgentsEntry},
                          {commonMenu, contractMenu, preventionEntry}};
    const Path& path = paths[in.corps - 1];
    emit path.group->aboutToShow();
    if (path.submenu) emit path.submenu->aboutToShow();
    path.entry->trigger();
    emit path.group->aboutToHide();
    ContractMenuClosed();

    echelonBox->setValue(in.echelon);
    publicYearsBox->setValue(in.publicYears);
    otherYearsBox->setValue(in.otherYears);
    familyStatusList->setItemIndex(IndexOf(in.status));
    spouseWorkList->setItemIndex(IndexOf(in.spouse));
    childrenBox->setValue(in.children);
    olderChildrenBox->setValue(in.older);
    absenceBox->setValue(in.absence);
    mutualList->setItemIndex(IndexOf(in.mutual ? Mutual::Yes : Mutual::No));
    martyrBox->setChecked(in.martyr);
    char text[32] = {};
    if (mark) *WriteMarkText(text, *mark) = '\0';
    markBox->setText(QString::fromLatin1(text));
    if (ui::PickList* jobs = JobListFor(in.corps)) jobs->setItemIndex(in.job);
    // The job shows the higher-post box of the corps that have one.
    if (higherPostBox->isVisibleTo(this))
        higherPostBox->setText(higherPostPoints > 0 ? QString::number(higherPostPoints)
                                                    : QString());
}
