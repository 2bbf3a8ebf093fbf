/*
 * Provides the shared inputs of the report tests. These are the two number settings, the named
 * values of a month and of a year written into any ValueSink, a lookup of prepared items that
 * records a gtest failure instead of crashing, and the suffix that names parameterised runs.
 * FillMonth resets "rr" and the declared-variable list before writing, while FillYear only writes
 * the yearly names, so the two are called in that order.
 */
#include "fixture.h"

#include <gtest/gtest.h>

namespace tolvo::report::test {

// The settings most tests use: under them "36696.75" reads as a number and prints as "36,696.75".
NumberSettings PointSettings()
{
    NumberSettings ns;
    ns.decimalSeparator = ".";
    ns.groupSeparator = ",";
    return ns;
}

void FillMonth(ValueSink& r)
{
    // Every value is stored as a std::string, so amounts reach the report as texts that are read
    // under the number settings at prepare time.
    auto s = [&](const char* n, const char* v) { r.setValue(n, std::string(v)); };
    // "rr" is the one value stored as an integer here; clearing the declared variables afterwards
    // leaves the named values in place.
    r.setValue("rr", 0LL);
    r.clearDeclaredVariables();
    s("ent", "مركز التكوين المهني");
    s("i2", "1");
    s("np", "بن عبد الله محمد");
    s("a", "أستاذ التعليم المهني");
    s("ab", " تعويض التأهيل");
    s("ac", " تعويض الدعم المدرسي والمعالجة البيداغوجية");
    s("ad", " تعويض الخبرة البيداغوجية");
    s("ae", " تعويض التوثيق البيداغوجي");
    s("idp", "4000.00");
    s("c", "5");
    s("aac", "الدرجة");
    s("b", "13");
    s("f", "(متزوج(ة");
    s("d", "(1/3)");
    s("sb", "36696.75");
    s("iep", "9174.19");
    s("iepp", "2752.26");
    s("aay", "9174.19");
    s("aaz", "+");
    s("iep1", "1000.50");
    s("ega", "=");
    s("es1", " ");
    s("es2", " ");
    s("es3", "  ");
    s("es4", "  ");
    s("iept", "10174.69");
    s("boni", "3000.00");
    s("bo", "منحة المنصب العالي ");
    s("pls", " و ");
    s("boo", "منحة الحرب التحريرية ");
    s("plus", "+");
    s("sb1", "1500.00");
    s("egal", "=");
    s("sbt", "4500.00");
    s("ifc", "14678.70");
    s("iq", "7339.35");
    s("b15", "5504.51");
    s("brut", "85840.76");
    s("su", "800.00");
    s("af", "900.00");
    s("allo", "1700.00");
    s("ss", "7725.66");
    s("irg", "12345.67");
    s("mu", "00.00");
    s("ret", "20071.33");
    // With "(3)" the absence count reads as non-zero, so the absence rows stay uncovered and
    // Memo48 prints "(3)".
    s("abss", "(3)");
    s("abse", "2861.35");
    s("net", "64608.08");
    s("R", "20.00");
    s("cpr", "40");
    s("pr", "7596.44");
}

void FillYear(ValueSink& r)
{
    auto s = [&](const char* n, const char* v) { r.setValue(n, std::string(v)); };
    s("idpA", "48000.00");
    s("sbA", "440361.00");
    s("iepA", "110090.28");
    s("ieppA", "33027.12");
    s("aayA", "110090.28");
    s("iep1A", "12006.00");
    s("ieptA", "122096.28");
    s("boniA", "36000.00");
    s("sb1A", "18000.00");
    s("sbtA", "54000.00");
    s("ifcA", "176144.40");
    s("iqA", "88072.20");
    s("b15A", "66054.12");
    s("brutA", "1030089.12");
    s("suA", "9600.00");
    s("afA", "10800.00");
    s("alloA", "20400.00");
    s("ssA", "92707.92");
    s("irgA", "148148.04");
    s("muA", "00.00");
    s("retA", "240855.96");
    s("netA", "957225.36");
    s("prA", "182314.56");
}

const PreparedItem& Item(const PreparedReport& report, const QString& name)
{
    // Default item with static lifetime, so a reference can still be returned after ADD_FAILURE
    // and callers go on with empty fields.
    static const PreparedItem missing;
    if (report.pages.isEmpty()) {
        ADD_FAILURE() << "no pages";
        return missing;
    }
    // Only the first page is searched; items on later pages are never found.
    const PreparedItem* it = report.pages.front().find(name);
    if (!it) {
        ADD_FAILURE() << "no item " << name.toStdString();
        return missing;
    }
    return *it;
}

std::string DocumentName(const ::testing::TestParamInfo<DocumentKind>& info)
{
    // Any kind other than MonthlySlip is named "Statement".
    return info.param == DocumentKind::MonthlySlip ? "Slip" : "Statement";
}

}  // namespace tolvo::report::test
