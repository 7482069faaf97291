// The hot-key dialog as the user meets it over the app root: the field takes
// the pressed combination, OK hands back its stored form, Cancel nothing, and
// a printable key without Ctrl, Alt or Win is not taken.
#include "core/preferencesservice.h"
#include "desktop/hotkey.h"
#include "root/appmain.h"
#include "shell/dialogs.h"
#include "shell/pagerequest.h"
#include "shell/providers.h"
#include "testsupport.h"

#include <QQuickItem>
#include <QQuickView>

namespace {

QObject *findIn(QObject *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QObject *child : root->children()) {
        if (QObject *found = findIn(child, name))
            return found;
    }
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        for (QQuickItem *child : item->childItems()) {
            if (QObject *found = findIn(child, name))
                return found;
        }
    }
    return nullptr;
}

const QString kDefault = QStringLiteral(R"({"usageCode":458771,"modifiers":["control","shift"]})");

} // namespace

class TestHotkeyDialog final : public QObject {
    Q_OBJECT
    std::unique_ptr<ServiceContainer> m_container;
    std::unique_ptr<QQuickView> m_view;

    QObject *find(const QString &name) { return findIn(m_view->contentItem(), name); }
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        m_container = std::make_unique<ServiceContainer>();
        m_container->override(persistenceProvider, std::make_shared<PreferencesService>(QString()));
        m_container->override(accentColorProvider, std::make_shared<QColor>(QColor(0x00, 0x6A, 0x6A)));
        m_view = std::make_unique<QQuickView>();
        showAppRoot(*m_view, *m_container);
        m_view->resize(480, 800);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        m_view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    }
    void cleanupTestCase()
    {
        m_view.reset();
        m_container.reset();
    }

    void records_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QVariant>("result");
        QTest::newRow("Alt+Space, OK") << int(Qt::Key_Space) << int(Qt::AltModifier) << "hotkeyDialogOk" << "Alt+SPACE"
                                       << QVariant(QStringLiteral(R"({"usageCode":458796,"modifiers":["alt"]})"));
        QTest::newRow("Ctrl+F1, Cancel") << int(Qt::Key_F1) << int(Qt::ControlModifier) << "hotkeyDialogCancel"
                                         << "Ctrl+F1" << QVariant();
        QTest::newRow("nothing new, OK") << 0 << 0 << "hotkeyDialogOk" << "Ctrl+Shift+P" << QVariant(kDefault);
        QTest::newRow("a lone letter is not taken") << int(Qt::Key_A) << 0 << "hotkeyDialogOk" << "Ctrl+Shift+P"
                                                    << QVariant(kDefault);
    }
    void records()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, button);
        QFETCH(QString, shown);
        QFETCH(QVariant, result);
        PageRequest *request = Dialogs::instance()->open(
            QStringLiteral("HotkeyDialog.qml"),
            {{QStringLiteral("title"), QStringLiteral("Show/hide hot key")}, {QStringLiteral("initialHotkey"), kDefault}});
        bool finished = false;
        QVariant answer;
        connect(request, &PageRequest::finished, this, [&](const QVariant &r) {
            finished = true;
            answer = r;
        });
        QTRY_VERIFY(find(QStringLiteral("hotkeyRecorderField")));
        auto *field = qobject_cast<QQuickItem *>(find(QStringLiteral("hotkeyRecorderField")));
        QTRY_VERIFY(field->hasActiveFocus());
        if (key)
            QTest::keyClick(m_view.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(find(QStringLiteral("hotkeyRecorderText"))->property("text").toString(), shown);
        if (key == Qt::Key_A)
            QVERIFY(!find(QStringLiteral("hotkeyRecorderProblem"))->property("text").toString().isEmpty());
        const QString shot = qEnvironmentVariable("BW_HOTKEY_DIALOG_SHOT");
        if (!shot.isEmpty() && key == Qt::Key_A) {
            // After the dialog's opening transition.
            QTest::qWait(600);
            m_view->grabWindow().save(shot);
        }
        QObject *pressed = find(button);
        QVERIFY(pressed);
        QVERIFY(QMetaObject::invokeMethod(pressed, "clicked"));
        QTRY_VERIFY(finished);
        QCOMPARE(answer.isValid() && !answer.isNull(), result.isValid());
        if (result.isValid())
            QCOMPARE(answer.toString(), result.toString());
        settle();
        QTRY_COMPARE(Dialogs::instance()->openCount(), 0);
    }
};

QTEST_MAIN(TestHotkeyDialog)
#include "tst_hotkeydialog.moc"
