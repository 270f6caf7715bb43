/*
 * Builds a small fixed-size window whose slider counts F11 and F12 presses. The constructor
 * creates the controls first and then hands the ini path to FormStorage1, so the slider, which is
 * the stored active control, already exists by then. A key press goes from keyPressEvent through
 * FormKeyDown to the slider; the count is kept there alone, and position() reads it back. Closing
 * goes through FormCloseQuery, which decides by WindowHidden whether the window closes or only
 * hides.
 */
#include "ui/RXkeysU.h"

#include "ui/CloseQuery.h"
#include "ui/StepSlider.h"
#include "ui/components/Controls.h"
#include "ui/components/Fonts.h"
#include "ui/pictures/Pictures.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>

namespace vistrel::ui {

namespace {

// Thirteen positions; the slider starts at 0, the middle one.
constexpr int lowest = -6;
constexpr int highest = 6;

QLabel* addLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}

} // namespace

TfmRX_F11F12::TfmRX_F11F12(int left, const QString& iniPath, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      FormStorage1(*this, "TfmRX_F11F12",
                   settings::FormStorage::Option::Position | settings::FormStorage::Option::State |
                       settings::FormStorage::Option::ActiveControl)
{
    setObjectName(QStringLiteral("fmRX_F11F12"));
    setWindowTitle(QStringLiteral("F11 F12 receiver"));
    setFont(windowFont());
    setFixedSize(147, 369);
    createGroup();
    FormCreate(left, iniPath);
}

TfmRX_F11F12::~TfmRX_F11F12()
{
    // Called from the body because the window, its child controls and FormStorage1 are still alive
    // here; the members and then the QWidget base go afterwards.
    FormStorage1.windowDestroying();
}

void TfmRX_F11F12::FormCreate(int left, const QString& iniPath)
{
    // The default place is set before storage gets its file, so it cannot overwrite a position
    // taken from there.
    move(left, 0);
    FormStorage1.setIniFileName(iniPath);
    WindowHidden = true;
}

void TfmRX_F11F12::createGroup()
{
    QGroupBox* group =
        addGroup(this, "GroupBox4", QStringLiteral(" Position Z: "), {3, 2, 142, 367});
    group->setToolTip(tr("Индикатор нажатий кнопок F11 и F12."));
    createSlider(group);
    createScale(group);
    createEnds(group);
}

void TfmRX_F11F12::createSlider(QGroupBox* group)
{
    tbZ_ = new StepSlider(lowest, highest, group);
    tbZ_->setObjectName(QStringLiteral("tbZ"));
    tbZ_->setGeometry(56, 16, 40, 345);
    tbZ_->setEdgeSize(9);
    tbZ_->setPictures(pictures::sliderThumb(), pictures::sliderRuler());
    // It only shows the steps and nothing the user does moves it; it still holds the
    // window's focus, so keys reach the window through it and it is the stored active control.
    tbZ_->setFocusPolicy(Qt::StrongFocus);
    // The window is not shown yet, so this only marks the child that receives the focus once the
    // window becomes active.
    tbZ_->setFocus();
}

// View angles in degrees, narrowest at the F11 end.
void TfmRX_F11F12::createScale(QGroupBox* group)
{
    struct Mark
    {
        const char* name;
        const char* text;
        int top;
    };
    // Seven marks span twelve steps, so one step is 5 degrees: 30 belongs to +6, 60 to 0 and 90 to
    // -6. The tops are fixed pixels, 52 or 53 apart, and have to be moved by hand if the slider's
    // geometry, edge or thumb height changes.
    static constexpr Mark marks[] = {
        {"Label1", "30", 24},  {"Label3", "40", 77},   {"Label5", "50", 130}, {"Label7", "60", 183},
        {"Label9", "70", 235}, {"Label10", "80", 288}, {"Label12", "90", 340}};
    for (const Mark& mark : marks) {
        addLabel(group, mark.name, QLatin1String(mark.text), QRect(104, mark.top, 15, 13));
    }
    addLabel(group, "Label6", QStringLiteral("Normal -"), QRect(8, 208, 48, 13));
}

void TfmRX_F11F12::createEnds(QGroupBox* group)
{
    auto* up = addLabel(group, "AnimatedImage1", QString(), QRect(24, 24, 20, 13));
    up->setPixmap(QPixmap::fromImage(pictures::receiverUpTriangle()));
    addLabel(group, "Label2", QStringLiteral("F11"), QRect(24, 40, 22, 13));
    addLabel(group, "Label4", QStringLiteral("F12"), QRect(24, 320, 22, 13));
    auto* down = addLabel(group, "AnimatedImage2", QString(), QRect(24, 336, 20, 13));
    down->setPixmap(QPixmap::fromImage(pictures::receiverDownTriangle()));
}

// The slider limits the value, so presses past an end are not remembered: at 6 another F11 changes
// nothing, and the next F12 gives 5.
void TfmRX_F11F12::FormKeyDown(int key)
{
    if (key == Qt::Key_F11) {
        tbZ_->setValue(tbZ_->value() + 1);
    } else if (key == Qt::Key_F12) {
        tbZ_->setValue(tbZ_->value() - 1);
    }
}

void TfmRX_F11F12::keyPressEvent(QKeyEvent* event)
{
    FormKeyDown(event->key());
    // Not consumed: the key goes on as if nobody had looked at it.
    QWidget::keyPressEvent(event);
}

void TfmRX_F11F12::FormCloseQuery(bool& canClose)
{
    closeOrHide(*this, WindowHidden, canClose);
}

void TfmRX_F11F12::closeEvent(QCloseEvent* event)
{
    if (answerCloseQuery(*this, *event)) {
        // Storage hears of a real close only; a request that merely hid the window does not get
        // here.
        FormStorage1.closeAccepted();
    }
}

int TfmRX_F11F12::position() const
{
    return tbZ_->value();
}

} // namespace vistrel::ui
