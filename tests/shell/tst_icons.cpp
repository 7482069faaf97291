// The icon table against the fonts the app ships: every role and every
// category icon is a glyph of the font it is drawn with, so none shows as a
// blank box.
#include "shell/appicons.h"
#include "shell/categorystyle.h"
#include "shell/qmlruntime.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMetaProperty>
#include <QRawFont>
#include <QSet>
#include <QtTest>

namespace {

QRawFont shippedFont(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QRawFont(file.readAll(), 24);
}

// The roles drawn with "Material Design Icons"; every other role is drawn
// with "Material Icons".
bool drawnWithMdi(const QString &role)
{
    return role.startsWith(QLatin1String("mdi")) || role == QLatin1String("deleteData") ||
           role == QLatin1String("defaultCategory");
}

} // namespace

class TestIcons final : public QObject {
    Q_OBJECT
    QRawFont m_material;
    QRawFont m_mdi;

private slots:
    void initTestCase()
    {
        m_material = shippedFont(QStringLiteral(":/fonts/brindlewick-material-icons.ttf"));
        m_mdi = shippedFont(QStringLiteral(":/fonts/brindlewick-mdi.ttf"));
        QVERIFY(m_material.isValid());
        QVERIFY(m_mdi.isValid());
        QCOMPARE(m_material.familyName(), AppIcons().materialFamily());
        QCOMPARE(m_mdi.familyName(), AppIcons().mdiFamily());
        // No installed font has the shipped fonts' families (this machine has Google's Material Icons installed,
        // TTF and WOFF2): what the screens draw is the shipped font, never an installed copy of another version.
        for (const QString &family : {AppIcons().materialFamily(), AppIcons().mdiFamily()})
            QVERIFY2(!QFontDatabase::families().contains(family), qPrintable(family));
    }

    void rolesAreGlyphs_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<uint>("code");
        AppIcons icons;
        const QMetaObject *meta = icons.metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (property.metaType().id() == QMetaType::Int)
                QTest::newRow(property.name()) << QString::fromLatin1(property.name()) << property.read(&icons).toUInt();
        }
    }
    void rolesAreGlyphs()
    {
        QFETCH(QString, role);
        QFETCH(uint, code);
        const QRawFont &font = drawnWithMdi(role) ? m_mdi : m_material;
        QVERIFY2(font.supportsCharacter(code), qPrintable(QString::number(code, 16)));
    }

    // The runtime registers the three fonts the screens draw icons with, read
    // in place from the app's resources: each family draws its glyphs.
    void theRuntimeRegistersTheIconFonts_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<uint>("code");
        const AppIcons icons;
        QTest::newRow("Material Icons") << icons.materialFamily() << icons.property("search").toUInt();
        QTest::newRow("Material Design Icons") << icons.mdiFamily() << uint(kDefaultCategoryIcon);
        QTest::newRow("the services") << icons.servicesFamily() << uint('C');
    }
    void theRuntimeRegistersTheIconFonts()
    {
        QFETCH(QString, family);
        QFETCH(uint, code);
        prepareQmlRuntime();
        QVERIFY2(QFontDatabase::families().contains(family), qPrintable(family));
        QFont font(family);
        font.setPixelSize(24);
        QCOMPARE(QFontInfo(font).family(), family);
        QVERIFY(QFontMetricsF(font).inFontUcs4(code));
    }

    void categoryIconsAreGlyphs()
    {
        for (const qint64 code : categoryIconCodes())
            QVERIFY2(m_mdi.supportsCharacter(uint(code)), qPrintable(QString::number(code, 16)));
        QCOMPARE(AppIcons().property("defaultCategory").toLongLong(), kDefaultCategoryIcon);
    }
};

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
