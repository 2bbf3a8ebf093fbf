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
</TS>
