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

// A rectangle as NormPos stores it: left, top, right, bottom.
QByteArray normPosOf(const QRect& r)
{
    return QByteArray::number(r.left()) + "," + QByteArray::number(r.top()) + "," +
           QByteArray::number(r.left() + r.width()) + "," +
           QByteArray::number(r.top() + r.height());
}

// A window of the given title and size whose placement and state are stored in a private file
// that starts with the given text.
struct StoredWindow
{
    StoredWindow(const char* title, QSize size, const QByteArray& ini)
    {
        window.setWindowTitle(title);
        window.setFixedSize(size);
        storage.setIniFileName(path);
        writeAll(path, ini);
    }
    QByteArray value(const QByteArray& key) const { return valueOf(readAll(path), key); }

    QTemporaryDir dir;
    const QString path = dir.filePath("Vistrel.ini");
    QWidget window;
    FormStorage storage{window, "TfmTest",
                        FormStorage::Option::Position | FormStorage::Option::State};
};

} // namespace

class FormStorageX11Test : public QObject
{
    Q_OBJECT

private slots:
    void storedPositionIsTheFramesOnEveryShow()
    {
        StoredWindow w("FormStorage placement", {320, 240}, "[TfmTest]\nNormPos=100,120,0,0\n");
        QWidget& window = w.window;
        window.move(0, 0); // the creation position
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
        QTRY_COMPARE(window.frameGeometry().topLeft(), QPoint(100, 120));
        QVERIFY(window.frameGeometry().size() != window.size()); // a frame is there

        window.hide();
        writeAll(w.path, "[TfmTest]\nNormPos=200,220,0,0\n");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
        QTRY_COMPARE(window.frameGeometry().topLeft(), QPoint(200, 220));

        // Written from the hidden window at destruction: the same outer rectangle.
        w.storage.windowDestroying();
        const QRect frame = window.frameGeometry();
        QCOMPARE(frame.topLeft(), QPoint(200, 220));
        QCOMPARE(w.value("NormPos"), normPosOf(frame));
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QByteArray suffix = QByteArray("(") + QByteArray::number(screen->size().width()) +
                                  "x" + QByteArray::number(screen->size().height()) + ")";
        QCOMPARE(w.value("NormPos" + suffix), w.value("NormPos"));
        QCOMPARE(w.value("MinMaxPos" + suffix), "-1,-1,-1,-1");
        QCOMPARE(w.value("PixelsPerInch"),
                 QByteArray::number(qRound(screen->logicalDotsPerInch())));
        QCOMPARE(w.value("ShowCmd"), "1");
    }

    // A window shown and hidden again before the window manager has framed it (the start-up
    // shows the Tweak window that briefly) and then shown for good: what is stored is still
    // the frame on the screen. Flashes of a few milliseconds catch the manager at different
    // steps of its framing.
    void storedFrameAfterABriefShow()
    {
        for (int flashMs = 0; flashMs < 8; ++flashMs) {
            StoredWindow w("FormStorage brief show", {300, 200}, "[TfmTest]\nFormVersion=0\n");
            QWidget& window = w.window;
            window.move(355, 0);
            window.show();
            QTest::qWait(flashMs);
            window.hide();
            QTest::qWait(100);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
            QTest::qWait(300); // the manager's last word on the frame

            // The frame as the server has it.
            const QMargins margins = window.windowHandle()->frameMargins();
            QVERIFY(!margins.isNull());
            const QRect frame = window.geometry().marginsAdded(margins);
            w.storage.closeAccepted();
            QCOMPARE(w.value("NormPos"), normPosOf(frame));
        }
    }

    void storedMinimizedStateComesBack()
    {
        StoredWindow w("FormStorage state", {200, 100}, "[TfmTest]\nShowCmd=2\nNormPos=40,40\n");
        w.window.show();
        QTRY_VERIFY(w.window.isMinimized());
        w.storage.closeAccepted();
        QCOMPARE(w.value("ShowCmd"), "2");
    }
};

QTEST_MAIN(FormStorageX11Test)
#include "FormStorageX11Test.moc"
