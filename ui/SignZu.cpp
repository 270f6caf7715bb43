#include "ui/SignZu.h"

#include "platform/Foreground.h"
#include "ui/components/Fonts.h"

#include <QLabel>
#include <QMouseEvent>

namespace vistrel::ui {

namespace {

// Out of the window manager's hands: a managed window, even one asking to stay above, goes
// under a focused full-screen window (the window managers' common stacking rules), while
// this one is kept on top by the program (keepAbove) and is neither framed nor given a
// taskbar button. With the two focus settings it is never handed the keyboard, not even when
// clicked; it is dragged by its own mouse handling.
constexpr Qt::WindowFlags signFlags = Qt::SplashScreen | Qt::FramelessWindowHint |
                                      Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                                      Qt::X11BypassWindowManagerHint;

const QColor kLime(0, 255, 0);
const QColor kGrey(128, 128, 128);

} // namespace

TfmSignZ::TfmSignZ(const QString& iniPath, platform::Foreground* foreground, QWidget* parent)
    : QWidget(parent, signFlags),
      FormStorage1(*this, "TfmSignZ", settings::FormStorage::Option::Position),
      foreground_(foreground)
{
    setObjectName(QStringLiteral("fmSignZ"));
    setWindowTitle(QStringLiteral("fmSignZ"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Qt shows hints only in the active window, which the sign never is.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette lime = palette();
    lime.setColor(QPalette::Window, kLime);
    setPalette(lime);
    createLabel();
    FormCreate(iniPath);
}

TfmSignZ::~TfmSignZ()
{
    FormStorage1.windowDestroying();
}

void TfmSignZ::FormCreate(const QString& iniPath)
{
    move(0, 0);
    FormStorage1.setIniFileName(iniPath);
    // A stored size never changes the sign: only its position is kept.
    setFixedSize(side, side);
}

void TfmSignZ::setPaused(bool paused)
{
    if (paused == paused_) {
        return;
    }
    paused_ = paused;
    QPalette colour = palette();
    colour.setColor(QPalette::Window, paused ? kGrey : kLime);
    setPalette(colour);
}

void TfmSignZ::createLabel()
{
    auto* label = new QLabel(QStringLiteral("Z"), this);
    label->setObjectName(QStringLiteral("lbZ"));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setGeometry(0, 0, side, side);
    label->setFont(namedFont(QStringLiteral("Arial"), 16, true));
    QPalette black = label->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(black);
    label->setToolTip(tr("Управление по оси Z включено"));
}

void TfmSignZ::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // On top of whatever the active program has raised meanwhile, and kept there.
    if (foreground_ != nullptr) {
        foreground_->keepAbove(winId());
    } else {
        raise();
    }
}

void TfmSignZ::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (foreground_ != nullptr) {
        foreground_->keepAbove(0);
    }
}

void TfmSignZ::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Moved by the program itself, not by the window manager, which would activate it.
    dragging_ = true;
    grab_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TfmSignZ::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_) {
        move(event->globalPosition().toPoint() - grab_);
    }
}

void TfmSignZ::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragging_ = false;
    }
}

} // namespace vistrel::ui
