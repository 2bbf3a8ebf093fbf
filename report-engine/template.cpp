/*
 * Reads a report template from JSON into a ReportTemplate and caches the result per path.
 * ParseTemplate walks the root object in a fixed order: the identity check, document properties,
 * page, declared variables, objects, cover rules, then the optional dialog. Small readers (String,
 * Number, Bool, Numbers, Strings, Colour, Font, Rect) check each value's JSON type and throw
 * JsonError with a "where: why" message on the first problem. ParseTemplate catches that exception
 * and returns false with the message. Cover rules are read after the objects because every object
 * a rule shows must already be known; LoadTemplate keeps only templates that parsed, in a
 * mutex-guarded process-wide cache.
 */
#include "template.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

namespace tolvo::report {

namespace {

// Carries the message of the first malformed value from the readers up to ParseTemplate, whose
// catch handles this type alone.
class JsonError {
public:
    explicit JsonError(QString what) : what_(std::move(what)) {}
    const QString& what() const { return what_; }

private:
    QString what_;
};

// Prefixes the reason with the object or section name, e.g. Fail("title", "bad halign") gives
// "title: bad halign".
[[noreturn]] void Fail(const QString& where, const QString& why)
{
    throw JsonError(where + QStringLiteral(": ") + why);
}

// Only an absent key throws here; a key present with JSON null is returned, and the caller's type
// check then rejects it.
QJsonValue Need(const QJsonObject& o, const char* key, const QString& where)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) Fail(where, QStringLiteral("missing \"%1\"").arg(QLatin1String(key)));
    return v;
}

// Optional by default: an absent key gives dflt, but a present key of another JSON type throws
// instead of falling back. With required set, absence throws too, so dflt is never used.
QString String(const QJsonObject& o, const char* key, const QString& where,
               const QString& dflt = {}, bool required = false)
{
    const QJsonValue v = required ? Need(o, key, where) : o.value(QLatin1String(key));
    if (v.isUndefined()) return dflt;
    if (!v.isString()) Fail(where, QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key)));
    return v.toString();
}

// Any JSON number passes, integer or fractional; callers that need integers truncate it with
// int().
double Number(const QJsonObject& o, const char* key, const QString& where, double dflt,
              bool required = false)
{
    const QJsonValue v = required ? Need(o, key, where) : o.value(QLatin1String(key));
    if (v.isUndefined()) return dflt;
    if (!v.isDouble())
        Fail(where, QStringLiteral("\"%1\" is not a number").arg(QLatin1String(key)));
    return v.toDouble();
}

bool Bool(const QJsonObject& o, const char* key, const QString& where, bool dflt)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return dflt;
    if (!v.isBool())
        Fail(where, QStringLiteral("\"%1\" is not true or false").arg(QLatin1String(key)));
    return v.toBool();
}

// Always required and exact, e.g. a "rect" holding three numbers fails with "\"rect\" needs 4
// numbers", as does a non-list value.
QVector<double> Numbers(const QJsonObject& o, const char* key, const QString& where, int count)
{
    const QJsonValue v = Need(o, key, where);
    const QJsonArray a = v.toArray();
    if (!v.isArray() || a.size() != count)
        Fail(where, QStringLiteral("\"%1\" needs %2 numbers").arg(QLatin1String(key)).arg(count));
    QVector<double> out;
    for (const QJsonValue& x : a) {
        if (!x.isDouble())
            Fail(where, QStringLiteral("\"%1\" needs numbers").arg(QLatin1String(key)));
        out.push_back(x.toDouble());
    }
    return out;
}

// An absent key and an empty JSON array both give an empty list, so the two cannot be told apart
// afterwards.
QStringList Strings(const QJsonObject& o, const char* key, const QString& where)
{
    QStringList out;
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return out;
    if (!v.isArray()) Fail(where, QStringLiteral("\"%1\" is not a list").arg(QLatin1String(key)));
    for (const QJsonValue& x : v.toArray()) {
        if (!x.isString())
            Fail(where, QStringLiteral("\"%1\" holds a non-text").arg(QLatin1String(key)));
        out.push_back(x.toString());
    }
    return out;
}

// Only "#" followed by six hex digits passes, and full opacity is forced, so "#FF0000" becomes
// 0xFFFF0000; no alpha can be written.
quint32 Colour(const QString& text, const QString& where)
{
    // "#RRGGBB"
    bool ok = text.size() == 7 && text[0] == u'#';
    const uint rgb = ok ? text.mid(1).toUInt(&ok, 16) : 0;
    if (!ok) Fail(where, QStringLiteral("bad colour \"%1\"").arg(text));
    return 0xFF000000u | rgb;
}

// Family and size are both required, so TemplateFont's defaults for them are never kept; the size
// must lie strictly between 0 and 500 points. The colour stays opaque black when "color" is absent
// or empty.
TemplateFont Font(const QJsonObject& o, const QString& where)
{
    TemplateFont f;
    f.family = String(o, "family", where, f.family, true);
    f.size = Number(o, "size", where, f.size, true);
    if (!(f.size > 0 && f.size < 500)) Fail(where, QStringLiteral("bad font size"));
    f.bold = Bool(o, "bold", where, false);
    const QString colour = String(o, "color", where);
    if (!colour.isEmpty()) f.color = Colour(colour, where);
    return f;
}

// Width and height may be zero but not negative; the position may be any number.
QRectF Rect(const QJsonObject& o, const QString& where)
{
    const QVector<double> r = Numbers(o, "rect", where, 4);
    if (r[2] < 0 || r[3] < 0) Fail(where, QStringLiteral("negative size"));
    return QRectF(r[0], r[1], r[2], r[3]);
}

// The name is read first with "object" as the error prefix, because no name is known yet; every
// later message uses the name itself. Keys that belong to the other object type are ignored, not
// rejected.
TemplateObject Object(const QJsonObject& o)
{
    TemplateObject t;
    t.name = String(o, "name", QStringLiteral("object"), {}, true);
    const QString where = t.name;
    const QString type = String(o, "type", where, {}, true);
    t.rect = Rect(o, where);
    if (type == QLatin1String("memo")) {
        t.type = TemplateObject::Type::Memo;
        t.text = String(o, "text", where);
        // An absent "font" throws; a non-object value becomes an empty object, so the failure then
        // reads "missing \"family\"".
        t.font = Font(Need(o, "font", where).toObject(), where);
        const QString h = String(o, "halign", where, QStringLiteral("left"));
        const QString v = String(o, "valign", where, QStringLiteral("top"));
        if (h == QLatin1String("left"))
            t.halign = HAlign::Left;
        else if (h == QLatin1String("right"))
            t.halign = HAlign::Right;
        else if (h == QLatin1String("center"))
            t.halign = HAlign::Center;
        else
            Fail(where, QStringLiteral("bad halign"));
        if (v == QLatin1String("top"))
            t.valign = VAlign::Top;
        else if (v == QLatin1String("center"))
            t.valign = VAlign::Center;
        else if (v == QLatin1String("bottom"))
            t.valign = VAlign::Bottom;
        else
            Fail(where, QStringLiteral("bad valign"));
        t.rtl = Bool(o, "rtl", where, false);
        t.frame = Bool(o, "frame", where, false);
        const QString fill = String(o, "fill", where);
        if (!fill.isEmpty()) {
            t.hasFill = true;
            t.fill = Colour(fill, where);
        }
        // Only one display format is known; any other non-empty text rejects the template.
        const QString format = String(o, "format", where);
        if (format == QLatin1String("%2.2n"))
            t.format = DisplayFormat::Number2;
        else if (!format.isEmpty())
            Fail(where, QStringLiteral("unknown display format \"%1\"").arg(format));
        t.autoWidth = Bool(o, "autoWidth", where, false);
        // The default right edge is the rect's own right, x + width: rect [10, 5, 40, 8] gives 50,
        // so an auto-width memo stays anchored where it was drawn.
        t.autoWidthRight = Number(o, "autoWidthRight", where, t.rect.right());
    } else if (type == QLatin1String("picture")) {
        t.type = TemplateObject::Type::Picture;
        t.image = String(o, "image", where, {}, true);
        t.transparent = Bool(o, "transparent", where, false);
        t.visible = Bool(o, "visible", where, true);
    } else {
        Fail(where, QStringLiteral("unknown object type \"%1\"").arg(type));
    }
    return t;
}

// The title is the template's, passed in; the four sizes are required and truncated to whole
// pixels.
DialogPageLayout Dialog(const QJsonObject& o, const QString& title)
{
    DialogPageLayout d;
    d.name = String(o, "name", QStringLiteral("dialog"), {}, true);
    const QString where = d.name;
    d.title = title;
    d.windowSize =
        QSize(int(Number(o, "width", where, 0, true)), int(Number(o, "height", where, 0, true)));
    d.clientSize = QSize(int(Number(o, "clientWidth", where, 0, true)),
                         int(Number(o, "clientHeight", where, 0, true)));
    d.font = Font(Need(o, "font", where).toObject(), where);
    // An absent "controls" throws, while a non-list value yields no controls; each control's
    // messages are prefixed "dialog.control".
    for (const QJsonValue& v : Need(o, "controls", where).toArray()) {
        const QJsonObject c = v.toObject();
        DialogControl ctl;
        ctl.name = String(c, "name", where, {}, true);
        const QString cw = where + u'.' + ctl.name;
        const QVector<double> r = Numbers(c, "rect", cw, 4);
        ctl.rect = QRect(int(r[0]), int(r[1]), int(r[2]), int(r[3]));
        const QString type = String(c, "type", cw, {}, true);
        if (type == QLatin1String("label"))
            ctl.type = DialogControl::Type::Label;
        else if (type == QLatin1String("combobox"))
            ctl.type = DialogControl::Type::ComboBox;
        else if (type == QLatin1String("edit"))
            ctl.type = DialogControl::Type::Edit;
        else if (type == QLatin1String("button"))
            ctl.type = DialogControl::Type::Button;
        else
            Fail(cw, QStringLiteral("unknown control type"));
        ctl.text = String(c, "text", cw);
        ctl.items = Strings(c, "items", cw);
        // Editable defaults to true, so a combo box takes typed text unless the template says
        // false.
        ctl.editable = Bool(c, "editable", cw, true);
        const QString role = String(c, "role", cw);
        if (role == QLatin1String("month"))
            ctl.role = DialogControl::Role::Month;
        else if (role == QLatin1String("year"))
            ctl.role = DialogControl::Role::Year;
        else if (!role.isEmpty())
            Fail(cw, QStringLiteral("unknown role"));
        // Tested with contains, so a "font" that is present but not an object still sets hasFont
        // and then fails on its missing family.
        if (c.contains(QLatin1String("font"))) {
            ctl.hasFont = true;
            ctl.font = Font(c.value(QLatin1String("font")).toObject(), cw);
        }
        d.controls.push_back(ctl);
    }
    return d;
}

}  // namespace

// Linear search that ignores case; when two objects share a name, the first in drawing order wins.
const TemplateObject* ReportTemplate::find(const QString& name) const
{
    for (const TemplateObject& o : objects)
        if (o.name.compare(name, Qt::CaseInsensitive) == 0) return &o;
    return nullptr;
}

bool ParseTemplate(const QByteArray& json, ReportTemplate* out, QString* error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    // A JSON syntax error and a top-level value that is not an object both end here.
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error) *error = QStringLiteral("Template is not JSON: %1").arg(pe.errorString());
        return false;
    }
    try {
        const QJsonObject root = doc.object();
        const QString where = QStringLiteral("template");
        // An absent "format" reads as empty and an absent "version" reads as 0, so a template
        // missing either is rejected here.
        if (String(root, "format", where) != QLatin1String("tolvo-report-template") ||
            Number(root, "version", where, 0) != 1)
            Fail(where, QStringLiteral("not a version 1 report template"));
        ReportTemplate t;
        t.name = String(root, "name", where, {}, true);
        t.title = String(root, "title", where);
        // A "properties" value that is not an object becomes an empty object, leaving all five
        // fields empty.
        if (root.contains(QLatin1String("properties"))) {
            const QJsonObject props = root.value(QLatin1String("properties")).toObject();
            const QString pw = QStringLiteral("properties");
            t.titleParts = Strings(props, "title", pw);
            t.author = String(props, "author", pw);
            t.subject = String(props, "subject", pw);
            t.keywords = String(props, "keywords", pw);
            t.language = String(props, "language", pw);
        }

        const QJsonObject page = Need(root, "page", where).toObject();
        // Page messages use the prefix "template", not "page".
        t.pageName = String(page, "name", where, QStringLiteral("Page1"));
        t.paperWidthMm = Number(page, "paperWidthMm", where, 0, true);
        t.paperHeightMm = Number(page, "paperHeightMm", where, 0, true);
        const QVector<double> m = Numbers(page, "marginsMm", where, 4);
        t.marginLeftMm = m[0];
        t.marginTopMm = m[1];
        t.marginRightMm = m[2];
        t.marginBottomMm = m[3];
        // Both axes need a positive printable area: a width of 210 with left and right margins of
        // 105 fails, because 210 >= 210.
        if (t.marginLeftMm + t.marginRightMm >= t.paperWidthMm ||
            t.marginTopMm + t.marginBottomMm >= t.paperHeightMm)
            Fail(where, QStringLiteral("margins leave no printable area"));
        t.pageFrame = Bool(page, "frame", where, false);
        t.background = String(page, "background", where);

        t.declaredVariables = Strings(root, "variables", where);

        // An absent "objects" yields an empty list; file order becomes drawing order.
        for (const QJsonValue& v : root.value(QLatin1String("objects")).toArray())
            t.objects.push_back(Object(v.toObject()));

        for (const QJsonValue& v : root.value(QLatin1String("script")).toArray()) {
            const QJsonObject r = v.toObject();
            CoverRule rule;
            rule.when = String(r, "when", QStringLiteral("script"), {}, true);
            QString why;
            if (!Condition::parse(rule.when, &rule.condition, &why))
                Fail(QStringLiteral("script"), why);
            rule.show = Strings(r, "show", QStringLiteral("script"));
            // One rule naming an object the template lacks rejects the whole template.
            for (const QString& name : rule.show)
                if (!t.find(name))
                    Fail(QStringLiteral("script"), QStringLiteral("no object \"%1\"").arg(name));
            t.script.push_back(rule);
        }

        if (root.contains(QLatin1String("dialog"))) {
            t.hasDialog = true;
            t.dialog = Dialog(root.value(QLatin1String("dialog")).toObject(), t.title);
        }
        *out = std::move(t);
        return true;
    } catch (const JsonError& e) {
        if (error) *error = QStringLiteral("Bad template: %1").arg(e.what());
        return false;
    }
}

// The mutex is held for the whole call, including the read and parse, so concurrent loads of one
// path parse it once. Failures are not cached and are retried on the next call. The key is the
// path text as given, so two spellings of one file are parsed separately.
std::shared_ptr<const ReportTemplate> LoadTemplate(const QString& path, QString* error)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const ReportTemplate>> cache;
    QMutexLocker lock(&mutex);
    if (auto it = cache.constFind(path); it != cache.constEnd()) return *it;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error =
                QStringLiteral("Cannot open the template %1: %2").arg(path, file.errorString());
        return nullptr;
    }
    // Parsed straight into the shared object, which is handed out as const, so all callers share
    // one unchanging template.
    auto t = std::make_shared<ReportTemplate>();
    if (!ParseTemplate(file.readAll(), t.get(), error)) return nullptr;
    cache.insert(path, t);
    return t;
}

}  // namespace tolvo::report
