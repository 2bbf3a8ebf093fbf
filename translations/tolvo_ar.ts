<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
<!-- The quoted text is the user's, isolated left to right so that its digits and
     commas keep their order inside the Arabic sentence. -->
<context>
    <name>Conversion</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>⁦&apos;%1&apos;⁩ ليست قيمة عددية صحيحة</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation>⁦&apos;%1&apos;⁩ ليست قيمة عددية عشرية صالحة</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is longer than %2 characters</source>
        <translation>⁦&apos;%1&apos;⁩ أطول مما يتسع له الحقل (⁦%2⁩ أحرف)</translation>
    </message>
    <message>
        <source>%1: the character %2 cannot be printed; type printable text only</source>
        <translation>%1: الحرف ⁦%2⁩ لا يطبع، اكتب نصا مقروءا فقط</translation>
    </message>
    <message>
        <source>The performance bonus needs a mark</source>
        <translation>حساب المردودية يتطلب إدخال النقطة</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is above the performance ceiling of %2</source>
        <translation>النقطة ⁦&apos;%1&apos;⁩ أعلى من سقف المردودية ⁦%2⁩</translation>
    </message>
</context>
<context>
    <name>Rules</name>
    <message>
        <source>The rules file was refused; the built-in rules are in use.
%1</source>
        <translation>رُفض ملف قواعد الأجر، والقواعد المدمجة في البرنامج هي المعمول بها.
%1</translation>
    </message>
</context>
<!-- The causes readers give, as templates: the numbers and quoted texts of a
     cause are %1, %2... (desktop/office/arabic_causes.cpp). -->
<context>
    <name>Causes</name>
    <message>
        <source>the journal and the withholdings print what was paid</source>
        <translation>الشهر غير مغلق: كشف الرواتب والاقتطاعات لا يطبعان إلا ما دُفع في شهر مغلق</translation>
    </message>
    <message>
        <source>no month of %1 is closed</source>
        <translation>لا يوجد شهر مغلق في سنة %1</translation>
    </message>
    <message>
        <source>no servant was paid in a closed month of the year</source>
        <translation>لم يُدفع أجر أي موظف في الأشهر المغلقة من السنة</translation>
    </message>
    <message>
        <source>negative values are not allowed</source>
        <translation>القيم السالبة غير مقبولة</translation>
    </message>
    <message>
        <source>out of range (%1 to %2)</source>
        <translation>خارج المجال (من %1 إلى %2)</translation>
    </message>
    <message>
        <source>out of range (%1 to %2 for corps %3)</source>
        <translation>خارج المجال (من %1 إلى %2 في السلك %3)</translation>
    </message>
    <message>
        <source>not a whole number</source>
        <translation>ليس عددا صحيحا</translation>
    </message>
    <message>
        <source>expected a whole number</source>
        <translation>المطلوب عدد صحيح</translation>
    </message>
    <message>
        <source>unknown key</source>
        <translation>مفتاح غير معروف</translation>
    </message>
    <message>
        <source>missing key %1</source>
        <translation>المفتاح %1 ناقص</translation>
    </message>
    <message>
        <source>write the number without an exponent</source>
        <translation>اكتب العدد دون أُس</translation>
    </message>
    <message>
        <source>too many digits</source>
        <translation>أرقام أكثر من اللازم</translation>
    </message>
    <message>
        <source>more than %1 decimals</source>
        <translation>أكثر من %1 أرقام بعد الفاصلة</translation>
    </message>
    <message>
        <source>above the limit %1</source>
        <translation>أعلى من الحد %1</translation>
    </message>
    <message>
        <source>an amount is whole cents at most</source>
        <translation>المبلغ لا يتجاوز السنتيم</translation>
    </message>
    <message>
        <source>a bound is whole dinars</source>
        <translation>الحد بالدينار دون كسور</translation>
    </message>
    <message>
        <source>brackets out of order (each above the one before)</source>
        <translation>الشرائح غير مرتبة (كل شريحة فوق التي قبلها)</translation>
    </message>
    <message>
        <source>below the minimum</source>
        <translation>أقل من الحد الأدنى</translation>
    </message>
    <message>
        <source>expected a month as YYYY-MM</source>
        <translation>المطلوب شهر بالشكل YYYY-MM</translation>
    </message>
    <message>
        <source>expected a number</source>
        <translation>المطلوب عدد</translation>
    </message>
    <message>
        <source>expected a string</source>
        <translation>المطلوب نص</translation>
    </message>
    <message>
        <source>expected a list</source>
        <translation>المطلوب قائمة</translation>
    </message>
    <message>
        <source>expected an object</source>
        <translation>المطلوب كائن</translation>
    </message>
    <message>
        <source>expected true or false</source>
        <translation>المطلوب true أو false</translation>
    </message>
    <message>
        <source>expected %1 entries, found %2</source>
        <translation>المطلوب %1 عناصر، والموجود %2</translation>
    </message>
    <message>
        <source>expected %1 to %2 entries, found %3</source>
        <translation>المطلوب من %1 إلى %2 عناصر، والموجود %3</translation>
    </message>
    <message>
        <source>unexpected text</source>
        <translation>نص غير متوقع</translation>
    </message>
    <message>
        <source>unexpected end of the text</source>
        <translation>انتهى النص قبل أوانه</translation>
    </message>
    <message>
        <source>text after the document</source>
        <translation>نص بعد نهاية المستند</translation>
    </message>
    <message>
        <source>unterminated string</source>
        <translation>نص لم تغلق علامة تنصيصه</translation>
    </message>
    <message>
        <source>invalid UTF-8 in a string</source>
        <translation>ترميز UTF-8 غير صالح في نص</translation>
    </message>
    <message>
        <source>not valid UTF-8 text</source>
        <translation>نص ليس بترميز UTF-8 صالح</translation>
    </message>
    <message>
        <source>nested too deep</source>
        <translation>تداخل أعمق من اللازم</translation>
    </message>
    <message>
        <source>unterminated quoted field</source>
        <translation>حقل لم تغلق علامة تنصيصه</translation>
    </message>
    <message>
        <source>text after a closing quote</source>
        <translation>نص بعد علامة التنصيص الختامية</translation>
    </message>
    <message>
        <source>quote inside an unquoted field</source>
        <translation>علامة تنصيص داخل حقل غير منصص</translation>
    </message>
    <message>
        <source>record too long</source>
        <translation>السطر أطول من اللازم</translation>
    </message>
    <message>
        <source>unknown column</source>
        <translation>عمود غير معروف</translation>
    </message>
    <message>
        <source>the name column is missing</source>
        <translation>عمود الاسم ناقص</translation>
    </message>
    <message>
        <source>the file is empty (no header line)</source>
        <translation>الملف فارغ (لا سطر عناوين)</translation>
    </message>
    <message>
        <source>wrong number of fields (%1, expected %2)</source>
        <translation>عدد الحقول خاطئ (%1، والمطلوب %2)</translation>
    </message>
    <message>
        <source>the days of absence are entered in the month&apos;s run</source>
        <translation>أيام الغياب تدخل في جدول أجور الشهر</translation>
    </message>
    <message>
        <source>expected single, married or widowed</source>
        <translation>المطلوب single أو married أو widowed</translation>
    </message>
    <message>
        <source>expected idle or working</source>
        <translation>المطلوب idle أو working</translation>
    </message>
    <message>
        <source>expected yes or no</source>
        <translation>المطلوب yes أو no</translation>
    </message>
    <message>
        <source>expected %1 or %2</source>
        <translation>المطلوب %1 أو %2</translation>
    </message>
    <message>
        <source>a servant needs a name</source>
        <translation>لا بد للموظف من اسم</translation>
    </message>
    <message>
        <source>corps code must be %1 to %2</source>
        <translation>رمز السلك من %1 إلى %2</translation>
    </message>
    <message>
        <source>echelon must be %1 to %2</source>
        <translation>الدرجة من %1 إلى %2</translation>
    </message>
    <message>
        <source>children must be %1 to %2</source>
        <translation>عدد الأولاد من %1 إلى %2</translation>
    </message>
    <message>
        <source>older must be %1 to the number of children</source>
        <translation>الأولاد الأكبر من 10 سنوات من %1 إلى عدد الأولاد</translation>
    </message>
    <message>
        <source>years must be %1 to %2</source>
        <translation>السنوات من %1 إلى %2</translation>
    </message>
    <message>
        <source>days of absence must be %1 to %2</source>
        <translation>أيام الغياب من %1 إلى %2</translation>
    </message>
    <message>
        <source>points must be %1 to %2</source>
        <translation>النقاط من %1 إلى %2</translation>
    </message>
    <message>
        <source>corps %1 has no higher-post input</source>
        <translation>السلك %1 لا منصب عاليا فيه</translation>
    </message>
    <message>
        <source>no such servant in the register</source>
        <translation>لا يوجد هذا الموظف في السجل</translation>
    </message>
</context>
<context>
    <name>tolvo::ui::RegisterWindow</name>
    <message>
        <source>Days of absence:</source>
        <translation>أيام الغياب:</translation>
    </message>
    <message>
        <source>The mark:</source>
        <translation>النقطة:</translation>
    </message>
    <message>
        <source>Could not compute:</source>
        <translation>تعذر الحساب:</translation>
    </message>
    <message>
        <source>Could not open the register:</source>
        <translation>تعذر فتح السجل:</translation>
    </message>
    <message>
        <source>Could not open the file:</source>
        <translation>تعذر فتح الملف:</translation>
    </message>
    <message>
        <source>Could not read:</source>
        <translation>تعذرت القراءة:</translation>
    </message>
    <message>
        <source>A value was refused:</source>
        <translation>قيمة مرفوضة:</translation>
    </message>
    <message>
        <source>Not added:</source>
        <translation>لم تتم الإضافة:</translation>
    </message>
    <message>
        <source>Not printed:</source>
        <translation>لم تتم الطباعة:</translation>
    </message>
    <message>
        <source>The withholdings were not written:</source>
        <translation>لم تكتب الاقتطاعات:</translation>
    </message>
    <message>
        <source>Not imported:</source>
        <translation>لم يتم الاستيراد:</translation>
    </message>
    <message>
        <source>Not exported:</source>
        <translation>لم يتم التصدير:</translation>
    </message>
    <message>
        <source>Not changed:</source>
        <translation>لم يتم التعديل:</translation>
    </message>
    <message>
        <source>Not removed:</source>
        <translation>لم يتم الحذف:</translation>
    </message>
    <message>
        <source>Not computed:</source>
        <translation>لم يتم الحساب:</translation>
    </message>
    <message>
        <source>The statement was not issued:</source>
        <translation>لم يصدر الكشف:</translation>
    </message>
    <message>
        <source>The month was not closed:</source>
        <translation>لم يغلق الشهر:</translation>
    </message>
    <message>
        <source>The month was not reopened:</source>
        <translation>لم يفتح الشهر:</translation>
    </message>
    <message>
        <source>The year&apos;s statement was not written:</source>
        <translation>لم يكتب الكشف السنوي:</translation>
    </message>
    <message>
        <source>The file was not written:</source>
        <translation>لم يكتب الملف:</translation>
    </message>
    <message>
        <source>The payroll journal was not written:</source>
        <translation>لم يكتب كشف الرواتب:</translation>
    </message>
    <message>
        <source>Higher-post points:</source>
        <translation>نقاط المنصب العالي:</translation>
    </message>
    <message>
        <source>Remove the servant from the register?</source>
        <translation>حذف الموظف من السجل؟</translation>
    </message>
    <message>
        <source>Reopening the month erases what was recorded as paid for it. Go on?</source>
        <translation>إعادة فتح الشهر تمحو ما سجل مدفوعا له. متابعة؟</translation>
    </message>
    <message>
        <source>No servant was imported; the refused lines:
</source>
        <translation>لم يستورد أي موظف، الأسطر المرفوضة:
</translation>
    </message>
</context>
</TS>
