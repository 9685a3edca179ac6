// Reads "skn.skn". A small JSON reader of our own keeps each value's line, so a fault found
// after parsing (an unknown type, a missing picture) is still reported with its line.
#include "ui/skin/SkinFile.h"

#include "face/Theme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace skin {
namespace {

// One parsed JSON value and the line on which it begins; only the fields of its kind carry
// meaning, and objects keep their members in file order so faults can be listed as they appear.
struct Json {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    int line = 0;
    bool boolean = false;
    double number = 0;
    QString string;
    QList<Json> items;                    // Array
    QList<std::pair<QString, Json>> members; // Object, in file order

    // Linear search for the first member with the key; the reader refuses repeated keys, so there
    // is at most one.
    const Json* get(const QString& key) const
    {
        for (const auto& m : members)
            if (m.first == key)
                return &m.second;
        return nullptr;
    }
};

using Fault = SkinFault;

// Recursive-descent parser over the whole text: pos_ is the next character, line_ counts the
// newlines passed so far, and every fault throws a SkinFault carrying the current line, which ends
// the reading.
class Reader {
public:
    explicit Reader(QString text) : text_(std::move(text)) {}

    Json document()
    {
        Json v = value();
        skipSpace();
        // Anything but space after the root value, such as a second object, is a fault.
        if (pos_ < text_.size())
            fail(QStringLiteral("unexpected text after the end of the skin"));
        return v;
    }

private:
    [[noreturn]] void fail(const QString& message) { throw Fault{line_, message}; }

    // Only space, tab, carriage return and newline are skipped; the format has no comments. Lines
    // are counted only here, which is enough because a text may not contain a raw newline.
    void skipSpace()
    {
        while (pos_ < text_.size()) {
            const QChar c = text_.at(pos_);
            if (c == u'\n')
                ++line_;
            else if (c != u' ' && c != u'\t' && c != u'\r')
                return;
            ++pos_;
        }
    }

    // End of text here is always a fault, so every caller may use the returned character without a
    // bounds check.
    QChar peek()
    {
        skipSpace();
        if (pos_ >= text_.size())
            fail(QStringLiteral("the file ends too early"));
        return text_.at(pos_);
    }

    void expect(QChar c, const char* what)
    {
        if (peek() != c)
            fail(QStringLiteral("expected %1").arg(QLatin1String(what)));
        ++pos_;
    }

    // A skin needs a handful of levels; the limit keeps a hostile file from exhausting the stack.
    static constexpr int MaxDepth = 64;

    // One level of nesting, counted while a list or an object is read.
    struct Level {
        Reader& r;
        explicit Level(Reader& reader) : r(reader)
        {
            // The count rises before a list or object is entered and falls in the destructor once
            // it has been read, so depth_ is the current nesting; the 65th level fails.
            if (++r.depth_ > MaxDepth)
                r.fail(QStringLiteral("lists and objects are nested more than %1 levels deep").arg(MaxDepth));
        }
        ~Level() { --r.depth_; }
    };

    Json value()
    {
        const QChar c = peek();
        Json v;
        // The line of the value's first character, after the space before it.
        v.line = line_;
        if (c == u'{') {
            const Level level(*this);
            v.kind = Json::Object;
            ++pos_;
            if (peek() == u'}') {
                ++pos_;
                return v;
            }
            for (;;) {
                if (peek() != u'"')
                    fail(QStringLiteral("expected a quoted key"));
                const int keyLine = line_;
                QString key = string();
                // Each key is checked against those read before it in the same object, e.g.
                // {"a":1,"a":2} fails on the second "a".
                for (const auto& m : v.members)
                    if (m.first == key) {
                        line_ = keyLine;
                        fail(QStringLiteral("key \"%1\" given twice").arg(key));
                    }
                expect(u':', "\":\" after a key");
                v.members.append({key, value()});
                // A comma always expects another member, so a trailing comma before } fails with
                // "expected a quoted key".
                if (peek() == u',') {
                    ++pos_;
                    continue;
                }
                expect(u'}', "\",\" or \"}\"");
                return v;
            }
        }
        if (c == u'[') {
            const Level level(*this);
            v.kind = Json::Array;
            ++pos_;
            if (peek() == u']') {
                ++pos_;
                return v;
            }
            for (;;) {
                v.items.append(value());
                // Likewise a trailing comma before ] fails, since the next value() meets ']' and
                // reports it as an unexpected character.
                if (peek() == u',') {
                    ++pos_;
                    continue;
                }
                expect(u']', "\",\" or \"]\"");
                return v;
            }
        }
        if (c == u'"') {
            v.kind = Json::String;
            v.string = string();
            return v;
        }
        if (c == u'-' || c.isDigit()) {
            const qsizetype start = pos_;
            while (pos_ < text_.size() && (text_.at(pos_).isDigit() || QStringLiteral("+-.eE").contains(text_.at(pos_))))
                ++pos_;
            bool ok = false;
            v.kind = Json::Number;
            v.number = text_.mid(start, pos_ - start).toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("\"%1\" is not a number").arg(text_.mid(start, pos_ - start)));
            return v;
        }
        // Words are matched as prefixes: in "trueish" the reader takes true and leaves "ish" to
        // the next check, which fails there.
        for (const char* word : {"true", "false", "null"}) {
            const QLatin1String w(word);
            if (text_.mid(pos_, w.size()) == w) {
                pos_ += w.size();
                v.kind = w == QLatin1String("null") ? Json::Null : Json::Bool;
                v.boolean = w == QLatin1String("true");
                return v;
            }
        }
        fail(QStringLiteral("unexpected character '%1'").arg(c));
    }

    // Called with pos_ on the opening quote. A raw newline inside the quotes is a fault, and a
    // backslash as the last character of the file ends the loop and is reported as a text not
    // closed.
    QString string()
    {
        ++pos_;  // the opening quote
        QString s;
        while (pos_ < text_.size()) {
            const QChar c = text_.at(pos_++);
            if (c == u'"')
                return s;
            if (c == u'\n')
                fail(QStringLiteral("a text runs past the end of its line"));
            if (c != u'\\') {
                s += c;
                continue;
            }
            if (pos_ >= text_.size())
                break;
            const QChar e = text_.at(pos_++);
            switch (e.unicode()) {
            case '"': s += u'"'; break;
            case '\\': s += u'\\'; break;
            case '/': s += u'/'; break;
            case 'n': s += u'\n'; break;
            case 't': s += u'\t'; break;
            case 'r': s += u'\r'; break;
            case 'b': s += u'\b'; break;
            case 'f': s += u'\f'; break;
            case 'u': {
                bool ok = false;
                // Exactly four hex digits are needed; mid gives fewer near the end of the text,
                // which the pos_ + 4 test refuses. Each escape adds one UTF-16 unit, so a
                // surrogate pair is written as two escapes.
                const uint code = text_.mid(pos_, 4).toUInt(&ok, 16);
                if (!ok || pos_ + 4 > text_.size())
                    fail(QStringLiteral("bad \\u escape"));
                pos_ += 4;
                s += QChar(char16_t(code));
                break;
            }
            default: fail(QStringLiteral("unknown escape \\%1").arg(e));
            }
        }
        fail(QStringLiteral("a text is not closed"));
    }

    QString text_;
    qsizetype pos_ = 0;
    // Lines are numbered from 1, as editors show them.
    int line_ = 1;
    int depth_ = 0;
};

// Turns the parsed document into a form, checking every value against the format.
class FormBuilder {
public:
    // Picture paths in the skin are resolved against dir_, the folder of the skin file.
    explicit FormBuilder(QDir dir) : dir_(std::move(dir)) {}

    // Only the first form whose name matches is built and checked in full; forms before it need
    // only be objects with a text name, and forms after it are not looked at. An unknown top-level
    // key is noted and reading goes on.
    FormDef form(const Json& root, const QString& formName)
    {
        requireKind(root, Json::Object, "the skin");
        tolerate([&] { allowKeys(root, {"skin", "forms"}); });
        const Json& forms = member(root, "forms", Json::Array);
        for (const Json& f : forms.items) {
            requireKind(f, Json::Object, "a form");
            if (member(f, "name", Json::String).string == formName)
                return buildForm(f);
        }
        // A missing form is fatal, reported at the line of the forms list.
        throw Fault{forms.line, QStringLiteral("no form named \"%1\"").arg(formName)};
    }

    // The faults met on the way, each with its line, in file order; only the first MaxFaults
    // are kept, `total` counts them all.
    void note(const Fault& f)
    {
        // total keeps counting past MaxFaults so the message can say how many were not kept.
        ++total;
        if (faults.size() < MaxFaults)
            faults.append(f);
    }

    QList<Fault> faults;
    int total = 0;

private:
    [[noreturn]] static void fault(const Json& at, const QString& message) { throw Fault{at.line, message}; }

    // Runs a check whose fault costs only what it concerns: it is noted and reading goes on.
    template <typename F>
    bool tolerate(F&& check)
    {
        // Only a SkinFault is caught; it is noted and false is returned, so the caller goes on
        // without whatever the check was building.
        try {
            check();
            return true;
        } catch (const Fault& f) {
            note(f);
            return false;
        }
    }

    static const char* kindName(Json::Kind k)
    {
        switch (k) {
        case Json::Null: return "null";
        case Json::Bool: return "true or false";
        case Json::Number: return "a number";
        case Json::String: return "a quoted text";
        case Json::Array: return "a list [...]";
        case Json::Object: return "an object {...}";
        }
        return "";
    }

    static void requireKind(const Json& v, Json::Kind kind, const char* what)
    {
        if (v.kind != kind)
            fault(v, QStringLiteral("%1 must be %2").arg(QLatin1String(what), QLatin1String(kindName(kind))));
    }

    // A missing key is reported at the line of the object that lacks it; a present key of the
    // wrong kind at the value's own line.
    static const Json& member(const Json& obj, const char* key, Json::Kind kind)
    {
        const Json* v = obj.get(QLatin1String(key));
        if (!v)
            fault(obj, QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
        requireKind(*v, kind, key);
        return *v;
    }

    // Absent gives nullptr and no fault; present but of the wrong kind throws as member does.
    static const Json* optional(const Json& obj, const char* key, Json::Kind kind)
    {
        const Json* v = obj.get(QLatin1String(key));
        if (v)
            requireKind(*v, kind, key);
        return v;
    }

    // Throws at the first unknown key, so one object reports at most one such key; the key's value
    // gives the line.
    static void allowKeys(const Json& obj, std::initializer_list<const char*> keys)
    {
        for (const auto& m : obj.members) {
            bool known = false;
            for (const char* k : keys)
                known = known || m.first == QLatin1String(k);
            if (!known)
                fault(m.second, QStringLiteral("unknown key \"%1\"").arg(m.first));
        }
    }

    static int integer(const Json& v, const char* what)
    {
        requireKind(v, Json::Number, what);
        // A fraction is refused: 3.5 fails, 3.0 passes as 3.
        if (v.number != static_cast<int>(v.number))
            fault(v, QStringLiteral("%1 must be a whole number").arg(QLatin1String(what)));
        return static_cast<int>(v.number);
    }

    // The picture's file and size, from its header: its pixels are read when it is shown.
    Picture picture(const Json& obj, const char* key, QSize exactSize = {}) const
    {
        const Json& v = member(obj, key, Json::String);
        Picture pic;
        pic.file = dir_.filePath(v.string);
        // Only a regular file is opened: a FIFO or a device would hold the start up.
        const QFileInfo info(pic.file);
        // A path that does not exist passes this test and fails at the size read below.
        if (info.exists() && !info.isFile())
            fault(v, QStringLiteral("the picture \"%1\" is not a regular file").arg(v.string));
        pic.size = QImageReader(pic.file).size();  // invalid when the file is not a picture
        if (pic.size.isEmpty())
            fault(v, QStringLiteral("cannot read the picture \"%1\"").arg(v.string));
        // The default exactSize is invalid and skips the check; otherwise the size must match
        // exactly, e.g. a 400x300 form needs a 400x300 background.
        if (exactSize.isValid() && pic.size != exactSize)
            fault(v, QStringLiteral("the picture \"%1\" is %2x%3, its place is %4x%5")
                         .arg(v.string).arg(pic.width()).arg(pic.height())
                         .arg(exactSize.width()).arg(exactSize.height()));
        return pic;
    }

    FormDef buildForm(const Json& f)
    {
        tolerate([&] { allowKeys(f, {"name", "width", "height", "layouts"}); });
        FormDef form;
        // get cannot return null here: form() has already required "name" to be a text before
        // calling.
        form.name = f.get(QStringLiteral("name"))->string;
        form.line = f.line;
        form.size = {integer(member(f, "width", Json::Number), "width"),
                     integer(member(f, "height", Json::Number), "height")};
        // Faults of the form itself are not tolerated: they reach readSkin and leave it without a
        // form.
        if (form.size.width() <= 0 || form.size.height() <= 0)
            fault(f, QStringLiteral("the form's width and height must be positive"));
        const Json& layouts = member(f, "layouts", Json::Array);
        if (layouts.items.isEmpty())
            fault(layouts, QStringLiteral("the form has no layout"));
        // A layout with a fault of its own (its background) is left out; the others are kept.
        for (const Json& l : layouts.items)
            tolerate([&] { form.layouts.append(buildLayout(l, form)); });
        // When every layout was dropped, each with its fault noted, this adds one more fault,
        // which is fatal.
        if (form.layouts.isEmpty())
            fault(layouts, QStringLiteral("no layout of the form can be used"));
        return form;
    }

    LayoutDef buildLayout(const Json& l, const FormDef& form)
    {
        requireKind(l, Json::Object, "a layout");
        tolerate([&] { allowKeys(l, {"name", "background", "objects"}); });
        LayoutDef layout;
        layout.name = member(l, "name", Json::String).string;
        layout.line = l.line;
        // Only layouts already kept are compared, so a later layout with the name of a dropped one
        // is accepted.
        for (const LayoutDef& other : form.layouts)
            if (other.name == layout.name)
                fault(l, QStringLiteral("layout \"%1\" given twice").arg(layout.name));
        // The background must be exactly the form's size; a fault here drops the whole layout.
        layout.background = picture(l, "background", form.size);
        // An object with a fault is left out; the others are kept.
        for (const Json& o : member(l, "objects", Json::Array).items)
            tolerate([&] {
                ObjectDef def = buildObject(o, form.size);
                // As with layouts, an object dropped earlier does not count, so a later one with
                // its name is kept.
                for (const ObjectDef& other : layout.objects)
                    if (other.name == def.name)
                        fault(o, QStringLiteral("object \"%1\" given twice in layout \"%2\"").arg(def.name, layout.name));
                layout.objects.append(std::move(def));
            });
        return layout;
    }

    // Checks run in a fixed order (name, rect, action, type and its keys), and the first fault not
    // caught inside throws, which drops only this object at the layout's tolerate.
    ObjectDef buildObject(const Json& o, QSize formSize)
    {
        requireKind(o, Json::Object, "an object");
        ObjectDef s;
        s.line = o.line;
        s.name = member(o, "name", Json::String).string;
        if (s.name.isEmpty())
            fault(o, QStringLiteral("an object needs a name"));
        const Json& rect = member(o, "rect", Json::Array);
        if (rect.items.size() != 4)
            fault(rect, QStringLiteral("\"rect\" must be [left, top, width, height]"));
        s.rect = QRect(integer(rect.items[0], "rect"), integer(rect.items[1], "rect"),
                       integer(rect.items[2], "rect"), integer(rect.items[3], "rect"));
        // The rect must be non-empty and wholly inside the form: on a 400x300 form, [390, 0, 20,
        // 10] reaches x 409 and is refused.
        if (s.rect.isEmpty() || !QRect(QPoint(0, 0), formSize).contains(s.rect))
            fault(rect, QStringLiteral("object \"%1\" does not lie inside the form").arg(s.name));

        // Any type may carry an action.
        if (const Json* action = optional(o, "action", Json::String)) {
            const QString a = action->string;
            if (a == QLatin1String("drag"))
                s.action = WindowAction::Drag;
            else if (a == QLatin1String("minimize"))
                s.action = WindowAction::Minimize;
            else if (a == QLatin1String("close"))
                s.action = WindowAction::Close;
            else
                fault(*action, QStringLiteral("unknown action \"%1\"").arg(a));
        }

        const Json& type = member(o, "type", Json::String);
        const QString t = type.string;
        if (t == QLatin1String("button")) {
            s.type = ObjectType::Button;
            // Not tolerated: an unknown key in a button drops the button, unlike unknown keys at
            // form or layout level.
            allowKeys(o, {"name", "type", "rect", "action", "normal", "hover", "pressed", "disabled", "toggled",
                          "toggled_hover", "toggled_pressed", "toggled_disabled"});
            // A button stays whatever its pictures: without a usable normal picture it takes the
            // built-in look; a state without one (none given, or one that cannot be used) shows
            // the normal picture.
            const QString name = s.name;
            // Gives `instead` silently when the key is absent; when it is present but the picture
            // cannot be used, notes the fault with the consequence `then` added and still gives
            // `instead`. The picture must be the size of the button's rect.
            const auto pictureOr = [&](const char* key, const Picture& instead, const char* then) {
                if (!o.get(QLatin1String(key)))
                    return instead;
                Picture pic = instead;
                try {
                    pic = picture(o, key, s.rect.size());
                } catch (const Fault& f) {
                    note({f.line, QStringLiteral("%1; button \"%2\" %3").arg(f.message, name, QLatin1String(then))});
                }
                return pic;
            };
            // pictureOr is silent for an absent key, so a missing normal picture is noted here.
            if (!o.get(QStringLiteral("normal")))
                note({o.line, QStringLiteral("\"normal\" is missing; button \"%1\" takes the built-in look").arg(name)});
            s.pictures[Normal] = pictureOr("normal", Picture(), "takes the built-in look");
            s.plain = s.pictures[Normal].file.isEmpty();
            const char* keys[] = {"normal", "hover", "pressed", "disabled"};
            // A missing or unusable hover, pressed or disabled picture falls back to the normal
            // one just chosen.
            for (int st : {Hover, Pressed, Disabled})
                s.pictures[st] = pictureOr(keys[st], s.pictures[Normal], "shows its normal picture instead");
            // A two-state button's second set, "toggled" and its states; without it the button
            // looks the same in both states.
            const char* toggled[] = {"toggled", "toggled_hover", "toggled_pressed", "toggled_disabled"};
            // The toggled set starts as a copy of the plain set, so a button without "toggled"
            // looks the same in both states even when it gives toggled_hover.
            s.toggledPictures = s.pictures;
            if (o.get(QLatin1String(toggled[Normal]))) {
                // A toggled state without a usable picture of its own falls back to the toggled
                // normal one, and that one to the plain normal picture.
                s.toggledPictures[Normal] = pictureOr(toggled[Normal], s.pictures[Normal], "shows its normal picture instead");
                for (int st : {Hover, Pressed, Disabled})
                    s.toggledPictures[st] = pictureOr(toggled[st], s.toggledPictures[Normal], "shows its normal picture instead");
            }
        } else if (t == QLatin1String("text")) {
            s.type = ObjectType::Text;
            allowKeys(o, {"name", "type", "rect", "action", "text", "font", "size", "bold", "color", "align"});
            if (const Json* v = optional(o, "text", Json::String))
                s.text = v->string;
            if (const Json* v = optional(o, "font", Json::String))
                s.fontFamily = v->string;
            if (const Json* v = optional(o, "size", Json::Number)) {
                // The size may be fractional; 4 and 72 themselves pass.
                s.fontSize = v->number;
                if (s.fontSize < 4 || s.fontSize > 72)
                    fault(*v, QStringLiteral("font size %1 is out of range (4 to 72)").arg(s.fontSize));
            }
            if (const Json* v = optional(o, "bold", Json::Bool))
                s.bold = v->boolean;
            if (const Json* v = optional(o, "color", Json::String)) {
                // A text that QColor::fromString cannot read as a colour makes the object fault.
                s.color = QColor::fromString(v->string);
                if (!s.color.isValid())
                    fault(*v, QStringLiteral("\"%1\" is not a colour").arg(v->string));
            }
            if (const Json* v = optional(o, "align", Json::String)) {
                if (v->string == QLatin1String("left"))
                    s.align = Qt::AlignLeft | Qt::AlignVCenter;
                else if (v->string == QLatin1String("center"))
                    s.align = Qt::AlignHCenter | Qt::AlignVCenter;
                else if (v->string == QLatin1String("right"))
                    s.align = Qt::AlignRight | Qt::AlignVCenter;
                else
                    fault(*v, QStringLiteral("\"align\" must be \"left\", \"center\" or \"right\""));
            }
        } else if (t == QLatin1String("slider")) {
            s.type = ObjectType::Slider;
            allowKeys(o, {"name", "type", "rect", "action", "track", "thumb", "thumb_hover"});
            // A slider whose pictures cannot be used is drawn plainly, and still moves.
            const QString name = s.name;
            // Slider faults are noted instead of thrown, so the slider stays in the layout with
            // generated pictures.
            const auto plainly = [&](const Fault& f) {
                note({f.line, QStringLiteral("%1; slider \"%2\" is drawn plainly").arg(f.message, name)});
            };
            try {
                s.track = picture(o, "track", s.rect.size());
            } catch (const Fault& f) {
                plainly(f);
                s.track = plainTrack(s.rect.size());
            }
            try {
                s.thumb = picture(o, "thumb");
                // On a 100x20 slider a 10x20 thumb passes, while a 100x10 one is too wide and a
                // 10x24 one too tall.
                if (s.thumb.width() >= s.rect.width() || s.thumb.height() > s.rect.height())
                    fault(*o.get(QStringLiteral("thumb")), QStringLiteral("the thumb must be narrower than the slider and no taller"));
                s.thumbHover = s.thumb;
                if (o.get(QStringLiteral("thumb_hover")))
                    s.thumbHover = picture(o, "thumb_hover", s.thumb.size);
            } catch (const Fault& f) {
                plainly(f);
                s.thumb = plainThumb(s.rect.height(), false);
                s.thumbHover = plainThumb(s.rect.height(), true);
            }
        } else if (t == QLatin1String("area")) {
            s.type = ObjectType::Area;
            allowKeys(o, {"name", "type", "rect", "action"});
        } else {
            // An unknown type drops the object.
            fault(type, QStringLiteral("unknown object type \"%1\" (button, text, slider or area)").arg(t));
        }
        return s;
    }

    QDir dir_;
};

} // namespace

// The same strip the built-in face draws: 4 pixels tall, centred, the full width, on transparent.
Picture plainTrack(QSize size)
{
    QImage track(size, QImage::Format_ARGB32_Premultiplied);
    track.fill(Qt::transparent);
    QPainter(&track).fillRect(QRect(0, size.height() / 2 - 2, size.width(), 4), theme::Well);
    return Picture(std::move(track));
}

// 10 pixels wide and as tall as the slider, in PanelLight or, for hover, Accent.
Picture plainThumb(int height, bool hover)
{
    QImage thumb(QSize(10, height), QImage::Format_ARGB32_Premultiplied);
    thumb.fill(hover ? theme::Accent : theme::PanelLight);
    return Picture(std::move(thumb));
}

// Sets missing, or openError, or the parsed form and its faults; faultMessage looks at them in
// that order.
SkinReading readSkin(const QString& path, const QString& formName)
{
    SkinReading r;
    QFile file(path);
    if (!file.exists()) {
        r.missing = true;
        return r;
    }
    // A directory, FIFO or device exists but is refused before it is opened.
    if (!QFileInfo(path).isFile()) {
        r.openError = QStringLiteral("it is not a regular file");
        return r;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        r.openError = file.errorString();
        return r;
    }
    const QByteArray bytes = file.readAll();
    // Made outside the try so the faults it noted before a fatal one are still returned.
    FormBuilder builder(QFileInfo(path).absoluteDir());
    try {
        // The whole file is decoded as UTF-8 and parsed before any form is built, so a syntax
        // fault anywhere leaves no form.
        const Json root = Reader(QString::fromUtf8(bytes)).document();
        r.form = builder.form(root, formName);
    } catch (const Fault& f) {
        builder.note(f);  // the fault that made the file unusable
    }
    r.faults = builder.faults;
    r.total = builder.total;
    return r;
}

void noteFault(SkinReading& r, const SkinFault& fault)
{
    ++r.total;
    const auto at = std::upper_bound(r.faults.begin(), r.faults.end(), fault.line,
                                     [](int line, const SkinFault& f) { return line < f.line; });
    r.faults.insert(at, fault);
    if (r.faults.size() > MaxFaults)
        r.faults.removeLast();
}

QString faultMessage(const QString& path, const SkinReading& r)
{
    if (r.missing)
        return QStringLiteral("Cannot load the skin \"%1\": the file does not exist.").arg(path);
    if (!r.openError.isEmpty())
        return QStringLiteral("Cannot load the skin \"%1\": %2.").arg(path, r.openError);
    // Nothing to report gives an empty string.
    if (r.total == 0)
        return {};
    // The head tells whether the form was still built despite the faults.
    const QString head = r.form ? QStringLiteral("Parts of the skin \"%1\" cannot be used").arg(path)
                                : QStringLiteral("Cannot load the skin \"%1\"").arg(path);
    if (r.total == 1)
        return head + QStringLiteral(", line %1: %2.").arg(r.faults[0].line).arg(r.faults[0].message);
    QStringList lines{head + QStringLiteral(", %1 faults:").arg(r.total)};
    // Bounded by the faults kept as well, since total can exceed them; e.g. 12 faults of which 5
    // are shown end with "and 7 more.".
    const int shown = std::min<int>(r.faults.size(), ShownFaults);
    for (int i = 0; i < shown; ++i)
        lines.append(QStringLiteral("line %1: %2.").arg(r.faults[i].line).arg(r.faults[i].message));
    if (r.total > shown)
        lines.append(QStringLiteral("and %1 more.").arg(r.total - shown));
    return lines.join(u'\n');
}

std::optional<FormDef> readSkinForm(const QString& path, const QString& formName, QString* error)
{
    SkinReading r = readSkin(path, formName);
    // error receives an empty string when there is nothing to report; a form can come back
    // together with a non-empty error when only parts were refused.
    if (error)
        *error = faultMessage(path, r);
    return std::move(r.form);
}

} // namespace skin
