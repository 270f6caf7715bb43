/*
 * Tests that a group of three radio buttons keeps one index in step with the buttons' checked
 * states, and that its clicked signal follows changes of that index. The index is changed once
 * from the program and once by simulated mouse clicks, starting from the same prepared group. Each
 * table states the resulting index and the number of signals. A last test checks that the buttons
 * stand side by side without touching.
 */
#include "ui/components/RadioGroup.h"

#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using vistrel::ui::RadioGroup;

namespace {

// The items are set before the index because an index is limited to the items present. Callers
// attach their signal spy afterwards, so this first selection is not counted.
void makeModeGroup(RadioGroup& group)
{
    group.resize(185, 49);
    group.setColumns(3);
    group.setItems({"3", "13", "Off"});
    group.setItemIndex(1);
}

} // namespace

class RadioGroupTest : public QObject
{
    Q_OBJECT

private slots:
    void setItemIndex_data();
    void setItemIndex();
    void clicksOnItems_data();
    void clicksOnItems();
    void itemsStandInColumns();
};

void RadioGroupTest::setItemIndex_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("raised");

    // Three items, item 1 selected before.
    QTest::newRow("another item") << 0 << 0 << 1;
    // The signal marks a change of index, not a call: selecting item 1 again raises nothing, while
    // clearing the selection with -1 raises it once.
    QTest::newRow("the same item") << 1 << 1 << 0;
    QTest::newRow("none") << -1 << -1 << 1;
    // Out-of-range values are pulled to the nearer end, -7 to -1 and 7 to 2, instead of being
    // ignored.
    QTest::newRow("below -1 is none") << -7 << -1 << 1;
    QTest::newRow("past the last is the last") << 7 << 2 << 1;
}

void RadioGroupTest::setItemIndex()
{
    QFETCH(int, set);
    QFETCH(int, index);
    QFETCH(int, raised);

    RadioGroup group;
    makeModeGroup(group);
    QSignalSpy clicked(&group, &RadioGroup::clicked);
    group.setItemIndex(set);
    QCOMPARE(group.itemIndex(), index);
    QCOMPARE(clicked.count(), raised);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(group.button(i)->isChecked(), i == index);
    }
}

void RadioGroupTest::clicksOnItems_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("raised");

    QTest::newRow("another item") << 2 << 2 << 1;
    QTest::newRow("the selected item stays selected") << 1 << 1 << 0;
}

void RadioGroupTest::clicksOnItems()
{
    QFETCH(int, item);
    QFETCH(int, index);
    QFETCH(int, raised);

    RadioGroup group;
    makeModeGroup(group);
    group.show();
    QSignalSpy clicked(&group, &RadioGroup::clicked);
    QRadioButton* radio = group.button(item);
    // A radio button reacts only on its indicator and caption, so the click goes near the left
    // edge at mid-height. The centre of a wide button with a short caption could miss both.
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    QCOMPARE(group.itemIndex(), index);
    QCOMPARE(clicked.count(), raised);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(group.button(i)->isChecked(), i == index);
    }
}

void RadioGroupTest::itemsStandInColumns()
{
    RadioGroup group;
    makeModeGroup(group);
    // Three items in three columns make one row, so the first and last share a y. The following
    // checks run from left to right and end inside the group's width of 185.
    QCOMPARE(group.button(0)->y(), group.button(2)->y());
    QVERIFY(group.button(0)->geometry().right() < group.button(1)->x());
    QVERIFY(group.button(1)->geometry().right() < group.button(2)->x());
    QVERIFY(group.button(2)->geometry().right() < group.width());
}

QTEST_MAIN(RadioGroupTest)
#include "RadioGroupTest.moc"
