// The hot-key dialog as the user meets it over the app root: the field takes
// the pressed combination, OK hands back its stored form, Cancel nothing, and
// a printable key without Ctrl, Alt or Win is not taken.
#include "appfixture.h"
#include "settings/hotkey.h"
#include "shell/dialogs.h"
#include "shell/pagerequest.h"

namespace {

using testsupport::findIn;

// The field shows this stored form as "Ctrl+Shift+P", the text expected in the rows where no new
// combination is taken.
const QString kDefault = QStringLiteral(R"({"usageCode":458771,"modifiers":["control","shift"]})");

} // namespace

class TestHotkeyDialog final : public QObject, AppFixture {
    Q_OBJECT

    QObject *find(const QString &name) { return findIn(m_view->contentItem(), name); }
    // Handling an event can post further ones, so a single pass may leave work behind; five passes
    // let such follow-ups run too.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

private slots:
    // The view is shown and activated once for all rows, because the field in records() can gain
    // active focus only in an active window.
    void initTestCase()
    {
        openWithoutStore(QColor(0x00, 0x6A, 0x6A));
        QVERIFY(showRoot({480, 800}));
        QVERIFY(activateView());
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
        // An invalid variant stands for "no answer", as in the Cancel row; the others carry the
        // exact JSON text expected.
        QTest::addColumn<QVariant>("result");
        QTest::newRow("Alt+Space, OK") << int(Qt::Key_Space) << int(Qt::AltModifier) << "hotkeyDialogOk" << "Alt+SPACE"
                                       << QVariant(QStringLiteral(R"({"usageCode":458796,"modifiers":["alt"]})"));
        QTest::newRow("Ctrl+F1, Cancel") << int(Qt::Key_F1) << int(Qt::ControlModifier) << "hotkeyDialogCancel"
                                         << "Ctrl+F1" << QVariant();
        // Key 0 means that no key is pressed, so OK must hand back the initial hot key unchanged.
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
        // A flag of its own is needed because Cancel's answer may be an invalid variant, which
        // looks the same as an answer that has not come yet.
        bool finished = false;
        QVariant answer;
        connect(request, &PageRequest::finished, this, [&](const QVariant &r) {
            finished = true;
            answer = r;
        });
        QTRY_VERIFY(find(QStringLiteral("hotkeyRecorderField")));
        auto *field = qobject_cast<QQuickItem *>(find(QStringLiteral("hotkeyRecorderField")));
        // The key click is sent to the window, which passes it to the focused item; sent before
        // the field has focus, it would miss the recorder.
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
        // Emits the button's signal by name, so the outcome does not depend on its position or on
        // a running transition.
        QVERIFY(QMetaObject::invokeMethod(pressed, "clicked"));
        QTRY_VERIFY(finished);
        // An invalid and a null variant both count as no answer. For Cancel, result.isValid() is
        // false, so either one passes.
        QCOMPARE(answer.isValid() && !answer.isNull(), result.isValid());
        if (result.isValid())
            QCOMPARE(answer.toString(), result.toString());
        settle();
        // The rows share one window, so the dialog must be gone before the next row looks up items
        // by the same names.
        QTRY_COMPARE(Dialogs::instance()->openCount(), 0);
    }
};

QTEST_MAIN(TestHotkeyDialog)
#include "tst_hotkeydialog.moc"
