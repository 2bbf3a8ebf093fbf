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

// The monthly list; `statement` gives the annual statement's form of the net and
// performance rows.
void SetMonthValues(ValueSink& sink, const DocumentRequest& f, const PayRecord& st,
                    const NumberSettings& ns, bool statement)
{
    const Situation& s = f.situation;
    const Setter set{sink, ns};
    const int corps = st.CorpsCode;
    const CorpsRules* rules = s.rules().corpsRules(corps);
    const PayInputs& in = s.in;

    // 1-2
    set.integer("rr", f.bonus ? 0 : 1);
    sink.clearDeclaredVariables();

    // 3. Identity.
    set.text("ent", f.employer);
    set.text("i2", std::to_string(corps));
    set.text("np", f.name);
    if (rules) set.text("a", s.jobTitle());

    // 4. Captions of the corps-dependent lines.
    if (rules) {
        set.text("ab", rules->qualificationCaption);
        set.text("ac", rules->supportCaption);
        set.text("ad", rules->pedagogical ? Before(Figure::PedagogicalExperienceAllowance) : "");
        set.text("ae", rules->documentation ? Before(Figure::DocumentationAllowance)
                       : !st.GuaranteedWageDifference.isZero()
                           ? Before(Figure::GuaranteedWageDifference)
                           : "");
    }

    // 5.
    if (Special(rules))
        set.amount("idp", st.DocumentationAllowance);
    else if (Common(rules)) {
        if (!st.GuaranteedWageDifference.isZero())
            set.amount("idp", st.GuaranteedWageDifference);
        else
            set.empty("idp");
    }

    // 6. Grade.
    set.text("c", std::to_string(in.echelon));
    if (rules) set.text("aac", EchelonCaption(*rules));
    set.text("b", std::to_string(st.Category));

    // 7. Family.
    set.text("f", StatusText(in.status));
    if (in.status == MaritalStatus::Single)
        set.text("d", "(0/0)");
    else
        set.text("d", InBrackets(std::to_string(in.older) + '/' + std::to_string(in.children)));

    // 8. Basic pay.
    set.amount("sb", st.BaseSalary);
    set.amount("iep", st.EchelonAmount);
    if (rules && rules->pedagogical)
        set.amount("iepp", st.PedagogicalExperienceAllowance);
    else if (rules)
        set.empty("iepp");

    // 9. Experience line.
    if (!st.PriorExperienceAllowance.isZero()) {
        set.amount("aay", st.EchelonAmount);
        set.text("aaz", "+");
        set.amount("iep1", st.PriorExperienceAllowance);
        set.text("ega", "=");
        set.text("es1", " ");
        set.text("es2", " ");
        set.text("es3", "  ");
        set.text("es4", "  ");
        set.amount("iept", X(st.EchelonAmount) + X(st.PriorExperienceAllowance));
    } else {
        for (const char* n : {"aaz", "aay", "iep1", "ega", "es1", "es2", "es3", "es4"})
            set.empty(n);
        set.amount("iept", st.EchelonAmount);
    }

    // 10. Higher post and martyr's child, one line.
    const bool post = !st.HigherPostBonus.isZero();
    const bool martyr = !st.MartyrChildSupplement.isZero();
    if (post)
        set.amount("boni", st.HigherPostBonus);
    else
        set.empty("boni");
    set.text("bo", post ? After(Figure::HigherPostBonus) : "");
    set.text("pls", post && martyr ? " و " : "");
    set.text("boo", martyr ? "منحة الحرب التحريرية " : "");
    if (!martyr) {
        for (const char* n : {"plus", "sb1", "egal", "sbt"}) set.empty(n);
    } else {
        set.text("plus", post ? "+" : "");
        set.amount("sb1", st.MartyrChildSupplement);
        set.text("egal", post ? "=" : "");
        if (post)
            set.amount("sbt", X(st.MartyrChildSupplement) + X(st.HigherPostBonus));
        else
            set.empty("sbt");
    }

    // 11. Other allowances.
    set.amount("ifc", st.FlatCompensatoryAllowance);
    set.amount("iq", st.QualificationAllowance);
    if (!st.SupportAllowance.isZero()) {
        set.amount("b15", st.SupportAllowance);
    } else {
        set.empty("b15");
        set.empty("ac");
    }

    // 12. Gross, family allowances, deductions.
    set.amount("brut", st.GrossSalary);
    set.amount("su", st.SingleSalaryAllowance);
    set.amount("af", st.ChildrenAllowance);
    set.amount("allo", X(st.SingleSalaryAllowance) + X(st.ChildrenAllowance));
    set.amount("ss", st.SocialSecurity);
    set.amount("irg", st.IncomeTax);
    set.amount("mu", st.MutualContribution);
    set.amount("ret", X(st.SocialSecurity) + X(st.IncomeTax) + X(st.MutualContribution));

    // 13. Absence.
    set.text("abss", InBrackets(std::to_string(in.absence)));
    set.amount("abse", st.AbsenceDeduction);

    std::string cpr = std::to_string(st.PerformanceCeiling);
    if (cpr.size() < 2) cpr.insert(cpr.begin(), '0');

    if (statement) {
        // 14-15, the statement's form: the bonus at the ceiling rate, always.
        const Exact c = PerformanceMonthExact(st, true, s.rules());
        set.amount("net", f.bonus ? MonthNet(st) + c : MonthNet(st));
        set.amount("R", ExactInt(st.PerformanceCeiling));
        set.text("cpr", cpr);
        set.amount("pr", c);
        return;
    }

    // 14. Net pay; the bonus only with a mark within the ceiling (checked).
    const Exact bonus = PerformanceMonthExact(st, false, s.rules());
    set.amount("net", f.bonus ? MonthNet(st) + bonus : MonthNet(st));

    // 15. Performance line.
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
        set.amount("pr", bonus);
}

void SetYearValues(ValueSink& sink, const DocumentRequest& f, const PayRecord& st,
                   const NumberSettings& ns)
{
    const Situation& s = f.situation;
    const Setter set{sink, ns};
    const CorpsRules* rules = s.rules().corpsRules(st.CorpsCode);
    const Exact twelve = ExactInt(12);
    auto year = [&](std::string_view name, const Exact& v) { set.amount(name, v * twelve); };
    auto yearOf = [&](std::string_view name, Money figure) { year(name, X(figure)); };

    // 1-4
    if (Special(rules))
        yearOf("idpA", st.DocumentationAllowance);
    else if (Common(rules)) {
        if (!st.GuaranteedWageDifference.isZero())
            yearOf("idpA", st.GuaranteedWageDifference);
        else
            set.empty("idpA");
    }
    yearOf("sbA", st.BaseSalary);
    yearOf("iepA", st.EchelonAmount);
    if (rules && rules->pedagogical)
        yearOf("ieppA", st.PedagogicalExperienceAllowance);
    else if (rules)
        set.empty("ieppA");

    // 5. Experience line, sharing its signs and blanks with the month's column.
    if (!st.PriorExperienceAllowance.isZero()) {
        yearOf("aayA", st.EchelonAmount);
        set.text("aaz", "+");
        yearOf("iep1A", st.PriorExperienceAllowance);
        set.text("ega", "=");
        set.text("es1", " ");
        set.text("es2", " ");
        set.text("es3", "  ");
        set.text("es4", "  ");
        year("ieptA", X(st.EchelonAmount) + X(st.PriorExperienceAllowance));
    } else {
        for (const char* n : {"aaz", "aayA", "iep1A", "ega", "es1", "es2", "es3", "es4"})
            set.empty(n);
        yearOf("ieptA", st.EchelonAmount);
    }

    // 6-7. Higher post and martyr's child.
    const bool post = !st.HigherPostBonus.isZero();
    if (post)
        yearOf("boniA", st.HigherPostBonus);
    else
        set.empty("boniA");
    if (st.MartyrChildSupplement.isZero()) {
        for (const char* n : {"plus", "sb1A", "egal", "sbtA"}) set.empty(n);
    } else {
        set.text("plus", post ? "+" : "");
        yearOf("sb1A", st.MartyrChildSupplement);
        set.text("egal", post ? "=" : "");
        if (post)
            year("sbtA", X(st.MartyrChildSupplement) + X(st.HigherPostBonus));
        else
            set.empty("sbtA");
    }

    // 8-10.
    yearOf("ifcA", st.FlatCompensatoryAllowance);
    yearOf("iqA", st.QualificationAllowance);
    if (!st.SupportAllowance.isZero()) {
        yearOf("b15A", st.SupportAllowance);
    } else {
        set.empty("b15A");
        set.empty("ac");
    }

    // 11.
    const Exact c = PerformanceMonthExact(st, true, s.rules());
    yearOf("brutA", st.GrossSalary);
    yearOf("suA", st.SingleSalaryAllowance);
    yearOf("afA", st.ChildrenAllowance);
    year("alloA", X(st.SingleSalaryAllowance) + X(st.ChildrenAllowance));
    yearOf("ssA", st.SocialSecurity);
    yearOf("irgA", st.IncomeTax);
    yearOf("muA", st.MutualContribution);
    year("retA", X(st.SocialSecurity) + X(st.IncomeTax) + X(st.MutualContribution));
    year("netA", f.bonus ? MonthNet(st) + c : MonthNet(st));
    year("prA", c);
}

}  // namespace

void FillValues(ValueSink& sink, const DocumentRequest& request, const PayRecord& st,
                const NumberSettings& ns)
{
    const bool annual = request.kind == DocumentKind::AnnualStatement;
    SetMonthValues(sink, request, st, ns, annual);
    if (annual) SetYearValues(sink, request, st, ns);
}

}  // namespace tolvo::report
