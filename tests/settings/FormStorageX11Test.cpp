// Placement through a real window manager: the stored left and top are the outer frame's,
// on the first showing (frame not yet known) as on later ones, and after a brief first show.
#include "settings/FormStorage.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

using vistrel::settings::FormStorage;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray valueOf(const QByteArray& file, const QByteArray& key)
{
    for (const QByteArray& line : file.split('\n')) {
        if (line.startsWith(key + "=")) {
            return line.mid(key.size() + 1);
        }
    }
    return {};
}

} // namespace

class FormStorageX11Test : public QObject
{
    Q_OBJECT

private slots:
    void storedPositionIsTheFramesOnEveryShow()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Vistrel.ini");
        QWidget window;
        window.setWindowTitle("FormStorage placement");
        window.setFixedSize(320, 240);
        window.move(0, 0); // the creation position
        FormStorage storage(window, "TfmTest",
                            FormStorage::Option::Position | FormStorage::Option::State);
        storage.setIniFileName(path);

        writeAll(path, "[TfmTest]\nNormPos=100,120,0,0\n");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.frameGeometry().topLeft(), QPoint(100, 120));
        QVERIFY(window.frameGeometry().size() != window.size()); // a frame is there

        window.hide();
        writeAll(path, "[TfmTest]\nNormPos=200,220,0,0\n");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.frameGeometry().topLeft(), QPoint(200, 220));

        // Written from the hidden window at destruction: the same outer rectangle.
        storage.windowDestroying();
        const QByteArray file = readAll(path);
        const QRect frame = window.frameGeometry();
        const QByteArray normPos = QByteArray::number(frame.left()) + "," +
                                   QByteArray::number(frame.top()) + "," +
                                   QByteArray::number(frame.left() + frame.width()) + "," +
                                   QByteArray::number(frame.top() + frame.height());
        QCOMPARE(frame.topLeft(), QPoint(200, 220));
        QCOMPARE(valueOf(file, "NormPos"), normPos);
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QByteArray suffix = QByteArray("(") + QByteArray::number(screen->size().width()) +
                                  "x" + QByteArray::number(screen->size().height()) + ")";
        QCOMPARE(valueOf(file, "NormPos" + suffix), valueOf(file, "NormPos"));
        QCOMPARE(valueOf(file, "MinMaxPos" + suffix), "-1,-1,-1,-1");
        QCOMPARE(valueOf(file, "PixelsPerInch"),
                 QByteArray::number(qRound(screen->logicalDotsPerInch())));
        QCOMPARE(valueOf(file, "ShowCmd"), "1");
    }

    // A window shown and hidden again before the window manager has framed it (the start-up
    // shows the Tweak window that briefly) and then shown for good: what is stored is still
    // the frame on the screen. Flashes of a few milliseconds catch the manager at different
    // steps of its framing.
    void storedFrameAfterABriefShow()
    {
        for (int flashMs = 0; flashMs < 8; ++flashMs) {
            QTemporaryDir dir;
            const QString path = dir.filePath("Vistrel.ini");
            QWidget window;
            window.setWindowTitle("FormStorage brief show");
            window.setFixedSize(300, 200);
            window.move(355, 0);
            FormStorage storage(window, "TfmTest",
                                FormStorage::Option::Position | FormStorage::Option::State);
            storage.setIniFileName(path);
            writeAll(path, "[TfmTest]\nFormVersion=0\n");
            window.show();
            QTest::qWait(flashMs);
            window.hide();
            QTest::qWait(100);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QTest::qWait(300); // the manager's last word on the frame

            // The frame as the server has it.
            const QMargins margins = window.windowHandle()->frameMargins();
            QVERIFY(!margins.isNull());
            const QRect frame = window.geometry().marginsAdded(margins);
            storage.closeAccepted();
            const QByteArray want = QByteArray::number(frame.left()) + "," +
                                    QByteArray::number(frame.top()) + "," +
                                    QByteArray::number(frame.left() + frame.width()) + "," +
                                    QByteArray::number(frame.top() + frame.height());
            QCOMPARE(valueOf(readAll(path), "NormPos"), want);
        }
    }

    void storedMinimizedStateComesBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Vistrel.ini");
        QWidget window;
        window.setWindowTitle("FormStorage state");
        window.setFixedSize(200, 100);
        FormStorage storage(window, "TfmTest",
                            FormStorage::Option::Position | FormStorage::Option::State);
        storage.setIniFileName(path);
        writeAll(path, "[TfmTest]\nShowCmd=2\nNormPos=40,40\n");
        window.show();
        QTRY_VERIFY(window.isMinimized());
        storage.closeAccepted();
        QCOMPARE(valueOf(readAll(path), "ShowCmd"), "2");
    }
};

QTEST_MAIN(FormStorageX11Test)
#include "FormStorageX11Test.moc"
