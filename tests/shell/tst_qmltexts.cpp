// The texts as QML reads them: every text of every locale through the typed
// section tree of the Texts singleton, as declared types (what qmllint and the
// QML compiler see), with the values the C++ tree gives, and bindings that
// follow a locale switch.
#include "i18n/texts.h"
#include "i18n/translationregistry.h"
#include "shell/qmlruntime.h"
#include "testsupport.h"

#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QtTest>

#include <memory>

namespace {

// Reaches the plural reader that the generated accessors use.
struct PluralAccess : TranslationSection {
    using TranslationSection::plural;
};

QString pluralOf(const TranslationSection &section, int slot, int n)
{
    // The using declaration makes the member accessible, yet the pointer's type still belongs to
    // TranslationSection. It can therefore be applied to a plain section without a cast.
    return (section.*(&PluralAccess::plural))(slot, n, {});
}

// The counts reach different plural forms. In Arabic 0, 1 and 2 have a form each, 3 and 5 share
// one, 11 and 21 share another, and 102 takes the general one.
constexpr int kCounts[] = {0, 1, 2, 3, 5, 11, 21, 102};

} // namespace

class TestQmlTexts final : public QObject {
    Q_OBJECT
    QQmlEngine m_engine;
    // Declared after the engine and so destroyed before it. Its context also serves eval, and its
    // bindings live through all the test methods.
    std::unique_ptr<QObject> m_object;

    // Evaluates in the context of the test component, so Texts resolves through that document's
    // imports. An error is printed as a warning, and the caller's comparison has to notice the
    // unusable value.
    QVariant eval(const QString &expression)
    {
        QQmlExpression e(qmlContext(m_object.get()), m_object.get(), expression);
        const QVariant value = e.evaluate();
        if (e.hasError())
            qWarning("%s", qPrintable(e.error().toString()));
        return value;
    }

    // Compares one section's QML object with the C++ section, and its subsections below it.
    void compareSection(const QObject *object, const TranslationSection &section, const QString &path, int &texts)
    {
        const TextSectionSchema &schema = textSectionSchema(section.sectionId());
        const QMetaObject *meta = object->metaObject();
        for (int i = 0; i < schema.keyCount; ++i) {
            const TextKeySchema &key = schema.keys[i];
            const QString where = path + QLatin1String(key.name);
            const int index = meta->indexOfProperty(key.name);
            QVERIFY2(index >= 0, qPrintable(where));
            QVERIFY2(meta->property(index).metaType() == QMetaType::fromType<QString>(), qPrintable(where));
            // Without a notify signal a binding would keep the old text after a locale switch.
            QVERIFY2(meta->property(index).hasNotifySignal(), qPrintable(where));
            if (key.plural) {
                for (int n : kCounts) {
                    // Plural texts go through the same call a screen would make, for example
                    // Texts.plural(Texts.counts.promptCount, 3), where the path comes from the
                    // recursion.
                    const QString read =
                        eval(u"Texts.plural(Texts."_qs + where + u", "_qs + QString::number(n) + u')').toString();
                    QVERIFY2(read == pluralOf(section, key.slot, n), qPrintable(where + u' ' + QString::number(n)));
                }
            } else {
                QVERIFY2(meta->property(index).read(object).toString() == section.textAt(key.slot), qPrintable(where));
            }
            ++texts;
        }
        for (int i = 0; i < schema.childCount; ++i) {
            const QString where = path + QLatin1String(schema.childNames[i]);
            const int index = meta->indexOfProperty(schema.childNames[i]);
            QVERIFY2(index >= 0, qPrintable(where));
            const QMetaProperty property = meta->property(index);
            // The section objects stay the same across locales; the texts inside them change and
            // notify. That is why a child is constant while a text is not.
            QVERIFY2(property.isConstant() && property.metaType().flags().testFlag(QMetaType::PointerToQObject),
                     qPrintable(where));
            const QObject *child = property.read(object).value<QObject *>();
            QVERIFY2(child, qPrintable(where));
            compareSection(child, section.childAt(i), where + u'.', texts);
            // A failed QVERIFY leaves just the call it is in, so the failure of a subsection has
            // to be passed up by hand.
            if (QTest::currentTestFailed())
                return;
        }
    }

private slots:
    void initTestCase()
    {
        prepareQmlEngine(m_engine);
        QQmlComponent component(&m_engine);
        // One plain text, one plural and one text with a placeholder: the three kinds of binding
        // that bindingsFollowTheLocale reads again after each switch.
        component.setData("import QtQml\nimport Brindlewick\nQtObject {\n"
                          "    property string cancel: Texts.common.cancel\n"
                          "    property string count: Texts.plural(Texts.counts.promptCount, 3)\n"
                          "    property string version: Texts.format(Texts.about.version, {version: \"2.0\"})\n"
                          "}\n",
                          QUrl(u"qrc:/tst_qmltexts/Bindings.qml"_qs));
        m_object.reset(component.create());
        QVERIFY2(m_object, qPrintable(component.errorString()));
    }

    void cleanupTestCase()
    {
        // The registry is shared by the whole process, so the locale is put back to English at the
        // end.
        runTask(TranslationRegistry::instance().setAppLocale(AppLocale::en));
        m_object.reset();
    }

    void everyTextIsATypedProperty_data()
    {
        QTest::addColumn<AppLocale>("locale");
        for (AppLocale locale : allAppLocales())
            QTest::newRow(qPrintable(appLocaleTag(locale))) << locale;
    }
    void everyTextIsATypedProperty()
    {
        QFETCH(AppLocale, locale);
        runTask(TranslationRegistry::instance().setAppLocale(locale));
        // Makes sure that the QML side has switched too before the texts are compared.
        QCOMPARE(eval(u"Texts.localeTag"_qs).toString(), appLocaleTag(locale));
        const QObject *texts = eval(u"Texts"_qs).value<QObject *>();
        QVERIFY(texts);
        int count = 0;
        compareSection(texts, currentTranslations(), QString(), count);
        if (QTest::currentTestFailed())
            return;
        int expected = 0;
        // The sum over the flat list of sections is independent of the tree walk, so a section
        // that the walk misses or visits twice makes the counts differ.
        for (int id = 0; id < textSectionCount(); ++id)
            expected += textSectionSchema(id).keyCount;
        QCOMPARE(count, expected);
    }

    void bindingsFollowTheLocale_data()
    {
        QTest::addColumn<AppLocale>("locale");
        QTest::newRow("de") << AppLocale::de;
        QTest::newRow("ar") << AppLocale::ar;
        QTest::newRow("ja") << AppLocale::ja;
        QTest::newRow("en") << AppLocale::en;
    }
    void bindingsFollowTheLocale()
    {
        QFETCH(AppLocale, locale);
        // The object is not created anew, so the new texts can arrive only by its bindings being
        // evaluated again.
        runTask(TranslationRegistry::instance().setAppLocale(locale));
        const Translations &texts = currentTranslations();
        QCOMPARE(m_object->property("cancel").toString(), texts.common().cancel());
        QCOMPARE(m_object->property("count").toString(), texts.counts().promptCount(3));
        QCOMPARE(m_object->property("version").toString(), texts.about().version(u"2.0"_qs));
    }
};

QTEST_MAIN(TestQmlTexts)
#include "tst_qmltexts.moc"
