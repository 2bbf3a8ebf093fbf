/*
 * Gives each control of the three windows an objectName from a fixed designer name and, where a
 * caption is given, an accessible name. Each window function lists its controls as Name rows, and
 * Apply walks them once. Names are read as Latin-1 and captions as UTF-8. The main window also
 * names its corps menu entries and job lists from two tables matched by index, after the rows.
 */
#include "designer_names.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include <initializer_list>

#include "controls/controls.h"
#include "hotspot.h"
#include "main_window_controls.h"
#include "main_window_menu.h"
#include "main_window_texts.h"
#include "screen.h"

namespace tolvo::ui {

namespace {

// One row: the control, the object name it receives, and an accessible name or null.
struct Name {
    QObject* control;
    const char* designer;
    const char* caption;  // nullptr: a picture or a text that speaks for itself
};

// A QMenu's name also goes on its menuAction. A caption reaches only a control that is a QWidget,
// so a QAction's caption would be dropped. A null caption leaves the accessible name as it was.
void Apply(std::initializer_list<Name> names)
{
    for (const Name& n : names) {
        n.control->setObjectName(QString::fromLatin1(n.designer));
        // A submenu is found by its entry in the bar as well.
        if (auto* menu = qobject_cast<QMenu*>(n.control))
            menu->menuAction()->setObjectName(QString::fromLatin1(n.designer));
        if (auto* widget = qobject_cast<QWidget*>(n.control); widget && n.caption)
            widget->setAccessibleName(QString::fromUtf8(n.caption));
    }
}

}  // namespace

void NameMainWindow(QWidget* window, const MainWindowMenu& m, const MainWindowControls& c)
{
    using tolvo::CorpsMenu;
    // The window, the menu bar, the menus and the picture covers get names only. The hot spots,
    // labels and inputs also get captions, and the echelon box and martyr box take theirs from
    // shared constants.
    Apply({
        {window, "Form1", nullptr},
        {m.mainMenu, "MainMenu", nullptr},
        {m.fileMenu, "N12", nullptr},
        {m.exitEntry, "N18", nullptr},
        {m.RegisterEntry, "RegisterEntry", nullptr},
        {m.RulesEntry, "RulesEntry", nullptr},
        {m.corpsMenu(CorpsMenu::Special), "N1", nullptr},
        {m.corpsMenu(CorpsMenu::Common), "N7", nullptr},
        {m.corpsMenu(CorpsMenu::Professional), "N11", nullptr},
        {m.corpsMenu(CorpsMenu::Contract), "N10", nullptr},
        {c.background, "Image1", nullptr},
        {c.detailsCover, "Image2", nullptr},
        {c.higherPostCover, "Image4", nullptr},
        {c.yearsCaption, "Image5", nullptr},
        {c.familyCover, "Image6", nullptr},
        {c.singleSalaryCover, "Image7", nullptr},
        {c.inputPanelCover, "Image8", nullptr},
        {c.detailsSpot, "Shape1", "تفصيل"},
        {c.exitSpot, "Shape2", "خروج"},
        {c.categoryLabel, "Label1", "الصنف"},
        {c.corpsHeading, "Label2", "السلك"},
        {c.ceilingLabel, "Label3", "سقف المردودية"},
        {c.netPayLabel, "LMDGraphicLabel1", "الأجر الشهري الصافي"},
        {c.estimateLabel, "LMDGraphicLabel2", "المردودية كل ثلاثي"},
        {c.creditsTicker, "LMDScrollText1", nullptr},
        {c.rightBanner, "LMDScrollText2", nullptr},
        {c.leftBanner, "LMDScrollText3", nullptr},
        {c.echelonBox, "ElSpinEdit2", tolvo::kGridEchelonCaption.data()},
        {c.familyStatusList, "ElComboBox2", "الحالة العائلية"},
        {c.spouseWorkList, "ElComboBox3", "الأجر الوحيد"},
        {c.childrenBox, "ElSpinEdit1", "عدد الأطفال"},
        {c.olderChildrenBox, "ElSpinEdit5", "منهم أكبر من 10 سنة"},
        {c.higherPostBox, "ElEdit2", "منصب عالي"},
        {c.publicYearsBox, "ElSpinEdit4", "خبرة سابقة في القطاع العام"},
        {c.otherYearsBox, "ElSpinEdit6", "ق. أخرى"},
        {c.absenceBox, "ElSpinEdit3", "عدد أيام الغياب"},
        {c.mutualList, "ElComboBox4", "التعاضدية"},
        {c.martyrBox, "ElCheckBox3", texts::kMartyrCaption},
        {c.markBox, "ElEdit1", "نقطة المردودية"},
    });
    // The corps entries in the layout table's order, the job lists in the screen's.
    const char* const entries[] = {"N2", "N3",  "N4",  "N5",  "N6",  "N8",
                                   "N9", "N13", "N14", "N15", "N16", "N17"};
    // The compile-time check keeps the twelve entry names in step with kCorpsEntries; the loop
    // then gives corpsEntries[i] the i-th name.
    static_assert(std::size(entries) == tolvo::kCorpsEntries.size());
    for (std::size_t i = 0; i < m.corpsEntries.size(); ++i)
        m.corpsEntries[i]->setObjectName(QString::fromLatin1(entries[i]));
    const char* const jobLists[] = {"ElComboBox1", "ElComboBox6", "ElComboBox7",
                                    "ElComboBox8", "ElComboBox9", "ElComboBox10"};
    // Bounded by both sizes: lists beyond the six names keep their names, and unused names are
    // skipped. Every named list gets the same accessible name.
    for (std::size_t i = 0; i < c.jobLists.size() && i < std::size(jobLists); ++i) {
        c.jobLists[i]->setObjectName(QString::fromLatin1(jobLists[i]));
        c.jobLists[i]->setAccessibleName(QString::fromUtf8("الوظيفة"));
    }
}

void NamePaySlipDialog(const PaySlipDialogControls& c)
{
    // The dialog itself gets no caption; its six inputs and its button each get one.
    Apply({
        {c.dialog, "Form2", nullptr},
        {c.employerBox, "Edit3", "المؤسسة"},
        {c.nameBox, "Edit1", "الاسم و اللقب"},
        {c.jobTitleBox, "Edit2", "الوظيفة"},
        {c.bonusBox, "ElCheckBox1", "حساب المردودية"},
        {c.documentList, "ComboBox1", "الوثيقة"},
        {c.confirmButton, "CnButton1", "موافــق"},
    });
}

void NameSplashFrame(QWidget* frame, QWidget* face)
{
    // The frame and its picture get names only.
    Apply({
        {frame, "Form3", nullptr},
        {face, "Image1", nullptr},
    });
}

}  // namespace tolvo::ui
