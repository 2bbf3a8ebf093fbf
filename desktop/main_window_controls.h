// The main window's controls, placed on its 682 x 456 panel as the design has
// them: the pictures and covers, the labels, the tickers, the inputs and the
// job lists. The window binds them to the pay screen.
#pragma once

#include <vector>

class QLabel;
class QObject;
class QWidget;

namespace tolvo {
struct ScreenView;
}

namespace tolvo::ui {

class SpinBox;
class PickList;
class TextBox;
class CheckBox;
class Ticker;
class EffectLabel;
class HotSpot;

struct MainWindowControls {
    QLabel* background = nullptr;
    QLabel* detailsCover = nullptr;  // cover of the details hot spot
    QLabel* higherPostCover = nullptr;  // cover of the higher-post row
    QLabel* yearsCaption = nullptr;  // "years of work" caption over the echelon caption
    QLabel* familyCover = nullptr;  // cover of the single-salary and children rows
    QLabel* singleSalaryCover = nullptr;  // cover of the single-salary row
    QLabel* inputPanelCover = nullptr;  // cover of the whole input panel
    HotSpot* detailsSpot = nullptr;  // details
    HotSpot* exitSpot = nullptr;  // exit
    QLabel* categoryLabel = nullptr;  // category
    QLabel* corpsHeading = nullptr;  // corps heading
    QLabel* ceilingLabel = nullptr;  // performance ceiling
    EffectLabel* netPayLabel = nullptr;  // net pay
    EffectLabel* estimateLabel = nullptr;  // performance-bonus estimate
    Ticker* creditsTicker = nullptr;  // credits
    Ticker* rightBanner = nullptr;
    Ticker* leftBanner = nullptr;

    PickList* familyStatusList = nullptr;  // family situation
    PickList* spouseWorkList = nullptr;  // spouse's occupation
    PickList* mutualList = nullptr;  // mutual
    SpinBox* childrenBox = nullptr;  // children
    SpinBox* echelonBox = nullptr;  // echelon / years of work
    SpinBox* absenceBox = nullptr;  // days of absence
    SpinBox* publicYearsBox = nullptr;  // public-sector experience
    SpinBox* olderChildrenBox = nullptr;  // children older than ten
    SpinBox* otherYearsBox = nullptr;  // other experience
    TextBox* markBox = nullptr;  // performance mark
    TextBox* higherPostBox = nullptr;  // higher-post points
    CheckBox* martyrBox = nullptr;  // martyr's child
    std::vector<PickList*> jobLists;  // in the screen's order

    // The pictures, labels and tickers a press on which moves the window.
    std::vector<QObject*> dragSources() const;
};

// Creates the controls on `client`, each above the ones created before it, with
// the limits and job lists of `view`.
MainWindowControls BuildMainWindowControls(QWidget* client, const tolvo::ScreenView& view);

}  // namespace tolvo::ui
