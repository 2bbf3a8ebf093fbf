// The pay screen: what the main window shows for one employee, and how each of
// the user's acts changes it. It owns the situation and its pay record; the
// window only turns widgets into intents and applies the ScreenView it gets
// back. It knows no window toolkit.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "explain.h"
#include "pay.h"
#include "situation.h"

namespace tolvo {

// ------------------------------------------------------------- the menus

// The bar's two corps menus and the two submenus of the common one.
enum class CorpsMenu { Special, Common, Professional, Contract };

// A menu's place on the screen: its caption with the blanks around it (the
// bar's captions keep them; a drop-down's entries go without) and the corps
// heading it writes when it opens ("" for none).
struct MenuLayout {
    CorpsMenu menu;
    CorpsMenu parent;  // itself for a menu of the bar
    int before;
    std::string_view words;
    int after;
    std::string_view heading;
};

// One corps' entry: its caption, and where it sits and what choosing it does
// beyond what the corps' rules say.
struct CorpsEntry {
    int code;
    bool professional;  // a corps of the common group in the professional submenu
    int before;  // blanks before the caption
    std::string_view words;
    bool emptiesHigherPost;  // the higher-post points go
    bool coversMark;  // the mark and the category go out of view until a job is computed
};

// The one layout table of the corps menus, in menu order. What each corps is
// (its group, hence its menu; its job list, its echelons, its heading) comes
// from the rules.
inline constexpr std::array<MenuLayout, 4> kMenus = {{
    {CorpsMenu::Special, CorpsMenu::Special, 15, "الأسلاك الخاصة", 13, "الأسلاك الخاصة"},
    {CorpsMenu::Common, CorpsMenu::Common, 15, "الأسلاك المشتركة", 9, "الأسلاك المشتركة"},
    {CorpsMenu::Professional, CorpsMenu::Common, 33, "المهنية", 0, "الأسلاك المشتركة المهنية"},
    {CorpsMenu::Contract, CorpsMenu::Common, 27, "المتعاقدين", 0, "المتعاقدين"},
}};
inline constexpr std::array<CorpsEntry, 12> kCorpsEntries = {{
    {1, false, 50, "التعليم", true, true},
    {2, false, 27, "التأطير و الدعم التقني", false, true},
    {3, false, 48, "التفتيش", false, false},
    {4, false, 8, "التوجيه و التقييم و الإدماج المهنيين", true, false},
    {5, false, 45, "المقتصدية", false, false},
    {6, false, 33, "الإدارية", false, false},
    {7, false, 33, "التقنية", false, false},
    {8, true, 0, "العمال المهنيين", false, false},
    {9, true, 0, "سائقو السيارات و الحجاب", false, false},
    {10, false, 37, "العمال المهنيين", false, false},
    {11, false, 0, "أعوان الخدمة، سائقو السيارات و الحراس", false, false},
    {12, false, 42, "أعوان الوقاية", false, false},
}};

const MenuLayout& LayoutOf(CorpsMenu menu);
// The entry of a corps code; nullptr for a code the menus do not hold.
const CorpsEntry* EntryOf(int code);
// The menu an entry sits in: its corps' group's, or the professional submenu.
CorpsMenu MenuOf(const CorpsEntry& entry, const RuleSet& rules);
// The path through the menus to a corps: its menu of the bar, then its submenu
// (the same menu when it sits in the bar's menu itself).
std::array<CorpsMenu, 2> MenuPathOf(const CorpsEntry& entry, const RuleSet& rules);

// --------------------------------------------------------------- the view

// The inputs of the screen.
enum class Input {
    Echelon,
    Status,
    Spouse,
    Children,
    Older,
    HigherPost,
    PublicYears,
    OtherYears,
    Absence,
    Mutual,
    Martyr,
    Mark,
};
inline constexpr int kInputCount = 12;

// The pictures that lie over parts of the screen.
enum class Cover { Details, HigherPost, YearsCaption, Family, SingleSalary, InputPanel };
inline constexpr int kCoverCount = 6;

struct FieldView {
    bool shown = false;
    std::string text;  // boxes: what they hold
    int choice = -1;  // lists: the item chosen; the check box: 1 ticked
};

// A job list: the shared one (corps 0) or a corps' own.
struct JobListView {
    int corps = 0;
    bool shown = false;
    int choice = -1;
    const std::vector<JobEntry>* jobs = nullptr;  // its items; nullptr for none
};

// What the dialog of the documents forgets when the screen changes.
enum class Forget { Nothing, Employee, Job };

// A message for the user after an act: a text that did not read, or the
// engine's refusal of the situation.
struct ScreenMessage {
    std::optional<InputError> input;
    std::string refusal;
};

struct ScreenView {
    std::array<FieldView, kInputCount> fields;
    std::array<bool, kCoverCount> covers{};
    std::vector<JobListView> jobLists;  // the shared list first, then the own lists by code
    std::string heading;  // the corps heading
    bool categoryShown = false;
    std::string category;
    std::string ceiling;  // the performance ceiling, "" before any
    std::string netPay;
    std::string estimate;
    bool detailsReady = false;  // a job of the corps shown is computed: the documents can be made
    int echelonLimit = 12;
    std::string_view echelonCaption;  // what a screen reader says for the echelon box
    int olderLimit = InputBounds::kChildren;

    // Of the last act only.
    Forget forget = Forget::Nothing;
    std::optional<ScreenMessage> message;

    FieldView& operator[](Input f) { return fields[std::size_t(f)]; }
    const FieldView& operator[](Input f) const { return fields[std::size_t(f)]; }
    bool& operator[](Cover c) { return covers[std::size_t(c)]; }
    bool operator[](Cover c) const { return covers[std::size_t(c)]; }
};

// ------------------------------------------------------------- the screen

class PayScreen {
public:
    explicit PayScreen(const RuleSet& rules = DefaultRules(), NumberSettings ns = {});

    const ScreenView& view() const { return view_; }
    const Situation& situation() const { return situation_; }
    const PayRecord& record() const { return record_; }
    const RuleSet& rules() const { return situation_.rules(); }
    // The corps chosen in the menus, 0 before any.
    int corps() const { return situation_.in.corps; }

    // --- intents; each returns what to show now
    // A corps menu opened (a submenu opens after its menu).
    const ScreenView& openMenu(CorpsMenu menu);
    // The common menu closed: a contract submenu left without a choice gives
    // the echelon box back to the grid's echelons.
    const ScreenView& closeMenu();
    const ScreenView& chooseCorps(int code);
    // A job chosen in a job list (`list` its corps, 0 for the shared list).
    const ScreenView& chooseJob(int list, int index);
    // A press on a job list, before it drops down: the results go.
    const ScreenView& pressJobList();
    // A box's text (the number boxes and the two text boxes).
    const ScreenView& setInput(Input field, std::string_view text);
    // A list's choice or the check box's state.
    const ScreenView& setChoice(Input field, int choice);
    // Entering the mark's box starts from an empty mark.
    const ScreenView& enterMark();
    // A servant of the register shown as a user would enter it: the corps
    // through its menus, then the inputs, the job last.
    const ScreenView& loadServant(const PayInputs& in, int higherPostPoints,
                                  const std::optional<Decimal>& mark);
    // The situation a document is made from: the inputs of the figures shown
    // (the window asks for documents only while the details are ready).
    const Situation& documentRequest() const;

    // How each figure of the computed situation was reached; false while no job is computed.
    bool explain(Explanation& why) const;

private:
    struct Act;
    friend struct Act;
    // What every computation of a corps shows first, computed or not.
    void prepare(const CorpsRules& corps);
    // The computation of the corps chosen, from the inputs as the boxes hold them.
    void compute();
    void readMark(const std::string& text);
    void clearHigherPost();
    // True when the echelon came down to the new limit.
    bool restoreEchelonCaption();
    bool setEchelonLimit(int limit);
    void resetInputs();
    void showCeiling();
    void showEstimate();
    void applyFamilyRows(const FamilyRows& rows);
    void setDetailsReady(bool ready);
    JobListView* listOf(int corps);
    bool readInteger(Input field, int& out);
    void refuse(InputError error);
    void forget(Forget what);
    std::string amountText(const Exact& amount) const;

    Situation situation_;
    PayRecord record_{};
    ScreenView view_;
    bool contractMenuPending_ = false;
    // The box texts read last: what a refused text gives way to.
    std::string lastMarkRead_;
    std::string lastHigherPostRead_;
    int depth_ = 0;
};

}  // namespace tolvo
