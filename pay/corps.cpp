#include "pay.h"

namespace tolvo {

namespace {

using HP = CorpsRules::HigherPost;

// Special corps: grid echelons, 15% support, qualification on base + echelon + prior
// experience (40%, 45% from category 13), ceiling 40, elements cut before the gross.
CorpsRules Special(int code, std::string_view heading, std::vector<JobEntry> jobs)
{
    const bool stewardship = code == 5;
    return CorpsRules{code, heading, std::move(jobs), EchelonRule::Grid, 12,
                      /*pedagogical*/ !stewardship, /*documentation*/ true,
                      /*guaranteedWage*/ stewardship, 15, QualificationBase::BaseEchelonPrior,
                      40, 45, 13, 40, 40, 13, /*cutElements*/ true, HP::Show};
}

// Common corps: 10% support, qualification on base + echelon (25%, 40% from
// category 12), ceiling 30 (40 from category 12), nothing cut before the gross.
CorpsRules Common(int code, std::string_view heading, std::vector<JobEntry> jobs)
{
    const bool contract = code >= 10;
    const HP hp = code <= 7 ? HP::Show : (code == 8 ? HP::Keep : HP::Hide);
    return CorpsRules{code, heading, std::move(jobs),
                      contract ? EchelonRule::YearsPercent : EchelonRule::Grid,
                      contract ? 40 : 12, false, false, true, 10, QualificationBase::BaseEchelon,
                      25, 40, 12, 30, 40, 12, false, hp};
}

const std::vector<CorpsRules>& AllRules()
{
    static const std::vector<CorpsRules> rules = {
        Special(1, "موظفو التعليم",
                {{"أستاذ التكوين المهني", 10},
                 {"أستاذ متخصص في التكوين و التعليم المهنيين 1", 12},
                 {"أستاذ متخصص في التكوين و التعليم المهنيين 2", 13},
                 {"أ.م.ت.ت.م.  مكلف بالبيداغوجيا", 15}}),
        Special(2, "موظفو التأطير و الدعم التقني",
                {{"عون تقني مطبق في التكوين المهني", 5},
                 {"مساعد التكوين", 7},
                 {"مساعد التكوين رئيسي", 8},
                 {"مراقب عام", 11},
                 {"مساعد تقني بيداغوجي", 12}}),
        Special(3, "موظفو التفتيش",
                {{"مفتش تقني و بيداغوجي ", 13},
                 {"مفتش التكوين و التعليم المهنيين", 15},
                 {"مفتش إداري و مالي", 15}}),
        Special(4, "موظفو التوجيه و التقييم و الادماج المهنيين",
                {{"عامل تقني نفساني", 8},
                 {"مستشار التوجيه و التقييم المهنيين", 10},
                 {"مستشار التوجيه و التقييم و الإدماج المهنيين", 12},
                 {"مستشار رئيسي في  ت. و  ت. و  إ. المهنيين", 14}}),
        Special(5, "موظفو المقتصدية",
                {{"مساعد المصالح الاقتصادية لمؤسسات ت. ت. م", 7},
                 {"مساعد المصالح الاقتصادية مسير لمؤسسات ت. ت. م", 8},
                 {"نائب مقتصد لمؤسسات ت. ت. م", 9},
                 {"نائب مقتصد مسير لمؤسسات ت. ت. م", 10},
                 {"نائب مقتصد مسير رئيسي لمؤسسات ت. ت. م", 11},
                 {"مقتصد لمؤسسات ت. ت. م", 12},
                 {"مقتصد مسير لمؤسسات ت. ت. م", 13}}),
        Common(6, "موظفو الأسلاك الإدارية المشتركة",
               {{"عون مكتب", 5},
                {"عون إدارة", 7},
                {"عون إدارة رئيسي", 8},
                {"عون حفظ البيانات", 5},
                {"كاتب", 6},
                {"كاتب مديرية", 8},
                {"كاتب مديرية رئيسي", 10},
                {"متصرف", 12},
                {"متصرف رئيسي", 14},
                {"متصرف مستشار", 16},
                {"ملحق للإدارة", 9},
                {"ملحق رئيسي للإدارة", 10},
                {"مساعد محاسب إداري", 5},
                {"محاسب إداري", 8},
                {"محاسب إداري رئيسي", 10}}),
        Common(7, "موظفو الأسلاك التقنية المشتركة",
               {{"مهندس تطبيقي", 11},
                {"مهندس دولة", 13},
                {"مهندس رئيسي", 14},
                {"رئيس المهندسين", 16},
                {"تقني", 8},
                {"تقني سامي", 10},
                {"معاون تقني", 7},
                {"عون تقني", 5}}),
        Common(8, "العمال المهنيين",
               {{"عامل مهني من الصنف الثالث", 1},
                {"عامل مهني من الصنف الثاني", 3},
                {"عامل مهني من الصنف الأول", 5},
                {"عامل مهني  خارج الصنف", 6}}),
        Common(9, "سائقو السيارات و الحجاب",
               {{"سائق سيارة من الصنف الثاني", 2},
                {"سائق سيارة من الصنف الأول", 3},
                {"حاجب", 1},
                {"حاجب رئيسي", 2}}),
        Common(10, "العمال المهنيين المتعاقدين",
               {{"عامل مهني من المستوى الأول", 1},
                {"عامل مهني من المستوى الثاني", 3},
                {"عامل مهني من المستوى الثالث", 5},
                {"عامل مهني من المستوى الرابع", 6}}),
        Common(11, "أعوان الخدمة، سائقو السيارات و الحجاب المتعاقدين",
               {{"عون خدمة من المستوى الأول", 1},
                {"عون خدمة من المستوى الثاني", 3},
                {"عون خدمة من المستوى الثالث", 5},
                {"سائق سيارة من المستوى الأول", 2},
                {"سائق سيارة من المستوى الثاني", 3},
                {"سائق سيارة من المستوى الثالث رئيس حظيرة", 4},
                {"حارس", 1},
                {"حارس رئيسي", 2}}),
        Common(12, "أعوان الوقاية المتعاقدين",
               {{"عون وقاية من المستوى الأول", 5},
                {"عون وقاية من المستوى الثاني", 7}}),
    };
    return rules;
}

}  // namespace

const CorpsRules* RulesFor(int corpsCode)
{
    if (corpsCode < 1 || corpsCode > 12) return nullptr;
    return &AllRules()[static_cast<std::size_t>(corpsCode - 1)];
}

int PerformanceCeilingFor(int corpsCode, int category)
{
    const CorpsRules* r = RulesFor(corpsCode);
    if (!r) return 40;
    return category >= r->ceilingFromCategory ? r->ceilingHigh : r->ceilingLow;
}

std::string CategoryCaption(int category)
{
    return "الصنف : " + std::to_string(category);
}

}  // namespace tolvo
