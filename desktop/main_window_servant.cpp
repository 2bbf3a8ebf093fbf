// A servant of the register shown in the main window: the menus, boxes and
// lists set as a user sets them, so that the window computes it its own way.
#include "tform1.h"

#include <QMenu>

#include "controls/controls.h"
#include "figures.h"

void TForm1::ShowServant(const tolvo::PayInputs& in, int higherPostPoints,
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
    const Path paths[] = {{N1, nullptr, N2}, {N1, nullptr, N3}, {N1, nullptr, N4},
                          {N1, nullptr, N5}, {N1, nullptr, N6}, {N7, nullptr, N8},
                          {N7, nullptr, N9}, {N7, N11, N13},    {N7, N11, N14},
                          {N7, N10, N15},    {N7, N10, N16},    {N7, N10, N17}};
    const Path& path = paths[in.corps - 1];
    emit path.group->aboutToShow();
    if (path.submenu) emit path.submenu->aboutToShow();
    path.entry->trigger();
    emit path.group->aboutToHide();
    ContractMenuClosed();

    ElSpinEdit2->setValue(in.echelon);
    ElSpinEdit4->setValue(in.publicYears);
    ElSpinEdit6->setValue(in.otherYears);
    ElComboBox2->setItemIndex(IndexOf(in.status));
    ElComboBox3->setItemIndex(IndexOf(in.spouse));
    ElSpinEdit1->setValue(in.children);
    ElSpinEdit5->setValue(in.older);
    ElSpinEdit3->setValue(in.absence);
    ElComboBox4->setItemIndex(IndexOf(in.mutual ? Mutual::Yes : Mutual::No));
    ElCheckBox3->setChecked(in.martyr);
    char text[32] = {};
    if (mark) *WriteMarkText(text, *mark) = '\0';
    ElEdit1->setText(QString::fromLatin1(text));
    if (ui::ElComboBox* jobs = JobListFor(in.corps)) jobs->setItemIndex(in.job);
    // The job shows the higher-post box of the corps that have one.
    if (ElEdit2->isVisibleTo(this))
        ElEdit2->setText(higherPostPoints > 0 ? QString::number(higherPostPoints) : QString());
}
