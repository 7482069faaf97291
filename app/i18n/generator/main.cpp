// bw_i18n_gen: turns the interface catalogues (assets/i18n/<tag>.json) into C++.
//
// Usage: bw_i18n_gen <output dir> <en.json> [<tag>=<file.json> ...]
//
// en.json defines every text: a JSON string is a text (parameters written {name}), an object whose members are
// all CLDR plural forms (zero, one, two, few, many, other; other required) is a plural text whose count is {n},
// and any other object is a section. The other catalogues may hold any subset of the English keys with the same
// kind and the same parameters. Output:
//   texts.h              one class per section with a typed accessor per text and per subsection
//   texts_schema.cpp     the section table (names, slots, children) and the section factory
//   texts_<tag>.cpp      one table per locale, in a translation unit of its own
//   texts_locales.cpp    the look-up from AppLocale to its table
//   qmltexts.h, .cpp     the same sections as QObject types for QML (compiled into the app's QML module), so that
//                        qmllint and the QML compiler know every text's name
// Any catalogue error stops the build with the file and key named.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <optional>

namespace {

constexpr int kFormCount = 6;
const QStringList kForms = {u"zero"_qs, u"one"_qs, u"two"_qs, u"few"_qs, u"many"_qs, u"other"_qs};
constexpr int kOtherForm = 5;
const QString kCountParam = QStringLiteral("n");

struct Key {
    QString name;
    bool plural = false;
    QStringList params; // in order of first appearance, English
    int slot = 0;       // first slot; a plural key takes kFormCount slots
};

struct Section {
    int id = 0;
    QString path; // "settings.themeMode"; "" for the root
    QString className;
    QList<Key> keys;
    QList<int> children;
    QStringList childNames;
    int slotCount = 0;
};

// Slot values of one catalogue: section id -> slot -> text; absent slots are untranslated.
using LocaleTexts = QHash<int, QHash<int, QString>>;

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "bw_i18n_gen: %s\n", qPrintable(message));
    std::exit(1);
}

const QSet<QString> &cppKeywords()
{
    static const QSet<QString> words = {
        u"alignas"_qs, u"alignof"_qs, u"and"_qs, u"asm"_qs, u"auto"_qs, u"bool"_qs, u"break"_qs, u"case"_qs,
        u"catch"_qs, u"char"_qs, u"class"_qs, u"concept"_qs, u"const"_qs, u"consteval"_qs, u"constexpr"_qs,
        u"continue"_qs, u"default"_qs, u"delete"_qs, u"do"_qs, u"double"_qs, u"else"_qs, u"enum"_qs, u"explicit"_qs,
        u"export"_qs, u"extern"_qs, u"false"_qs, u"float"_qs, u"for"_qs, u"friend"_qs, u"goto"_qs, u"if"_qs,
        u"import"_qs, u"inline"_qs, u"int"_qs, u"long"_qs, u"module"_qs, u"mutable"_qs, u"namespace"_qs, u"new"_qs,
        u"not"_qs, u"nullptr"_qs, u"operator"_qs, u"or"_qs, u"private"_qs, u"protected"_qs, u"public"_qs,
        u"register"_qs, u"requires"_qs, u"return"_qs, u"short"_qs, u"signed"_qs, u"sizeof"_qs, u"static"_qs,
        u"struct"_qs, u"switch"_qs, u"template"_qs, u"this"_qs, u"throw"_qs, u"true"_qs, u"try"_qs, u"typedef"_qs,
        u"typename"_qs, u"union"_qs, u"unsigned"_qs, u"using"_qs, u"virtual"_qs, u"void"_qs, u"volatile"_qs,
        u"while"_qs, u"xor"_qs,
        // Names the section base class uses itself.
        u"text"_qs, u"plural"_qs, u"format"_qs, u"child"_qs, u"root"_qs, u"sectionId"_qs, u"metadata"_qs, u"locale"_qs,
        u"childSection"_qs, u"textNamed"_qs, u"textAt"_qs,
        // Names the QML types hold besides the texts: QObject's own and the change signal.
        u"changed"_qs, u"announceChange"_qs, u"objectName"_qs, u"objectNameChanged"_qs, u"parent"_qs, u"setParent"_qs,
        u"children"_qs, u"destroyed"_qs, u"deleteLater"_qs, u"property"_qs, u"setProperty"_qs, u"metaObject"_qs,
        u"staticMetaObject"_qs, u"thread"_qs, u"event"_qs, u"eventFilter"_qs, u"tr"_qs, u"toString"_qs};
    return words;
}

// Names the QML singleton (AppTexts, on the generated root type) holds beside the root's texts.
const QSet<QString> &qmlRootWords()
{
    static const QSet<QString> words = {u"localeTag"_qs, u"rightToLeft"_qs, u"localeChanged"_qs, u"instance"_qs,
                                        u"create"_qs};
    return words;
}

void checkName(const QString &name, const QString &where)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z][A-Za-z0-9]*$"));
    if (!pattern.match(name).hasMatch())
        fail(QStringLiteral("%1: key \"%2\" is not a lowerCamelCase name").arg(where, name));
    if (cppKeywords().contains(name))
        fail(QStringLiteral("%1: key \"%2\" is reserved; choose another name").arg(where, name));
}

QStringList paramsOf(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("\\{([A-Za-z][A-Za-z0-9]*)\\}"));
    QStringList params;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!params.contains(name))
            params.append(name);
    }
    return params;
}

bool isPluralObject(const QJsonObject &object)
{
    if (object.isEmpty() || !object.contains(kForms[kOtherForm]))
        return false;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!kForms.contains(it.key()) || !it.value().isString())
            return false;
    }
    return true;
}

QString upperFirst(const QString &name) { return name.left(1).toUpper() + name.mid(1); }

QJsonObject readCatalogue(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(file));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(in.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        fail(QStringLiteral("%1: %2 at offset %3").arg(file, error.errorString()).arg(error.offset));
    if (!document.isObject())
        fail(QStringLiteral("%1: the catalogue must be a JSON object").arg(file));
    return document.object();
}

class Schema {
public:
    explicit Schema(const QJsonObject &english, const QString &file) : m_file(file)
    {
        addSection(english, QString(), QString());
    }

    const QList<Section> &sections() const { return m_sections; }
    const LocaleTexts &englishTexts() const { return m_english; }

    LocaleTexts readLocale(const QJsonObject &catalogue, const QString &file) const
    {
        LocaleTexts texts;
        readLocaleSection(catalogue, 0, file, texts);
        return texts;
    }

private:
    int addSection(const QJsonObject &object, const QString &path, const QString &className)
    {
        const int id = int(m_sections.size());
        m_sections.append(Section{id, path, className.isEmpty() ? u"Translations"_qs : className, {}, {}, {}, 0});
        int slot = 0;
        QList<Key> keys;
        QList<int> children;
        QStringList childNames;
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString where = m_file + u": "_qs + (path.isEmpty() ? it.key() : path + u'.' + it.key());
            checkName(it.key(), m_file + u": "_qs + (path.isEmpty() ? u"(root)"_qs : path));
            if (path.isEmpty() && qmlRootWords().contains(it.key()))
                fail(QStringLiteral("%1: key \"%2\" is reserved at the root; choose another name")
                         .arg(m_file, it.key()));
            if (it.value().isString()) {
                const QString value = it.value().toString();
                keys.append(Key{it.key(), false, paramsOf(value), slot});
                m_english[id][slot] = value;
                slot += 1;
            } else if (it.value().isObject() && isPluralObject(it.value().toObject())) {
                const QJsonObject forms = it.value().toObject();
                QStringList params = paramsOf(forms.value(kForms[kOtherForm]).toString());
                for (int form = 0; form < kFormCount; ++form) {
                    if (!forms.contains(kForms[form]))
                        continue;
                    m_english[id][slot + form] = forms.value(kForms[form]).toString();
                    for (const QString &param : paramsOf(forms.value(kForms[form]).toString())) {
                        if (!params.contains(param))
                            params.append(param);
                    }
                }
                keys.append(Key{it.key(), true, params, slot});
                slot += kFormCount;
            } else if (it.value().isObject()) {
                const QString childPath = path.isEmpty() ? it.key() : path + u'.' + it.key();
                const QString childClass = (className == u"Translations"_qs ? QString() : className.chopped(5)) +
                                           upperFirst(it.key()) + u"Texts"_qs;
                const int childId = addSection(it.value().toObject(), childPath, childClass);
                children.append(childId);
                childNames.append(it.key());
            } else {
                fail(where + u": a value must be a text, a plural object or a section"_qs);
            }
        }
        Section &section = m_sections[id];
        section.keys = keys;
        section.children = children;
        section.childNames = childNames;
        section.slotCount = slot;
        return id;
    }

    void readLocaleSection(const QJsonObject &object, int id, const QString &file, LocaleTexts &texts) const
    {
        const Section &section = m_sections[id];
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString where =
                file + u": "_qs + (section.path.isEmpty() ? it.key() : section.path + u'.' + it.key());
            const int childIndex = int(section.childNames.indexOf(it.key()));
            if (childIndex >= 0) {
                if (!it.value().isObject() || isPluralObject(it.value().toObject()))
                    fail(where + u": is a section in English"_qs);
                readLocaleSection(it.value().toObject(), section.children[childIndex], file, texts);
                continue;
            }
            const auto key = std::find_if(section.keys.begin(), section.keys.end(),
                                          [&](const Key &k) { return k.name == it.key(); });
            if (key == section.keys.end())
                fail(where + u": no such key in English"_qs);
            if (!key->plural) {
                if (!it.value().isString())
                    fail(where + u": is a plain text in English"_qs);
                const QString value = it.value().toString();
                QStringList params = paramsOf(value);
                QStringList expected = key->params;
                params.sort();
                expected.sort();
                if (params != expected)
                    fail(where + u": parameters differ from English"_qs);
                texts[id][key->slot] = value;
                continue;
            }
            if (!it.value().isObject() || !isPluralObject(it.value().toObject()))
                fail(where + u": is a plural text in English (an object of plural forms with \"other\")"_qs);
            const QJsonObject forms = it.value().toObject();
            for (int form = 0; form < kFormCount; ++form) {
                if (!forms.contains(kForms[form]))
                    continue;
                const QString value = forms.value(kForms[form]).toString();
                for (const QString &param : paramsOf(value)) {
                    if (!key->params.contains(param))
                        fail(where + u": form "_qs + kForms[form] + u" uses an unknown parameter {"_qs + param + u'}');
                }
                for (const QString &param : key->params) {
                    if (param != kCountParam && !value.contains(u'{' + param + u'}'))
                        fail(where + u": form "_qs + kForms[form] + u" leaves out {"_qs + param + u'}');
                }
                texts[id][key->slot + form] = value;
            }
        }
    }

    QString m_file;
    QList<Section> m_sections;
    LocaleTexts m_english;
};

QString cppLiteral(const QString &text)
{
    QString out = u"QStringLiteral(\""_qs;
    const QList<uint> codePoints = text.toUcs4();
    for (uint c : codePoints) {
        if (c == '"' || c == '\\') {
            out += u'\\';
            out += QChar(c);
        } else if (c == '\n') {
            out += u"\\n"_qs;
        } else if (c >= 0x20 && c < 0x7f && c != '?') { // '?' would risk trigraph warnings
            out += QChar(c);
        } else if (c <= 0xffff) {
            out += u"\\u"_qs + QString::number(c, 16).rightJustified(4, u'0');
        } else {
            out += u"\\U"_qs + QString::number(c, 16).rightJustified(8, u'0');
        }
    }
    out += u"\")"_qs;
    return out;
}

void writeFile(const QString &path, const QString &content)
{
    // Leave unchanged files alone so that the build does not recompile them.
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content.toUtf8())
        return;
    existing.close();
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write %1").arg(path));
    out.write(content.toUtf8());
    if (!out.commit())
        fail(QStringLiteral("cannot write %1").arg(path));
}

const char *kBanner = "// Generated by bw_i18n_gen from assets/i18n/*.json. Do not edit.\n";

QString paramList(const Key &key)
{
    QStringList list;
    for (const QString &param : key.params) {
        if (key.plural && param == kCountParam)
            continue;
        list.append(param == kCountParam ? u"int n"_qs : u"const QString &"_qs + param);
    }
    if (key.plural)
        list.prepend(u"int n"_qs); // the count comes first, the other parameters keep their English order
    return list.join(u", "_qs);
}

QString argList(const Key &key)
{
    QStringList list;
    for (const QString &param : key.params) {
        if (key.plural && param == kCountParam)
            continue;
        const QString value = param == kCountParam ? u"QString::number(n)"_qs : param;
        list.append(u"{u\""_qs + param + u"\", "_qs + value + u'}');
    }
    return list.join(u", "_qs);
}

// Sections in declaration order: children before their parents, the root last.
QList<int> childrenFirst(const QList<Section> &sections)
{
    QList<int> order;
    std::function<void(int)> visit = [&](int id) {
        for (int child : sections[id].children)
            visit(child);
        order.append(id);
    };
    visit(0);
    return order;
}

QString generateHeader(const Schema &schema)
{
    QString out;
    QTextStream s(&out);
    s << kBanner << "// Typed access to every interface text: one class per section of the catalogue.\n"
      << "#pragma once\n\n#include \"i18n/translationroot.h\"\n\n";
    const QList<Section> &sections = schema.sections();
    for (int id : childrenFirst(sections)) {
        const Section &section = sections[id];
        const bool root = id == 0;
        s << "class " << section.className << " final : public " << (root ? "TranslationRoot" : "TranslationSection")
          << " {\npublic:\n";
        if (root) {
            s << "    using TranslationRoot::TranslationRoot;\n";
        } else {
            s << "    static constexpr int kSectionId = " << id << ";\n"
              << "    using TranslationSection::TranslationSection;\n";
        }
        for (int i = 0; i < section.children.size(); ++i) {
            const Section &child = sections[section.children[i]];
            s << "    const " << child.className << " &" << section.childNames[i] << "() const { return child<"
              << child.className << ">(" << i << "); }\n";
        }
        for (const Key &key : section.keys) {
            s << "    QString " << key.name << "(" << paramList(key) << ") const { return ";
            if (key.plural)
                s << "plural(" << key.slot << ", n, {" << argList(key) << "}); }\n";
            else if (key.params.isEmpty())
                s << "text(" << key.slot << "); }\n";
            else
                s << "format(" << key.slot << ", {" << argList(key) << "}); }\n";
        }
        s << "};\n\n";
    }
    return out;
}

QString generateSchema(const Schema &schema)
{
    QString out;
    QTextStream s(&out);
    s << kBanner << "#include \"i18n/texts.h\"\n#include \"i18n/textschema.h\"\n\nnamespace {\n";
    const QList<Section> &sections = schema.sections();
    for (const Section &section : sections) {
        const int id = section.id;
        if (!section.children.isEmpty()) {
            s << "constexpr int kChildren" << id << "[] = {";
            for (int child : section.children)
                s << child << ", ";
            s << "};\nconstexpr const char *kChildNames" << id << "[] = {";
            for (const QString &name : section.childNames)
                s << '"' << name << "\", ";
            s << "};\n";
        }
        if (!section.keys.isEmpty()) {
            s << "constexpr TextKeySchema kKeys" << id << "[] = {";
            for (const Key &key : section.keys)
                s << "{\"" << key.name << "\", " << key.slot << ", " << (key.plural ? "true" : "false") << "}, ";
            s << "};\n";
        }
    }
    s << "constexpr TextSectionSchema kSections[] = {\n";
    for (const Section &section : sections) {
        const int id = section.id;
        s << "    {\"" << section.path << "\", " << section.slotCount << ", " << section.children.size() << ", "
          << (section.children.isEmpty() ? u"nullptr, nullptr"_qs
                                         : QStringLiteral("kChildren%1, kChildNames%1").arg(id))
          << ", " << section.keys.size() << ", "
          << (section.keys.isEmpty() ? u"nullptr"_qs : QStringLiteral("kKeys%1").arg(id)) << "},\n";
    }
    s << "};\n} // namespace\n\n"
      << "int textSectionCount() { return " << sections.size() << "; }\n\n"
      << "const TextSectionSchema &textSectionSchema(int sectionId) { return kSections[sectionId]; }\n\n"
      << "std::unique_ptr<TranslationSection> makeTextSection(int sectionId, const TranslationRoot &root,\n"
      << "                                                    const LocaleTextTable &table)\n{\n"
      << "    switch (sectionId) {\n";
    for (const Section &section : sections) {
        if (section.id == 0)
            continue;
        s << "    case " << section.id << ": return std::make_unique<" << section.className
          << ">(root, table, sectionId);\n";
    }
    s << "    default: return nullptr;\n    }\n}\n";
    return out;
}

QString tableName(const QString &tag) { return QString(tag).replace(u'-', u'_'); }

QString generateLocale(const Schema &schema, const QString &tag, const LocaleTexts &texts)
{
    QString out;
    QTextStream s(&out);
    s << kBanner << "// The texts of the " << tag << " catalogue; sections without texts of their own show English.\n"
      << "#include \"i18n/textschema.h\"\n\nnamespace {\n";
    const QList<Section> &sections = schema.sections();
    for (const Section &section : sections) {
        const auto found = texts.find(section.id);
        if (found == texts.end() || found->isEmpty())
            continue;
        // A function-local table: its strings are set up on the first read of the section.
        s << "const QString *section" << section.id << "()\n{\n    static const QString texts[] = {\n";
        for (int slot = 0; slot < section.slotCount; ++slot) {
            const auto text = found->find(slot);
            s << "        " << (text == found->end() ? u"QString()"_qs : cppLiteral(*text)) << ",\n";
        }
        s << "    };\n    return texts;\n}\n\n";
    }
    s << "constexpr LocaleTextTable::SectionFn kSections[] = {\n";
    for (const Section &section : sections) {
        const auto found = texts.find(section.id);
        s << "    " << (found == texts.end() || found->isEmpty() ? u"nullptr"_qs
                                                                 : u"&section"_qs + QString::number(section.id))
          << ",\n";
    }
    s << "};\n} // namespace\n\n"
      << "const LocaleTextTable &localeTextTable_" << tableName(tag) << "()\n{\n"
      << "    static const LocaleTextTable table{kSections};\n    return table;\n}\n";
    return out;
}

QString generateLocales(const QStringList &tags)
{
    QString out;
    QTextStream s(&out);
    s << kBanner << "#include \"i18n/textschema.h\"\n\n";
    for (const QString &tag : tags)
        s << "const LocaleTextTable &localeTextTable_" << tableName(tag) << "();\n";
    s << "\nconst LocaleTextTable &localeTextTable(AppLocale locale)\n{\n    switch (locale) {\n";
    for (const QString &tag : tags)
        s << "    case AppLocale::" << QString(tag).remove(u'-') << ": return localeTextTable_" << tableName(tag)
          << "();\n";
    s << "    }\n    return localeTextTable_en();\n}\n";
    return out;
}

QString qmlClassName(const Section &section) { return u"Qml"_qs + section.className; }

// The expression that reaches a section of the current locale's tree: currentTranslations().settings().themeMode()
QString currentSectionExpression(const Section &section)
{
    QString out = u"currentTranslations()"_qs;
    if (!section.path.isEmpty()) {
        for (const QString &part : section.path.split(u'.'))
            out += u'.' + part + u"()"_qs;
    }
    return out;
}

QString generateQmlHeader(const Schema &schema)
{
    QString out;
    QTextStream s(&out);
    s << kBanner
      << "// The interface texts for QML: one QObject type per section of the catalogue, with one property per text\n"
      << "// and one constant property per subsection, so that qmllint and the QML compiler know every name. A plain\n"
      << "// text reads as itself, a parameterised text as its pattern (filled by Texts.format), a plural text as a\n"
      << "// token that names its key and the locale (read by Texts.plural). Every text property notifies changed(),\n"
      << "// which announceChange() emits through the whole tree when the locale or its texts change. The root type "
         "is\n"
      << "// the base of the Texts singleton (shell/apptexts.h).\n"
      << "#pragma once\n\n#include <QObject>\n#include <QString>\n#include <QtQml/qqmlregistration.h>\n\n";
    const QList<Section> &sections = schema.sections();
    for (int id : childrenFirst(sections)) {
        const Section &section = sections[id];
        const QString name = qmlClassName(section);
        // Not final: the registration derives from every QML type.
        s << "class " << name << " : public QObject {\n    Q_OBJECT\n    QML_ANONYMOUS\n";
        for (const Key &key : section.keys)
            s << "    Q_PROPERTY(QString " << key.name << " READ " << key.name << " NOTIFY changed FINAL)\n";
        for (int i = 0; i < section.children.size(); ++i) {
            const QString childName = qmlClassName(sections[section.children[i]]);
            s << "    Q_PROPERTY(" << childName << " *" << section.childNames[i] << " READ " << section.childNames[i]
              << " CONSTANT FINAL)\n";
        }
        s << "\npublic:\n";
        if (id == 0) {
            s << "    // Between a plural token's locale tag and its key (\"de|counts.promptCount\").\n"
              << "    static constexpr QChar kPluralTokenSeparator = u'|';\n\n";
        }
        s << "    explicit " << name << "(QObject *parent = nullptr);\n\n";
        for (const Key &key : section.keys)
            s << "    QString " << key.name << "() const;\n";
        for (int i = 0; i < section.children.size(); ++i) {
            const QString childName = qmlClassName(sections[section.children[i]]);
            s << "    " << childName << " *" << section.childNames[i] << "() const { return m_" << section.childNames[i]
              << "; }\n";
        }
        s << "\n    // Emits changed() here and in every subsection.\n    void announceChange();\n\n"
          << "signals:\n    void changed();\n";
        if (!section.children.isEmpty()) {
            s << "\nprivate:\n";
            for (int i = 0; i < section.children.size(); ++i)
                s << "    " << qmlClassName(sections[section.children[i]]) << " *m_" << section.childNames[i] << ";\n";
        }
        s << "};\n\n";
    }
    return out;
}

QString generateQmlSource(const Schema &schema)
{
    QString out;
    QTextStream s(&out);
    s << kBanner << "#include \"qmltexts.h\"\n\n#include \"i18n/texts.h\"\n#include \"i18n/translationregistry.h\"\n\n"
      << "namespace {\n\nQString pluralToken(QLatin1String key)\n{\n"
      << "    return TranslationRegistry::instance().currentLocaleTag() + QmlTranslations::kPluralTokenSeparator + "
         "key;\n"
      << "}\n\n} // namespace\n\n";
    const QList<Section> &sections = schema.sections();
    for (const Section &section : sections) {
        const QString name = qmlClassName(section);
        s << name << "::" << name << "(QObject *parent)\n    : QObject(parent)";
        for (int i = 0; i < section.children.size(); ++i) {
            s << ",\n      m_" << section.childNames[i] << "(new " << qmlClassName(sections[section.children[i]])
              << "(this))";
        }
        s << "\n{\n}\n\n";
        for (const Key &key : section.keys) {
            s << "QString " << name << "::" << key.name << "() const { return ";
            if (key.plural) {
                const QString path = section.path.isEmpty() ? key.name : section.path + u'.' + key.name;
                s << "pluralToken(QLatin1String(\"" << path << "\")); }\n";
            } else {
                s << currentSectionExpression(section) << ".textAt(" << key.slot << "); }\n";
            }
        }
        s << "\nvoid " << name << "::announceChange()\n{\n    emit changed();\n";
        for (const QString &child : section.childNames)
            s << "    m_" << child << "->announceChange();\n";
        s << "}\n\n";
    }
    return out;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        fail(u"usage: bw_i18n_gen <output dir> <en.json> [<tag>=<file.json> ...]"_qs);
    const QString outDir = args[1];
    QDir().mkpath(outDir);
    const Schema schema(readCatalogue(args[2]), args[2]);

    QStringList tags = {u"en"_qs};
    writeFile(outDir + u"/texts_en.cpp"_qs, generateLocale(schema, u"en"_qs, schema.englishTexts()));
    for (int i = 3; i < args.size(); ++i) {
        const qsizetype eq = args[i].indexOf(u'=');
        if (eq <= 0)
            fail(u"expected <tag>=<file.json>, got "_qs + args[i]);
        const QString tag = args[i].left(eq);
        const QString file = args[i].mid(eq + 1);
        tags.append(tag);
        const LocaleTexts texts = schema.readLocale(readCatalogue(file), file);
        writeFile(outDir + u"/texts_"_qs + tag + u".cpp"_qs, generateLocale(schema, tag, texts));
    }
    writeFile(outDir + u"/texts.h"_qs, generateHeader(schema));
    writeFile(outDir + u"/texts_schema.cpp"_qs, generateSchema(schema));
    writeFile(outDir + u"/texts_locales.cpp"_qs, generateLocales(tags));
    writeFile(outDir + u"/qmltexts.h"_qs, generateQmlHeader(schema));
    writeFile(outDir + u"/qmltexts.cpp"_qs, generateQmlSource(schema));
    return 0;
}
