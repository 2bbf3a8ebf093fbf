// The corps menus: what each menu and entry resets, shows and binds before a
// job of the chosen corps is computed.
#include "tform1.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include "amount_label.h"
#include "controls/controls.h"
#include "office/register_window.h"
#include "tform1_parts.h"
#include "tform1_texts.h"
#include "tform2.h"

using namespace tolvo::ui;
using namespace tolvo::ui::form1;
namespace texts = tolvo::ui::texts;

void TForm1::ResetSituationInputs(bool specialOrder)
{
    // Each assignment raises the input's own handler when the value changes.
    if (!specialOrder) {
        ElSpinEdit6->setValue(0);
        ElSpinEdit4->setValue(0);
    }
    ElSpinEdit2->setValue(0);
    ElComboBox2->setItemIndex(tolvo::IndexOf(tolvo::MaritalStatus::Single));
    ElComboBox3->setItemIndex(tolvo::IndexOf(tolvo::SpouseWork::Idle));
    ElSpinEdit1->setValue(0);
    ElSpinEdit5->setValue(0);
    ElComboBox4->setItemIndex(tolvo::IndexOf(tolvo::Mutual::No));
    ElSpinEdit3->setValue(0);
    if (specialOrder) {
        ElSpinEdit6->setValue(0);
        ElSpinEdit4->setValue(0);
    }
}

void TForm1::RestoreEchelonCaption()
{
    Image5->hide();
    ElSpinEdit2->setMaxValue(tolvo::EchelonLimit(Rules(), false));
}

void TForm1::N1Click()
{
    RestoreEchelonCaption();
    Label1->hide();
    if (Form2) {
        Form2->Edit1->clear();
        Form2->Edit2->clear();
    }
    Image4->show();
    Image8->hide();
    LMDGraphicLabel1->setText(QString());
    LMDGraphicLabel2->setText(QString());
    Image6->show();
    ResetSituationInputs(true);
    tolvo::ResetPayState(PayState);
    ElEdit2->setText(QString());
    ElEdit1->setText(QString());
    for (QWidget* w : std::initializer_list<QWidget*>{
             ElEdit2, ElSpinEdit1, ElSpinEdit5, ElSpinEdit2, ElSpinEdit4, ElSpinEdit6, ElSpinEdit3,
             ElComboBox4, ElComboBox3, ElComboBox2, ElComboBox1, ElComboBox6, ElComboBox7,
             ElComboBox8, ElComboBox9, ElComboBox10})
        w->hide();
    Label2->setText(Utf8(texts::kHeadingSpecial));
    // Last: the resets above may have recomputed the corps left behind.
    SetCeiling(tolvo::GroupCeiling(Rules(), tolvo::CorpsGroup::Special));
    SetDetailsReady(false);
}

void TForm1::N7Click()
{
    Image4->show();
    Image6->show();
    LMDGraphicLabel1->setText(QString());
    LMDGraphicLabel2->setText(QString());
    Image8->hide();
    tolvo::ResetPayState(PayState);
    // The points go with the bonus they gave, so that the box never shows points
    // the pay does not count.
    ElEdit2->setText(QString());
    ResetSituationInputs(false);
    ElEdit2->hide();
    ElSpinEdit1->hide();
    ElSpinEdit5->hide();
    Label1->hide();
    if (Form2) {
        Form2->Edit1->clear();
        Form2->Edit2->clear();
    }
    ElComboBox1->clearItems();
    for (QWidget* w : std::initializer_list<QWidget*>{ElComboBox1, ElComboBox6, ElComboBox7,
                                                      ElComboBox8, ElComboBox9, ElComboBox10})
        w->hide();
    Label2->setText(Utf8(texts::kHeadingCommon));
    // Last: the resets above may have recomputed the corps left behind.
    SetCeiling(tolvo::GroupCeiling(Rules(), tolvo::CorpsGroup::Common));
    SetDetailsReady(false);
}

void TForm1::N10Click()
{
    ElEdit2->hide();
    Image4->show();
    Image5->show();
    ElSpinEdit2->setMaxValue(tolvo::EchelonLimit(Rules(), true));
    Label2->setText(Utf8(texts::kHeadingContract));
    contractMenuPending_ = true;
}

void TForm1::N11Click()
{
    ElEdit2->hide();
    Image4->show();
    Label2->setText(Utf8(texts::kHeadingProfessional));
}

void TForm1::ContractMenuClosed()
{
    if (!contractMenuPending_) return;
    contractMenuPending_ = false;
    // The contract submenu was left without a choice: unless the current corps
    // counts years of work, the echelon input goes back to the grid's echelons.
    const tolvo::CorpsRules* corps = Rules().corpsRules(CorpsCode());
    if (!corps || !corps->countsYears()) RestoreEchelonCaption();
}

void TForm1::BindSituationInputs(const std::function<void()>& computation)
{
    for (ElSpinEdit* s : {ElSpinEdit2, ElSpinEdit5, ElSpinEdit4, ElSpinEdit6, ElSpinEdit3})
        s->onChange = computation;
    ElComboBox3->onChange = computation;
    ElComboBox4->onChange = computation;
}

void TForm1::ChooseSpecialCorps(int code, bool emptyHigherPost, bool coverDetails)
{
    situation_.setCorps(code);
    Label2->setText(Utf8(Rules().corpsRules(code)->heading));
    if (emptyHigherPost) ElEdit2->setText(QString());
    JobListFor(code)->show();
    static constexpr void (TForm1::*kComputations[])() = {
        &TForm1::ElComboBox6Change, &TForm1::ElComboBox7Change, &TForm1::ElComboBox8Change,
        &TForm1::ElComboBox9Change, &TForm1::ElComboBox10Change};
    BindSituationInputs([this, computation = kComputations[code - 1]] { (this->*computation)(); });
    for (ElComboBox* c : {ElComboBox6, ElComboBox7, ElComboBox8, ElComboBox9, ElComboBox10})
        c->setItemIndex(-1);
    if (coverDetails) {
        Label1->hide();
        ElEdit1->hide();
    }
    SetDetailsReady(false);  // no job of the new corps yet
}

void TForm1::N2Click() { ChooseSpecialCorps(1, true, true); }
void TForm1::N3Click() { ChooseSpecialCorps(2, false, true); }
void TForm1::N4Click() { ChooseSpecialCorps(3, false, false); }
void TForm1::N5Click() { ChooseSpecialCorps(4, true, false); }
void TForm1::N6Click() { ChooseSpecialCorps(5, false, false); }

void TForm1::ChooseCommonGroup(int code)
{
    situation_.setCorps(code);
    Label2->setText(Utf8(Rules().corpsRules(code)->heading));
    contractMenuPending_ = false;
    if (!Rules().corpsRules(code)->countsYears()) RestoreEchelonCaption();
    if (code == 8) ElComboBox1->clearItems();
    ElComboBox1->setItemIndex(-1);
    for (const tolvo::JobEntry& job : Rules().corpsRules(code)->jobs)
        ElComboBox1->addItem(Utf8(job.title));
    ElComboBox1->show();
    BindSituationInputs([this] { ElComboBox1Change(); });
    SetDetailsReady(false);  // no job of the new corps yet
}

void TForm1::N8Click() { ChooseCommonGroup(6); }
void TForm1::N9Click() { ChooseCommonGroup(7); }
void TForm1::N13Click() { ChooseCommonGroup(8); }
void TForm1::N14Click() { ChooseCommonGroup(9); }
void TForm1::N15Click() { ChooseCommonGroup(10); }
void TForm1::N16Click() { ChooseCommonGroup(11); }
void TForm1::N17Click() { ChooseCommonGroup(12); }

ElComboBox* TForm1::JobListFor(int corpsCode) const
{
    switch (corpsCode) {
    case 1:
        return ElComboBox6;
    case 2:
        return ElComboBox7;
    case 3:
        return ElComboBox8;
    case 4:
        return ElComboBox9;
    case 5:
        return ElComboBox10;
    default: {
        const tolvo::CorpsRules* rules = Rules().corpsRules(corpsCode);
        return rules && rules->jobList == tolvo::JobList::Shared ? ElComboBox1 : nullptr;
    }
    }
}

void TForm1::ElComboBox1MouseDown()
{
    LMDGraphicLabel1->setText(QString());
    LMDGraphicLabel2->setText(QString());
    Label1->hide();
}

void TForm1::OpenRegister()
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
