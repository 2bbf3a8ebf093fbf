#include "screen.h"

#include <algorithm>

#include "figures.h"

namespace tolvo {

const MenuLayout& LayoutOf(CorpsMenu menu)
{
    for (const MenuLayout& m : kMenus)
        if (m.menu == menu) return m;
    return kMenus.front();
}

const CorpsEntry* EntryOf(int code)
{
    for (const CorpsEntry& e : kCorpsEntries)
        if (e.code == code) return &e;
    return nullptr;
}

CorpsMenu MenuOf(const CorpsEntry& entry, const RuleSet& rules)
{
    const CorpsRules* corps = rules.corpsRules(entry.code);
    switch (corps ? corps->group : CorpsGroup::Common) {
    case CorpsGroup::Special:
        return CorpsMenu::Special;
    case CorpsGroup::Contract:
        return CorpsMenu::Contract;
    case CorpsGroup::Common:
        break;
    }
    return entry.professional ? CorpsMenu::Professional : CorpsMenu::Common;
}

std::array<CorpsMenu, 2> MenuPathOf(const CorpsEntry& entry, const RuleSet& rules)
{
    const CorpsMenu menu = MenuOf(entry, rules);
    return {LayoutOf(menu).parent, menu};
}

// Nested intents (a servant loaded through the menus) keep the first one's
// message and what the dialog forgets.
struct PayScreen::Act {
    PayScreen& screen;
    explicit Act(PayScreen& s) : screen(s)
    {
        if (screen.depth_++ == 0) {
            screen.view_.forget = Forget::Nothing;
            screen.view_.message.reset();
        }
    }
    ~Act() { --screen.depth_; }
};

namespace {

constexpr Input kNumberInputs[] = {Input::Echelon,     Input::Children,   Input::Older,
                                   Input::PublicYears, Input::OtherYears, Input::Absence};

// What the screen shows for every corps once one is computed.
constexpr Input kComputedInputs[] = {Input::Mark,        Input::Echelon,    Input::Absence,
                                     Input::PublicYears, Input::OtherYears, Input::Status,
                                     Input::Mutual};

// A box's whole number as its spin box reads it: the text, or 0.
int ValueOf(const std::string& text)
{
    int v = 0;
    return ParseInteger(text, v) ? v : 0;
}

}  // namespace

PayScreen::PayScreen(const RuleSet& rules, NumberSettings ns) : situation_(rules, std::move(ns))
{
    view_.jobLists.push_back({});
    for (const CorpsRules& c : rules.corps)
        if (c.jobList == JobList::Own) view_.jobLists.push_back({c.code, false, -1, &c.jobs});
    view_.echelonLimit = EchelonLimit(rules, false);
    view_.echelonCaption = kGridEchelonCaption;
    // The martyr's-child box is always on view.
    view_[Input::Martyr].shown = true;
    view_[Input::Martyr].choice = 0;
    // Nothing on view but the covers.
    view_[Cover::Details] = view_[Cover::HigherPost] = true;
    view_[Cover::Family] = view_[Cover::SingleSalary] = view_[Cover::InputPanel] = true;
    resetInputs();
    ResetPayRecord(record_);
}

// --------------------------------------------------------------- the menus

const ScreenView& PayScreen::openMenu(CorpsMenu menu)
{
    Act act(*this);
    view_.heading = LayoutOf(menu).heading;
    switch (menu) {
    case CorpsMenu::Special:
        restoreEchelonCaption();
        view_.categoryShown = false;
        forget(Forget::Job);
        view_[Cover::HigherPost] = view_[Cover::Family] = true;
        view_[Cover::InputPanel] = false;
        view_.netPay.clear();
        view_.estimate.clear();
        resetInputs();
        ResetPayRecord(record_);
        clearHigherPost();
        situation_.setMark("");
        lastMarkRead_.clear();
        view_[Input::Mark].text.clear();
        for (Input f :
             {Input::HigherPost, Input::Children, Input::Older, Input::Echelon, Input::PublicYears,
              Input::OtherYears, Input::Absence, Input::Mutual, Input::Spouse, Input::Status})
            view_[f].shown = false;
        for (JobListView& l : view_.jobLists) l.shown = false;
        situation_.openGroup(record_, CorpsGroup::Special);
        showCeiling();
        setDetailsReady(false);
        break;
    case CorpsMenu::Common:
        view_[Cover::HigherPost] = view_[Cover::Family] = true;
        view_[Cover::InputPanel] = false;
        view_.netPay.clear();
        view_.estimate.clear();
        ResetPayRecord(record_);
        // The points go with the bonus they gave, so that the box never shows
        // points the pay does not count.
        clearHigherPost();
        resetInputs();
        for (Input f : {Input::HigherPost, Input::Children, Input::Older}) view_[f].shown = false;
        view_.categoryShown = false;
        forget(Forget::Job);
        view_.jobLists.front().jobs = nullptr;
        view_.jobLists.front().choice = -1;
        for (JobListView& l : view_.jobLists) l.shown = false;
        situation_.openGroup(record_, CorpsGroup::Common);
        showCeiling();
        setDetailsReady(false);
        break;
    case CorpsMenu::Contract:
        view_[Input::HigherPost].shown = false;
        view_[Cover::HigherPost] = view_[Cover::YearsCaption] = true;
        view_.echelonCaption = kYearsCaption;
        setEchelonLimit(EchelonLimit(rules(), true));
        contractMenuPending_ = true;
        break;
    case CorpsMenu::Professional:
        view_[Input::HigherPost].shown = false;
        view_[Cover::HigherPost] = true;
        break;
    }
    return view_;
}

const ScreenView& PayScreen::closeMenu()
{
    Act act(*this);
    if (!contractMenuPending_) return view_;
    contractMenuPending_ = false;
    // Left without a choice: unless the corps counts years of work, the
    // echelon box goes back to the grid's echelons.
    const CorpsRules* c = situation_.corps();
    if ((!c || !c->countsYears()) && restoreEchelonCaption()) compute();
    return view_;
}

const ScreenView& PayScreen::chooseCorps(int code)
{
    Act act(*this);
    const CorpsEntry* entry = EntryOf(code);
    const CorpsRules* c = rules().corpsRules(code);
    if (!entry || !c) return view_;
    situation_.setCorps(code);
    view_.heading = c->heading;
    if (c->jobList == JobList::Own) {
        if (entry->emptiesHigherPost) clearHigherPost();
        listOf(code)->shown = true;
        // The own lists start with no job; a list that loses its job prepares
        // the screen for its corps, as any change of it does.
        for (JobListView& l : view_.jobLists) {
            if (l.corps == 0 || l.choice < 0) continue;
            l.choice = -1;
            prepare(*rules().corpsRules(l.corps));
        }
        if (entry->coversMark) {
            view_.categoryShown = false;
            view_[Input::Mark].shown = false;
        }
    } else {
        contractMenuPending_ = false;
        if (!c->countsYears()) restoreEchelonCaption();
        JobListView& shared = view_.jobLists.front();
        shared.jobs = &c->jobs;
        shared.choice = -1;
        shared.shown = true;
    }
    setDetailsReady(false);  // no job of the new corps yet
    return view_;
}

const ScreenView& PayScreen::chooseJob(int list, int index)
{
    Act act(*this);
    JobListView* l = listOf(list);
    if (!l || l->choice == index) return view_;
    l->choice = index;
    const CorpsRules* c = situation_.corps();
    if (c && list == (c->jobList == JobList::Own ? c->code : 0))
        compute();
    else if (const CorpsRules* own = list ? rules().corpsRules(list) : c)
        prepare(*own);  // a list left behind computes nothing
    return view_;
}

const ScreenView& PayScreen::pressJobList()
{
    Act act(*this);
    view_.netPay.clear();
    view_.estimate.clear();
    view_.categoryShown = false;
    return view_;
}

// --------------------------------------------------------------- the inputs

const ScreenView& PayScreen::setInput(Input field, std::string_view typed)
{
    Act act(*this);
    std::string& text = view_[field].text;
    if (text == typed) return view_;
    switch (field) {
    case Input::HigherPost: {
        // Arabic-Indic digits are the box's digits too: shown as they are read.
        const std::string written = WesternDigits(typed);
        InputError error;
        if (!situation_.setHigherPost(written, &error)) {
            // Back to the points the figures use, so that the box never shows others.
            text = lastHigherPostRead_;
            refuse(error);
            return view_;
        }
        text = lastHigherPostRead_ = written;
        compute();
        return view_;
    }
    case Input::Mark:
        // A paste's blanks and line breaks go, a keyboard's point or comma
        // becomes the settings' separator: the box shows the mark as it is read.
        readMark(MarkInSettings(typed, situation_.numberSettings()));
        return view_;
    case Input::Children: {
        text = std::string(typed);
        const int children = ValueOf(text);
        // Fewer children than older ones: the older count comes down first.
        if (children < ValueOf(view_[Input::Older].text)) view_[Input::Older].text = text;
        compute();
        applyFamilyRows(FamilyRowsAfter(FamilyEvent::ChildrenChanged,
                                        StatusAt(view_[Input::Status].choice), children));
        return view_;
    }
    default:
        text = std::string(typed);
        compute();
        return view_;
    }
}

const ScreenView& PayScreen::setChoice(Input field, int choice)
{
    Act act(*this);
    if (view_[field].choice == choice) return view_;
    view_[field].choice = choice;
    compute();
    if (field == Input::Status)
        applyFamilyRows(FamilyRowsAfter(FamilyEvent::StatusChosen, StatusAt(choice),
                                        ValueOf(view_[Input::Children].text)));
    return view_;
}

const ScreenView& PayScreen::enterMark()
{
    Act act(*this);
    setInput(Input::Mark, "");
    view_.estimate.clear();
    return view_;
}

void PayScreen::readMark(const std::string& text)
{
    InputError error;
    switch (situation_.setMark(text, &error)) {
    case MarkReading::Empty:
        view_[Input::Mark].text.clear();
        lastMarkRead_.clear();
        view_.estimate.clear();
        return;
    case MarkReading::Refused:
        // Back to the mark read last, so that the box never shows a mark the
        // figures do not use; then the message.
        refuse(error);
        readMark(std::string(lastMarkRead_));
        return;
    case MarkReading::Read:
        view_[Input::Mark].text = lastMarkRead_ = text;
        showEstimate();
        return;
    }
}

void PayScreen::clearHigherPost()
{
    situation_.setHigherPost("");
    lastHigherPostRead_.clear();
    view_[Input::HigherPost].text.clear();
}

const ScreenView& PayScreen::loadServant(const PayInputs& in, int higherPostPoints,
                                         const std::optional<Decimal>& mark)
{
    Act act(*this);
    const CorpsEntry* entry = EntryOf(in.corps);
    if (!entry || !rules().corpsRules(in.corps)) return view_;
    const std::array<CorpsMenu, 2> path = MenuPathOf(*entry, rules());
    openMenu(path[0]);
    if (path[1] != path[0]) openMenu(path[1]);
    chooseCorps(in.corps);
    closeMenu();

    auto number = [this](Input f, int v, int limit) {
        setInput(f, std::to_string(std::clamp(v, 0, limit)));
    };
    number(Input::Echelon, in.echelon, view_.echelonLimit);
    number(Input::PublicYears, in.publicYears, InputBounds::kYears);
    number(Input::OtherYears, in.otherYears, InputBounds::kYears);
    setChoice(Input::Status, IndexOf(in.status));
    setChoice(Input::Spouse, IndexOf(in.spouse));
    number(Input::Children, in.children, InputBounds::kChildren);
    number(Input::Older, in.older, view_.olderLimit);
    number(Input::Absence, in.absence, InputBounds::kAbsenceDays);
    setChoice(Input::Mutual, IndexOf(in.mutual ? Mutual::Yes : Mutual::No));
    setChoice(Input::Martyr, in.martyr ? 1 : 0);
    char text[32] = {};
    if (mark) *WriteMarkText(text, *mark) = '\0';
    setInput(Input::Mark, text);
    const CorpsRules* c = situation_.corps();
    chooseJob(c->jobList == JobList::Own ? c->code : 0, in.job);
    // The job shows the higher-post box of the corps that have one.
    if (view_[Input::HigherPost].shown)
        setInput(Input::HigherPost, higherPostPoints > 0 ? std::to_string(higherPostPoints) : "");
    return view_;
}

const Situation& PayScreen::documentRequest() const { return situation_; }

bool PayScreen::explain(Explanation& why) const
{
    if (!view_.detailsReady) return false;
    PayInputs in = situation_.inputs();
    in.markTyped = situation_.markTyped();
    PayRecord state = record_;
    return ExplainPay(in, state, rules(), why);
}

// ----------------------------------------------------------- the computation

void PayScreen::prepare(const CorpsRules& c)
{
    // The corps of the grid count grid echelons, whatever the contract submenu left behind.
    if (!c.countsYears()) restoreEchelonCaption();
    forget(Forget::Employee);
    setDetailsReady(false);
    for (Input f : kComputedInputs) view_[f].shown = true;
    view_.netPay.clear();
    view_.estimate.clear();
    view_.categoryShown = true;
    switch (c.higherPost) {
    case CorpsRules::HigherPost::Show:
        view_[Cover::HigherPost] = false;
        view_[Input::HigherPost].shown = true;
        break;
    case CorpsRules::HigherPost::Hide:
        view_[Cover::HigherPost] = true;
        view_[Input::HigherPost].shown = false;
        break;
    case CorpsRules::HigherPost::Keep:
        break;
    }
}

void PayScreen::compute()
{
    const CorpsRules* c = situation_.corps();
    if (!c) return;
    prepare(*c);
    // The job: none chosen, or a list of another corps, computes nothing.
    const JobListView& list = *listOf(c->jobList == JobList::Own ? c->code : 0);
    const int job = list.choice;
    if (list.jobs != &c->jobs || job < 0 || job >= static_cast<int>(c->jobs.size())) return;
    view_.category = CategoryCaption(c->jobs[static_cast<std::size_t>(job)].category);

    // The inputs as the boxes hold them, typed once; the mark and the higher
    // post are the situation's own, set by their boxes.
    PayInputs in = situation_.in;
    in.job = job;
    if (!readInteger(Input::Echelon, in.echelon) ||
        !readInteger(Input::PublicYears, in.publicYears) ||
        !readInteger(Input::OtherYears, in.otherYears))
        return;
    const std::optional<MaritalStatus> status = StatusAt(view_[Input::Status].choice);
    in.status = status.value_or(MaritalStatus::Married);
    const FamilyRows rows = FamilyRowsAfter(FamilyEvent::Computed, status, 0);
    if (rows.spouseToIdle) view_[Input::Spouse].choice = IndexOf(SpouseWork::Idle);
    applyFamilyRows(rows);
    in.spouse = SpouseWork::Idle;
    in.children = in.older = 0;
    if (in.status != MaritalStatus::Single) {
        in.spouse = SpouseAt(view_[Input::Spouse].choice);
        if (!readInteger(Input::Children, in.children)) return;
        // Without children the older count is not read.
        if (in.children != 0 && !readInteger(Input::Older, in.older)) return;
    }
    if (!readInteger(Input::Absence, in.absence)) return;
    in.mutual = MutualAt(view_[Input::Mutual].choice) == Mutual::Yes;
    in.martyr = view_[Input::Martyr].choice == 1;
    in.markTyped = situation_.markTyped();

    situation_.in = in;
    const RunResult result = situation_.compute(record_);
    if (result.outcome != RunOutcome::Computed) {
        if (result.outcome == RunOutcome::Error)
            view_.message = ScreenMessage{{}, result.error.message};
        return;
    }
    view_.netPay = amountText(Exact::of(NetPayExact(record_)));
    showEstimate();
    setDetailsReady(true);
}

bool PayScreen::readInteger(Input field, int& out)
{
    // A text that is not a whole number stops the run with the toolkit's error.
    const std::string& text = view_[field].text;
    if (ParseInteger(text, out)) return true;
    refuse(InputError{InputError::Kind::Integer, text});
    return false;
}

void PayScreen::refuse(InputError error)
{
    if (!view_.message) view_.message = ScreenMessage{std::move(error), {}};
}

void PayScreen::forget(Forget what) { view_.forget = std::max(view_.forget, what); }

// ------------------------------------------------------------ what is shown

bool PayScreen::restoreEchelonCaption()
{
    view_[Cover::YearsCaption] = false;
    view_.echelonCaption = kGridEchelonCaption;
    return setEchelonLimit(EchelonLimit(rules(), false));
}

bool PayScreen::setEchelonLimit(int limit)
{
    view_.echelonLimit = limit;
    // A value above the new limit comes down to it, as the box does.
    std::string& text = view_[Input::Echelon].text;
    int v = 0;
    if (!ParseInteger(text, v) || v <= limit) return false;
    text = std::to_string(limit);
    return true;
}

void PayScreen::resetInputs()
{
    static const std::string zero = "0";
    for (Input f : kNumberInputs) view_[f].text = zero;
    view_[Input::Status].choice = IndexOf(MaritalStatus::Single);
    view_[Input::Spouse].choice = IndexOf(SpouseWork::Idle);
    view_[Input::Mutual].choice = IndexOf(Mutual::No);
    // Single, without children: the family rows go.
    applyFamilyRows(FamilyRowsAfter(FamilyEvent::StatusChosen, MaritalStatus::Single, 0));
}

void PayScreen::showCeiling() { view_.ceiling = std::to_string(record_.PerformanceCeiling); }

void PayScreen::showEstimate()
{
    // The estimate's one path: after a computation and after a mark is read.
    const Situation::Estimate estimate = situation_.estimateInto(record_);
    if (situation_.corps()) showCeiling();
    switch (estimate.kind) {
    case Situation::Estimate::Kind::None:
        view_.estimate.clear();
        break;
    case Situation::Estimate::Kind::OverCeiling:
        view_.estimate = kOverCeilingMarker;
        break;
    case Situation::Estimate::Kind::Amount:
        view_.estimate = amountText(estimate.amount);
        break;
    }
}

void PayScreen::applyFamilyRows(const FamilyRows& rows)
{
    auto apply = [](bool& shown, const std::optional<bool>& to) {
        if (to) shown = *to;
    };
    apply(view_[Cover::Family], rows.familyCover);
    apply(view_[Cover::SingleSalary], rows.singleSalaryCover);
    apply(view_[Input::Spouse].shown, rows.spouse);
    apply(view_[Input::Children].shown, rows.children);
    apply(view_[Input::Older].shown, rows.older);
    if (rows.olderLimit > 0) {
        view_.olderLimit = rows.olderLimit;
        std::string& older = view_[Input::Older].text;
        if (ValueOf(older) > rows.olderLimit) older = std::to_string(rows.olderLimit);
    }
}

void PayScreen::setDetailsReady(bool ready)
{
    view_.detailsReady = ready;
    view_[Cover::Details] = !ready;
}

JobListView* PayScreen::listOf(int corps)
{
    for (JobListView& l : view_.jobLists)
        if (l.corps == corps) return &l;
    return nullptr;
}

std::string PayScreen::amountText(const Exact& amount) const
{
    return std::string(kCurrencyPrefix) + FormatMainAmount(amount, situation_.numberSettings());
}

}  // namespace tolvo
