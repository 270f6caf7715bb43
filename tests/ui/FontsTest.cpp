/*
 * Checks that the window fonts are 11 pixels high, differing in weight, and that an unknown family
 * resolves to an installed one.
 */
#include "ui/components/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

using namespace vistrel::ui;

class FontsTest : public QObject
{
    Q_OBJECT

private slots:
    void windowFontIsElevenPixels();
    void missingFamilyIsReplacedByAnInstalledSans();
};

void FontsTest::windowFontIsElevenPixels()
{
    QCOMPARE(windowFont().pixelSize(), 11);
    QVERIFY(!windowFont().bold());
    QCOMPARE(windowBoldFont().pixelSize(), 11);
    QVERIFY(windowBoldFont().bold());
}

void FontsTest::missingFamilyIsReplacedByAnInstalledSans()
{
    const QFont font = namedFont("No Such Family Here", 16, true);
    QVERIFY(QFontDatabase::families().contains(font.family()));
    // QFontInfo reports the font really used, so equality shows that Qt made no further
    // substitution.
    QCOMPARE(QFontInfo(font).family(), font.family());
    QCOMPARE(font.pixelSize(), 16);
    // Checked only where that family is installed, so other machines still pass.
    if (QFontDatabase::families().contains("Liberation Sans")) {
        QCOMPARE(font.family(), QString("Liberation Sans"));
    }
}

QTEST_MAIN(FontsTest)
#include "FontsTest.moc"
