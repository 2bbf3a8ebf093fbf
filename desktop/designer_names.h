// The one table of the windows' names: each control's designer name, kept as
// its objectName so that the names of the original design still lead to it,
// and the name a screen reader says for it, the caption printed beside it.
// Each window hands its controls here once it has created them.
#pragma once

class QWidget;

namespace tolvo::ui {

struct MainWindowMenu;
struct MainWindowControls;

void NameMainWindow(QWidget* window, const MainWindowMenu& menu,
                    const MainWindowControls& controls);

struct PaySlipDialogControls {
    QWidget* dialog;
    QWidget* employerBox;
    QWidget* nameBox;
    QWidget* jobTitleBox;
    QWidget* bonusBox;
    QWidget* documentList;
    QWidget* confirmButton;
};
void NamePaySlipDialog(const PaySlipDialogControls& controls);

void NameSplashFrame(QWidget* frame, QWidget* face);

}  // namespace tolvo::ui
