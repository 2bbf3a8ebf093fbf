// The one table of the main window's names: each control's designer name, kept
// as its objectName so that the names of the original design still lead to it,
// and the name a screen reader says for it, the caption printed beside it.
#include "main_window.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "controls/controls.h"
#include "hotspot.h"
#include "main_window_parts.h"
#include "main_window_texts.h"

using tolvo::ui::main_window::Utf8;

void MainWindow::NameControls()
{
    struct Name {
        QObject* control;
        const char* designer;
        const char* caption;  // nullptr: a picture or a text that speaks for itself
    };
    using tolvo::CorpsMenu;
    const Name names[] = {
        {this, "Form1", nullptr},
        {mainMenu, "MainMenu", nullptr},
        {fileMenu, "N12", nullptr},
        {exitEntry, "N18", nullptr},
        {RegisterEntry, "RegisterEntry", nullptr},
        {RulesEntry, "RulesEntry", nullptr},
        {corpsMenu(CorpsMenu::Special), "N1", nullptr},
        {corpsMenu(CorpsMenu::Common), "N7", nullptr},
        {corpsMenu(CorpsMenu::Professional), "N11", nullptr},
        {corpsMenu(CorpsMenu::Contract), "N10", nullptr},
        {background, "Image1", nullptr},
        {detailsCover, "Image2", nullptr},
        {higherPostCover, "Image4", nullptr},
        {yearsCaption, "Image5", nullptr},
        {familyCover, "Image6", nullptr},
        {singleSalaryCover, "Image7", nullptr},
        {inputPanelCover, "Image8", nullptr},
        {detailsSpot, "Shape1", "تفصيل"},
        {exitSpot, "Shape2", "خروج"},
        {categoryLabel, "Label1", "الصنف"},
        {corpsHeading, "Label2", "السلك"},
        {ceilingLabel, "Label3", "سقف المردودية"},
        {netPayLabel, "LMDGraphicLabel1", "الأجر الشهري الصافي"},
        {estimateLabel, "LMDGraphicLabel2", "المردودية كل ثلاثي"},
        {creditsTicker, "LMDScrollText1", nullptr},
        {rightBanner, "LMDScrollText2", nullptr},
        {leftBanner, "LMDScrollText3", nullptr},
        {echelonBox, "ElSpinEdit2", tolvo::kGridEchelonCaption.data()},
        {familyStatusList, "ElComboBox2", "الحالة العائلية"},
        {spouseWorkList, "ElComboBox3", "الأجر الوحيد"},
        {childrenBox, "ElSpinEdit1", "عدد الأطفال"},
        {olderChildrenBox, "ElSpinEdit5", "منهم أكبر من 10 سنة"},
        {higherPostBox, "ElEdit2", "منصب عالي"},
        {publicYearsBox, "ElSpinEdit4", "خبرة سابقة في القطاع العام"},
        {otherYearsBox, "ElSpinEdit6", "ق. أخرى"},
        {absenceBox, "ElSpinEdit3", "عدد أيام الغياب"},
        {mutualList, "ElComboBox4", "التعاضدية"},
        {martyrBox, "ElCheckBox3", tolvo::ui::texts::kMartyrCaption},
        {markBox, "ElEdit1", "نقطة المردودية"},
    };
    // The corps entries in the layout table's order, the job lists in the screen's.
    const char* const entries[] = {"N2", "N3",  "N4",  "N5",  "N6",  "N8",
                                   "N9", "N13", "N14", "N15", "N16", "N17"};
    static_assert(std::size(entries) == tolvo::kCorpsEntries.size());
    for (std::size_t i = 0; i < corpsEntries_.size(); ++i)
        corpsEntries_[i]->setObjectName(QString::fromLatin1(entries[i]));
    const char* const jobLists[] = {"ElComboBox1", "ElComboBox6", "ElComboBox7",
                                    "ElComboBox8", "ElComboBox9", "ElComboBox10"};
    for (std::size_t i = 0; i < jobLists_.size() && i < std::size(jobLists); ++i) {
        jobLists_[i]->setObjectName(QString::fromLatin1(jobLists[i]));
        jobLists_[i]->setAccessibleName(QString::fromUtf8("الوظيفة"));
    }
    for (const Name& n : names) {
        n.control->setObjectName(QString::fromLatin1(n.designer));
        // A submenu is found by its entry in the bar as well.
        if (auto* menu = qobject_cast<QMenu*>(n.control))
            menu->menuAction()->setObjectName(QString::fromLatin1(n.designer));
        if (auto* widget = qobject_cast<QWidget*>(n.control); widget && n.caption)
            widget->setAccessibleName(Utf8(n.caption));
    }
}
