#include "pay_values.h"

namespace tolvo::report {

namespace {

Exact X(Money figure) { return Exact::of(figure); }

std::string Str(std::string_view s) { return std::string(s); }

// "(" inner ")", as the slip prints counts.
std::string InBrackets(std::string_view inner)
{
    std::string out(1, '(');
    out += inner;
    out += ')';
    return out;
}

struct Setter {
    ValueSink& sink;
    const NumberSettings& ns;
    void text(std::string_view name, std::string_view v) const { sink.setValue(name, Str(v)); }
    void integer(std::string_view name, long long v) const { sink.setValue(name, v); }
    void amount(std::string_view name, const Exact& v) const
    {
        sink.setValue(name, FormatAmountText(v, ns));
    }
    void amount(std::string_view name, Money figure) const { amount(name, X(figure)); }
    void empty(std::string_view name) const { text(name, ""); }
};

// A figure's caption as the slip's lines print it, after a blank or before one.
std::string Before(Figure f) { return " " + std::string(InfoOf(f).caption); }
std::string After(Figure f) { return std::string(InfoOf(f).caption) + " "; }

bool Special(const CorpsRules* r) { return r && r->group == CorpsGroup::Special; }
bool Common(const CorpsRules* r) { return r && r->group != CorpsGroup::Special; }

// The month's net: NetBeforeFamily + SingleSalary + Children - Absence (+ bonus).
Exact MonthNet(const PayRecord& st) { return Exact::of(NetPayExact(st)); }

// One column of amounts: the month's, or the annual statement's year, which is
// twelve times each month's amount under the month's name with "A" after it.
// Signs and blanks between the amounts are one value for both columns.
struct Column {
    const Setter& set;
    std::string_view suffix;
    Exact times;

    std::string name(std::string_view n) const
    {
        std::string out(n);
        out += suffix;
        return out;
    }
    void amount(std::string_view n, const Exact& v) const { set.amount(name(n), v * times); }
    void amount(std::string_view n, Money figure) const { amount(n, X(figure)); }
    void empty(std::string_view n) const { set.empty(name(n)); }
    void sign(std::string_view n, std::string_view v) const { set.text(n, v); }
};

Column MonthColumn(const Setter& set) { return {set, "", ExactInt(1)}; }
Column YearColumn(const Setter& set) { return {set, "A", ExactInt(12)}; }

// The special corps' documentation allowance, or the common corps' guaranteed
// wage difference where there is one.
void DocumentationRow(const Column& col, const PayRecord& st, const CorpsRules* rules)
{
    if (Special(rules))
        col.amount("idp", st.DocumentationAllowance);
    else if (Common(rules)) {
        if (!st.GuaranteedWageDifference.isZero())
            col.amount("idp", st.GuaranteedWageDifference);
        else
            col.empty("idp");
    }
}

// Base salary, echelon, pedagogical experience, the experience line (echelon
// plus earlier service, with its signs only when there is earlier service) and
// the higher post.
void BasicRows(const Column& col, const PayRecord& st, const CorpsRules* rules)
{
    col.amount("sb", st.BaseSalary);
    col.amount("iep", st.EchelonAmount);
    if (rules && rules->pedagogical)
        col.amount("iepp", st.PedagogicalExperienceAllowance);
    else if (rules)
        col.empty("iepp");

    if (!st.PriorExperienceAllowance.isZero()) {
        col.amount("aay", st.EchelonAmount);
        col.sign("aaz", "+");
        col.amount("iep1", st.PriorExperienceAllowance);
        col.sign("ega", "=");
        col.sign("es1", " ");
        col.sign("es2", " ");
        col.sign("es3", "  ");
        col.sign("es4", "  ");
        col.amount("iept", X(st.EchelonAmount) + X(st.PriorExperienceAllowance));
    } else {
        col.sign("aaz", "");
        col.empty("aay");
        col.empty("iep1");
        for (const char* n : {"ega", "es1", "es2", "es3", "es4"}) col.sign(n, "");
        col.amount("iept", st.EchelonAmount);
    }

    if (!st.HigherPostBonus.isZero())
        col.amount("boni", st.HigherPostBonus);
    else
        col.empty("boni");
}

// The martyr's child's line (summed with the higher post when both are paid),
// the other allowances, the gross, the family allowances and the deductions.
void AllowanceAndDeductionRows(const Column& col, const PayRecord& st)
{
    const bool post = !st.HigherPostBonus.isZero();
    if (st.MartyrChildSupplement.isZero()) {
        col.sign("plus", "");
        col.empty("sb1");
        col.sign("egal", "");
        col.empty("sbt");
    } else {
        col.sign("plus", post ? "+" : "");
        col.amount("sb1", st.MartyrChildSupplement);
        col.sign("egal", post ? "=" : "");
        if (post)
            col.amount("sbt", X(st.MartyrChildSupplement) + X(st.HigherPostBonus));
        else
            col.empty("sbt");
    }

    col.amount("ifc", st.FlatCompensatoryAllowance);
    col.amount("iq", st.QualificationAllowance);
    if (!st.SupportAllowance.isZero()) {
        col.amount("b15", st.SupportAllowance);
    } else {
        col.empty("b15");
        col.sign("ac", "");  // the support line's caption
    }

    col.amount("brut", st.GrossSalary);
    col.amount("su", st.SingleSalaryAllowance);
    col.amount("af", st.ChildrenAllowance);
    col.amount("allo", X(st.SingleSalaryAllowance) + X(st.ChildrenAllowance));
    col.amount("ss", st.SocialSecurity);
    col.amount("irg", st.IncomeTax);
    col.amount("mu", st.MutualContribution);
    col.amount("ret", X(st.SocialSecurity) + X(st.IncomeTax) + X(st.MutualContribution));
}

// The month's list, its texts between the column's amounts; `statement` gives
// the annual statement's form of the net and performance rows.
void SetMonthValues(ValueSink& sink, const DocumentRequest& f, const PayRecord& st,
                    const NumberSettings& ns, bool statement)
{
    const Situation& s = f.situation;
    const Setter set{sink, ns};
    const Column month = MonthColumn(set);
    const int corps = st.CorpsCode;
    const CorpsRules* rules = s.rules().corpsRules(corps);
    const PayInputs& in = s.in;

    // Whether the performance line shows, then the template's own variables reset.
    set.integer("rr", f.bonus ? 0 : 1);
    sink.clearDeclaredVariables();

    // Identity.
    set.text("ent", f.employer);
    set.text("i2", std::to_string(corps));
    set.text("np", f.name);
    if (rules) set.text("a", s.jobTitle());

    // Captions of the corps-dependent lines.
    if (rules) {
        set.text("ab", rules->qualificationCaption);
        set.text("ac", rules->supportCaption);
        set.text("ad", rules->pedagogical ? Before(Figure::PedagogicalExperienceAllowance) : "");
        set.text("ae", rules->documentation ? Before(Figure::DocumentationAllowance)
                       : !st.GuaranteedWageDifference.isZero()
                           ? Before(Figure::GuaranteedWageDifference)
                           : "");
    }

    DocumentationRow(month, st, rules);

    // Grade and family.
    set.text("c", std::to_string(in.echelon));
    if (rules) set.text("aac", EchelonCaption(*rules));
    set.text("b", std::to_string(st.Category));
    set.text("f", StatusText(in.status));
    if (in.status == MaritalStatus::Single)
        set.text("d", "(0/0)");
    else
        set.text("d", InBrackets(std::to_string(in.older) + '/' + std::to_string(in.children)));

    BasicRows(month, st, rules);

    // The captions of the higher post's and the martyr's child's line.
    const bool post = !st.HigherPostBonus.isZero();
    const bool martyr = !st.MartyrChildSupplement.isZero();
    set.text("bo", post ? After(Figure::HigherPostBonus) : "");
    set.text("pls", post && martyr ? " و " : "");
    set.text("boo", martyr ? "منحة الحرب التحريرية " : "");

    AllowanceAndDeductionRows(month, st);

    set.text("abss", InBrackets(std::to_string(in.absence)));
    set.amount("abse", st.AbsenceDeduction);

    std::string cpr = std::to_string(st.PerformanceCeiling);
    if (cpr.size() < 2) cpr.insert(cpr.begin(), '0');

    if (statement) {
        // The statement counts the bonus at the ceiling rate, always.
        const Exact c = PerformanceMonthExact(st, true, s.rules());
        month.amount("net", f.bonus ? MonthNet(st) + c : MonthNet(st));
        set.amount("R", ExactInt(st.PerformanceCeiling));
        set.text("cpr", cpr);
        month.amount("pr", c);
        return;
    }

    // The slip adds the bonus of the mark, shown only within the ceiling.
    const Exact bonus = PerformanceMonthExact(st, false, s.rules());
    month.amount("net", f.bonus ? MonthNet(st) + bonus : MonthNet(st));
    set.amount("R", ExactOf(st.PerformanceRate));
    set.text("cpr", cpr);
    const std::optional<Decimal> mark = s.mark();
    if (!mark) {
        set.integer("R", 0);
        set.text("pr", kOverCeilingMarker);
        return;
    }
    if (mark->compare(st.PerformanceCeiling) > 0)
        set.text("pr", kOverCeilingMarker);
    else
        month.amount("pr", bonus);
}

// The statement's year: the month's amount rows again, in the year's column.
void SetYearValues(ValueSink& sink, const DocumentRequest& f, const PayRecord& st,
                   const NumberSettings& ns)
{
    const Situation& s = f.situation;
    const Setter set{sink, ns};
    const Column year = YearColumn(set);
    const CorpsRules* rules = s.rules().corpsRules(st.CorpsCode);

    DocumentationRow(year, st, rules);
    BasicRows(year, st, rules);
    AllowanceAndDeductionRows(year, st);
    const Exact c = PerformanceMonthExact(st, true, s.rules());
    year.amount("net", f.bonus ? MonthNet(st) + c : MonthNet(st));
    year.amount("pr", c);
}

}  // namespace

void FillValues(ValueSink& sink, const DocumentRequest& request, const PayRecord& st,
                const NumberSettings& ns)
{
    const bool annual = request.kind == DocumentKind::AnnualStatement;
    SetMonthValues(sink, request, st, ns, annual);
    if (annual) SetYearValues(sink, request, st, ns);
}

void FillDocument(ValueSink& sink, const DocumentRequest& request, const CheckedRequest& checked,
                  const NumberSettings& ns)
{
    DocumentRequest issued = request;
    issued.situation = checked.request.situation;
    issued.book = nullptr;
    const bool asPaid = request.paid && request.kind == DocumentKind::MonthlySlip;
    FillValues(sink, issued, asPaid ? *request.paid : checked.pay, ns);
    sink.setValue("rules", RulesKeyword(issued.situation.rules()));
}

std::optional<DocumentRefusal> IssueDocument(ValueSink& sink, const DocumentRequest& request,
                                             const NumberSettings& ns)
{
    CheckedRequest checked;
    if (auto refusal = CheckRequest(request, checked)) return refusal;
    FillDocument(sink, request, checked, ns);
    return std::nullopt;
}

}  // namespace tolvo::report
