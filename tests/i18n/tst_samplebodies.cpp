// Every translated sample body keeps the English template structure: the
// same fields in the same order, of the same kinds, with the same marks,
// numbers, option counts and defaults (a choice's default by its position).
#include "core/applocale.h"
#include "i18n/translationregistry.h"
#include "samples/samplecatalogue.h"
#include "templates/templatefield.h"
#include "templates/templateparser.h"
#include "testsupport.h"

using namespace templates;

namespace {

// These are the kinds whose default names entries of the option list, so shape() must compare it
// by position.
bool isChoice(TemplateFieldType k)
{
    return k == TemplateFieldType::Dropdown || k == TemplateFieldType::Radio || k == TemplateFieldType::Select
           || k == TemplateFieldType::Multiselect || k == TemplateFieldType::Cycler;
}

// One line per field, comparable across languages.
QStringList shape(const QString &body)
{
    QStringList out;
    for (const TemplateFieldPtr &f : parser::collectTemplateFields(parser::parseTemplateSegments(body))) {
        const TemplateFieldSettings &s = f->settings();
        QString d = s.defaultValue;
        // Option texts are translated, so a default is turned into indexes. With options a, b, c
        // and the default "c\x1fa", the result is "#2,0". A part that matches no option becomes -1
        // and shows up as a difference.
        if (isChoice(s.kind) && !d.isEmpty()) {
            QStringList positions;
            for (const QString &part : d.split(QLatin1Char('\x1f')))
                positions << QString::number(s.options.indexOf(part));
            d = QStringLiteral("#") + positions.join(QLatin1Char(','));
        }
        // The default goes in last: arg() replaces the lowest remaining marker, so a percent sign
        // in that text cannot swallow a later value. A dash stands for an unset number, which
        // keeps it apart from 0.
        out << QStringLiteral("%1 opts=%2 min=%3 max=%4 step=%5 prec=%6 block=%7 own=%8 inline=%9 opt=%10 def=%11")
                   .arg(int(s.kind))
                   .arg(s.options.size())
                   .arg(s.min ? QString::number(*s.min) : QStringLiteral("-"))
                   .arg(s.max ? QString::number(*s.max) : QStringLiteral("-"))
                   .arg(s.step ? QString::number(*s.step) : QStringLiteral("-"))
                   .arg(s.precision ? QString::number(*s.precision) : QStringLiteral("-"))
                   .arg(s.block)
                   .arg(s.ownLine)
                   .arg(s.inlineMark)
                   .arg(s.optional)
                   .arg(d);
    }
    return out;
}

QHash<QString, QString> bodies(AppLocale locale)
{
    // The index builder takes no locale, so the shared registry has to be switched before it is
    // called.
    runTask(TranslationRegistry::instance().setAppLocale(locale));
    QHash<QString, QString> out;
    const QHash<QString, SampleItem> index = buildSamplePromptIndex();
    for (auto it = index.cbegin(); it != index.cend(); ++it)
        out.insert(it.key(), it->prompt);
    return out;
}

} // namespace

class TestSampleBodies final : public QObject {
    Q_OBJECT
    QHash<QString, QString> m_english;

private slots:
    void initTestCase()
    {
        m_english = bodies(AppLocale::en);
        // Fixed totals stop the comparison from passing on an empty catalogue or on a parser that
        // finds no fields. Adding or removing a sample or a field means updating them.
        QCOMPARE(m_english.size(), 72);
        int fields = 0;
        for (const QString &body : std::as_const(m_english))
            fields += int(shape(body).size());
        QCOMPARE(fields, 295);
    }

    void sameStructure_data()
    {
        QTest::addColumn<int>("locale");
        for (AppLocale l : allAppLocales()) {
            // English is the reference, so comparing it with itself would prove nothing.
            if (l != AppLocale::en)
                QTest::newRow(qPrintable(appLocaleTag(l))) << int(l);
        }
    }
    void sameStructure()
    {
        QFETCH(int, locale);
        const QHash<QString, QString> translated = bodies(AppLocale(locale));
        for (auto it = m_english.cbegin(); it != m_english.cend(); ++it) {
            const QStringList english = shape(it.value());
            // A sample missing from the translation is looked up as a null string and compared as
            // an empty body.
            const QStringList local = shape(translated.value(it.key()));
            QVERIFY2(english == local, qPrintable(it.key() + QStringLiteral(":\n  en: ") + english.join(QStringLiteral("\n      "))
                                                  + QStringLiteral("\n  ") + appLocaleTag(AppLocale(locale)) + QStringLiteral(": ")
                                                  + local.join(QStringLiteral("\n      "))));
        }
        // Puts the shared registry back to English. Rows do not rely on this, because bodies()
        // sets the locale it needs.
        runTask(TranslationRegistry::instance().setAppLocale(AppLocale::en));
    }
};

QTEST_GUILESS_MAIN(TestSampleBodies)
#include "tst_samplebodies.moc"
