/*
 * Drives the about window with simulated mouse input and checks what it opens, when it hides,
 * where it is placed and that its labels fit. The window gets a Links object in its constructor,
 * so a recorder takes the place of the desktop and the tests read the opened addresses back as one
 * string. Each test builds its own recorder ahead of the window, because the window refers to it
 * and must be destroyed first.
 */
#include "ui/AboutU.h"

#include "LabelFit.h"
#include "platform/Links.h"
#include "ui/AboutText.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

using vistrel::ui::TfmAbout;
namespace about = vistrel::ui::about;

namespace {

// Ends each opened address with ';', so a single comparison catches a wrong address as well as a
// second opening: "a" opened twice reads "a;a;".
class RecordingLinks : public vistrel::platform::Links
{
public:
    void open(const QString& url) override { log += url + QLatin1Char(';'); }
    QString log;
};

} // namespace

class AboutUTest : public QObject
{
    Q_OBJECT

private slots:
    void linksOpenWhatTheirHintsShow_data();
    void linksOpenWhatTheirHintsShow();
    void okOnlyHides();
    void centresOnThePrimaryScreen();
    void everyLabelShowsItsWholeText();
};

void AboutUTest::linksOpenWhatTheirHintsShow_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("opened");

    const QString first = QString::fromUtf8(about::firstAuthorMail);
    const QString second = QString::fromUtf8(about::secondAuthorMail);
    const QString site = QString::fromUtf8(about::siteAddress);
    // Mail labels show the bare address in the hint but open it with "mailto:" in front; the site
    // opens exactly as shown.
    QTest::newRow("first author") << "Label3" << first << "mailto:" + first;
    QTest::newRow("second author") << "Label4" << second << "mailto:" + second;
    QTest::newRow("web site") << "lbURL" << site << site;
}

void AboutUTest::linksOpenWhatTheirHintsShow()
{
    QFETCH(QString, label);
    QFETCH(QString, hint);
    QFETCH(QString, opened);

    RecordingLinks links;
    TfmAbout window(links);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Set by hand so the check after the click can tell that the click left the flag alone.
    window.WindowHidden = false;
    auto* link = window.findChild<QLabel*>(label);
    QVERIFY(link);
    QCOMPARE(link->toolTip(), hint);
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);

    // Through the window, as the platform delivers the mouse.
    QWindow* handle = window.windowHandle();
    // The click goes to the QWindow, so the label's centre has to be converted to window
    // coordinates.
    const QPoint onLink = link->mapTo(&window, link->rect().center());
    QTest::mouseClick(handle, Qt::LeftButton, {}, onLink);
    QCOMPARE(links.log, opened + ';');
    // Whatever the desktop made of it, the window stays as it was.
    QVERIFY(window.isVisible());
    QVERIFY(!window.WindowHidden);

    // A press that is released off the link is no click.
    QTest::mousePress(handle, Qt::LeftButton, {}, onLink);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(4, 4));
    // The log still holds just the entry of the first click.
    QCOMPARE(links.log, opened + ';');
}

void AboutUTest::okOnlyHides()
{
    RecordingLinks links;
    TfmAbout window(links);
    window.show();
    window.WindowHidden = false; // as the tray toggle leaves it after showing
    auto* ok = window.findChild<QPushButton*>(QStringLiteral("Button1"));
    QVERIFY(ok);

    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(window.isHidden());
    // The flag was false before the click, so true can come only from the OK button.
    QVERIFY(window.WindowHidden);
    QVERIFY(window.close());
    QVERIFY(links.log.isEmpty());
}

void AboutUTest::centresOnThePrimaryScreen()
{
    RecordingLinks links;
    TfmAbout window(links);
    window.show();
    window.centreOnPrimaryScreen();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The outer size includes the decorations of the frame, so it is the whole frame that gets
    // centred.
    const QSize outer = window.frameGeometry().size();
    // Each half truncated on its own: 369 / 2 is 184, not 184.5.
    QCOMPARE(window.frameGeometry().topLeft(), QPoint(screen.width() / 2 - outer.width() / 2,
                                                      screen.height() / 2 - outer.height() / 2));
}

void AboutUTest::everyLabelShowsItsWholeText()
{
    RecordingLinks links;
    TfmAbout window(links);
    verifyLabelsFit(window);
}

QTEST_MAIN(AboutUTest)
#include "AboutUTest.moc"
