#include "ui/VLu.h"

#include "Version.h"
#include "core/IndicatorGeometry.h"
#include "core/ZChain.h"
#include "platform/Foreground.h"
#include "platform/Joystick.h"
#include "platform/KeyInjector.h"
#include "platform/VirtualKeys.h"
#include "ui/AboutU.h"
#include "ui/CloseQuery.h"
#include "ui/RXkeysU.h"
#include "ui/RepaintPacer.h"
#include "ui/SignZu.h"
#include "ui/TrackImage.h"
#include "ui/TrayIcon.h"
#include "ui/TweakValues.h"
#include "ui/WindowToggle.h"
#include "ui/components/Controls.h"
#include "ui/components/Fonts.h"
#include "ui/components/FrameStrip.h"
#include "ui/components/Gauge.h"
#include "ui/components/GroupBox.h"
#include "ui/components/Label.h"
#include "ui/components/Panel.h"
#include "ui/components/Shape.h"
#include "ui/components/SpeedButton.h"
#include "ui/pictures/Pictures.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <algorithm>

namespace vistrel::ui {

namespace {

const QColor kAqua(0, 255, 255);
const QColor kBlue(0, 0, 255);

// Design range of the output gauge, in force until the Tweak window's Zmin and Zmax handlers
// first run (when the Tweak window is first shown, right at start).
constexpr int kDesignZmin = 30000;
constexpr int kDesignZmax = 35500;
constexpr int kInitialGlyphFrame = 7;

Panel* addLoweredPanel(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* panel = new Panel(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setGeometry(geometry);
    panel->setBevels(Panel::Bevel::Lowered, Panel::Bevel::Lowered);
    return panel;
}

QCheckBox* addCheckBox(QWidget* parent, const char* name, const QString& caption,
                       const QRect& geometry, const QString& hint)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    box->setFont(windowBoldFont());
    box->setToolTip(hint);
    return box;
}

// The gauges change with every poll. A widget that paints every pixel of its own is told so:
// its repaint then leaves the group box behind it alone, whose frame costs more to draw than
// the gauges themselves.
void markOpaque(QWidget& widget)
{
    widget.setAttribute(Qt::WA_OpaquePaintEvent);
}

// The colour the window shows behind a child, where that is one flat colour; invalid otherwise.
QColor flatColourBehind(QWidget& child)
{
    QWidget* window = child.window();
    const QRect area(child.mapTo(window, QPoint(0, 0)), child.size());
    const bool hidden = child.isHidden();
    child.hide();
    QImage behind(area.size(), QImage::Format_RGB32);
    window->render(&behind, QPoint(), QRegion(area));
    child.setHidden(hidden);
    const QRgb first = behind.pixel(0, 0);
    for (int y = 0; y < behind.height(); ++y) {
        for (int x = 0; x < behind.width(); ++x) {
            if (behind.pixel(x, y) != first) {
                return {};
            }
        }
    }
    return QColor(first);
}

// The readouts change with every poll. Filled with the colour their group box shows behind
// them, they paint every pixel of their own, and the group box is not redrawn with them.
void fillLikeBackground(QWidget& label)
{
    const QColor colour = flatColourBehind(label);
    if (!colour.isValid()) {
        return;
    }
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, colour);
    label.setPalette(palette);
    label.setAutoFillBackground(true);
}

void setNumberIfChanged(QLabel& label, int32_t& shown, int32_t value)
{
    if (shown != value) {
        shown = value;
        label.setText(QString::number(value));
    }
}

// The poll and the step tick keep their millisecond pace: a coarse timer may fire 5 % late.
QTimer* startPreciseTimer(QObject* parent, const char* name, int interval)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(QLatin1String(name));
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(interval);
    timer->start();
    return timer;
}

} // namespace

TfmMain::TfmMain(ZChainState& state, Services services, const QString& iniPath, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      FormStorage1(*this, "TfmMain",
                   settings::FormStorage::Option::Position | settings::FormStorage::Option::State),
      state_(state), services_(services)
{
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Indicators : Vistrel v" VISTREL_VERSION));
    setFont(windowFont());
    setFixedSize(345, 369);
    // The poller changes the indicators every millisecond; a screen shows only one frame of them.
    const RepaintPacer* pacer = new RepaintPacer(this);
    indicatorsGate_ = new FrameGate(
        *pacer, [this] { showIndicators(); }, this);
    createInBox();
    createXYBox();
    createOutBox();
    createCoordinates();
    createOrientation();
    createSwitch();
    createTray();
    createNoTrackerNote();
    createTimers();
    declareStoredValues();
    for (QLabel* readout : {lbX_, lbY_, lbZ_}) {
        fillLikeBackground(*readout);
        // Their size never follows the text; fixed, a new number posts no layout request
        // to the group box, up to three thousand times a second.
        readout->setFixedSize(readout->size());
    }
    FormCreate(iniPath);
}

TfmMain::~TfmMain()
{
    services_.joystick.setSpeakHandler({});
    FormStorage1.windowDestroying();
}

void TfmMain::setTurning(TweakValues* turning)
{
    turning_ = turning;
}

void TfmMain::setAuxWindows(TfmRX_F11F12* receiver, TfmAbout* about, TfmSignZ* signZ)
{
    receiver_ = receiver;
    about_ = about;
    signZ_ = signZ;
}

void TfmMain::createInBox()
{
    QGroupBox* group = addGroup(this, "GroupBox3", QStringLiteral("IN"), {2, 0, 28, 281});

    // Beside the gauge, wider than its panel, so the band shows on both sides of it.
    shArea_ = new Shape(Shape::Kind::Rectangle, group);
    shArea_->setObjectName(QStringLiteral("shArea"));
    shArea_->setGeometry(4, 18, 19, 256);
    shArea_->setBrush(kAqua);
    shArea_->setPen(QPen(palette().color(QPalette::Window), 1));
    shArea_->setToolTip(tr("Индикатор границ для выходного значения по оси Z."));

    Panel* panel = addLoweredPanel(group, "Panel1", {8, 16, 12, 260});
    gZin_ = new Gauge(panel);
    gZin_->setObjectName(QStringLiteral("gZin"));
    gZin_->setGeometry(2, 2, 8, 256);
    gZin_->setMinValue(0);
    gZin_->setMaxValue(65535);
    gZin_->setProgress(0);
    gZin_->setBackgroundColor(palette().color(QPalette::Window));
    gZin_->setBarColor(kBlue);
    gZin_->setToolTip(tr("Индикатор входного значения по оси Z."));
    markOpaque(*gZin_);
}

void TfmMain::createXYBox()
{
    QGroupBox* group = addGroup(this, "GroupBox1", QStringLiteral(" X and Y "), {32, 0, 270, 281});

    panel_ = addLoweredPanel(group, "Panel", {5, 16, 260, 260});
    panel_->setToolTip(tr("Индикатор X и Y:\r\nКликните, чтобы стереть трек."));
    connect(panel_, &Panel::clicked, this, &TfmMain::PanelClick);

    // Stacked bottom to top: the track image, the crosshair glyph, the radius circle.
    imFon_ = new TrackImage(panel_);
    imFon_->setObjectName(QStringLiteral("imFon"));
    imFon_->move(2, 2);
    connect(imFon_, &TrackImage::clicked, this, &TfmMain::imFonClick);

    aimTG_ = new FrameStrip(panel_);
    aimTG_->setObjectName(QStringLiteral("aimTG"));
    aimTG_->setGeometry(99, 99, core::kGlyphSize, core::kGlyphSize);
    aimTG_->setStrip(pictures::crosshairStrip(), pictures::kCrosshairFrames);
    aimTG_->setFrame(kInitialGlyphFrame);
    // Clicks on the glyph reach the image below, which erases the track.
    aimTG_->setAttribute(Qt::WA_TransparentForMouseEvents);

    shCirc_ = new Shape(Shape::Kind::Circle, panel_);
    shCirc_->setObjectName(QStringLiteral("shCirc"));
    shCirc_->setGeometry(67, 67, 128, 128);
    shCirc_->setBrush(Qt::NoBrush);
    shCirc_->setPen(QPen(Qt::red, 1));
    connect(shCirc_, &Shape::mouseDown, this, &TfmMain::shCircMouseDown);
}

void TfmMain::createOutBox()
{
    QGroupBox* group = addGroup(this, "GroupBox2", QStringLiteral("OUT"), {304, 0, 41, 281});

    Panel* panel = addLoweredPanel(group, "Panel2", {8, 16, 12, 257});
    gZ_ = new Gauge(panel);
    gZ_->setObjectName(QStringLiteral("gZ"));
    gZ_->setGeometry(2, 2, 8, 253);
    gZ_->setMinValue(kDesignZmin);
    gZ_->setMaxValue(kDesignZmax);
    gZ_->setProgress(kDesignZmin);
    gZ_->setBackgroundColor(Qt::black);
    gZ_->setBarColor(kAqua);
    gZ_->setToolTip(tr("Индикатор выходного значения по оси Z."));
    markOpaque(*gZ_);

    aimScale_ = new FrameStrip(group);
    aimScale_->setObjectName(QStringLiteral("aimScale"));
    aimScale_->setGeometry(24, 16, pictures::kStepScaleFrameWidth, pictures::kStepScaleHeight);
    aimScale_->setStrip(pictures::stepScaleStrip(), pictures::kStepScaleFrames);
    aimScale_->setFrame(1);
    aimScale_->setToolTip(tr("Индикатор границ ступеней управления по оси Z."));
    connect(aimScale_, &FrameStrip::clicked, this, &TfmMain::aimScaleClick);
}

void TfmMain::createCoordinates()
{
    QGroupBox* group =
        addGroup(this, "GroupBox4", QStringLiteral(" Coordinates "), {2, 288, 111, 81});
    group->setToolTip(tr("Текущие координаты X, Y, и Z."));
    const char* names[] = {"Label1", "Label2", "Label3"};
    const char* captions[] = {"X :", "Y :", "Z :"};
    QLabel** readouts[] = {&lbX_, &lbY_, &lbZ_};
    const char* readoutNames[] = {"lbX", "lbY", "lbZ"};
    for (int row = 0; row < 3; ++row) {
        const int top = 24 + 16 * row;
        addLabel(group, names[row], QLatin1String(captions[row]), {8, top, 23, 13}, false,
                 Qt::AlignRight);
        *readouts[row] =
            addLabel(group, readoutNames[row], QStringLiteral("00000"), {45, top, 36, 13}, true);
    }
}

void TfmMain::createOrientation()
{
    auto* group = new GroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox5"));
    group->setGeometry(120, 288, 105, 81);
    cbInvertX_ = addCheckBox(group, "cbInvertX", QStringLiteral("Invert X"), {8, 16, 89, 17},
                             tr("Инвертировать ось X\r\n(Действует только на индикатор)"));
    cbInvertY_ = addCheckBox(group, "cbInvertY", QStringLiteral("Invert Y"), {8, 32, 89, 17},
                             tr("Инвертировать ось Y\r\n(Действует только на индикатор)"));
    auto* bevel = new BevelLine(group);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setGeometry(3, 53, 98, 2);
    cbSwapAxes_ = addCheckBox(group, "cbSwapAxes", QStringLiteral("Swap Axes"), {8, 56, 89, 17},
                              tr("Поменять оси X и Y.\r\n(Действует на индикатор и ось Z)"));
}

void TfmMain::createSwitch()
{
    sbMOVE_ = new SpeedButton(this);
    sbMOVE_->setObjectName(QStringLiteral("sbMOVE"));
    sbMOVE_->setGeometry(232, 293, 108, 36);
    sbMOVE_->setCaption(QStringLiteral("Z moving"));
    sbMOVE_->setFont(windowFont());
    sbMOVE_->setLinkStyle();
    sbMOVE_->setGlyph(pictures::zMovingGlyph());
    sbMOVE_->setToggle(true);
    sbMOVE_->setToolTip(tr("Вкл/Выкл управления по оси Z."));
    connect(sbMOVE_, &SpeedButton::clicked, this, &TfmMain::sbMOVEClick);

    cbShowTrack_ = addCheckBox(this, "cbShowTrack", QStringLiteral("Show Track"),
                               {232, 344, 105, 17}, tr("Показывать трек на индикаторе."));
    // Every change of the state, also one made by restoring the stored value.
    connect(cbShowTrack_, &QCheckBox::toggled, this, &TfmMain::cbShowTrackClick);
    // The track and the crosshair follow these at the next poll.
    for (QCheckBox* box : {cbInvertX_, cbInvertY_, cbSwapAxes_, cbShowTrack_}) {
        connect(box, &QCheckBox::toggled, this, &TfmMain::wakePoller);
    }
}

void TfmMain::createTimers()
{
    clockStart_ = std::chrono::steady_clock::now();
    services_.joystick.setSpeakHandler([this] { wakePoller(); });
    tmAskVL_ = startPreciseTimer(this, "tmAskVL", core::kPollMs);
    connect(tmAskVL_, &QTimer::timeout, this, &TfmMain::tmAskVLTimer);
    tmZ_ = startPreciseTimer(this, "tmZ", core::kStepTickMs);
    connect(tmZ_, &QTimer::timeout, this, &TfmMain::tmZTimer);
}

void TfmMain::createTray()
{
    pmTray_ = createTrayMenu(this);
    connect(trayMenuItem(*pmTray_, TrayItem::Indicators), &QAction::triggered, this,
            &TfmMain::IndicatorsClick);
    connect(trayMenuItem(*pmTray_, TrayItem::Turning), &QAction::triggered, this,
            &TfmMain::TurningClick);
    connect(trayMenuItem(*pmTray_, TrayItem::RXkeysF11F12), &QAction::triggered, this,
            &TfmMain::RXkeysF11F12Click);
    connect(trayMenuItem(*pmTray_, TrayItem::About1), &QAction::triggered, this,
            &TfmMain::About1Click);
    connect(trayMenuItem(*pmTray_, TrayItem::Exit1), &QAction::triggered, this,
            &TfmMain::Exit1Click);

    tray_ = new TrayIcon(this);
    tray_->setContextMenu(pmTray_);
    tray_->setAnimated(true);
    connect(tray_, &TrayIcon::clicked, this, &TfmMain::RxTrayIconClick);
    tray_->show();
    // Only while there is no tray: see setTrayMissing().
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmTray_->popup(mapToGlobal(at)); });
}

// Over the XY indicator, where the pilot looks for the head: without a device nothing moves
// there, and the note says why. Clicks go through to the track below.
void TfmMain::createNoTrackerNote()
{
    lbNoTracker_ = new QLabel(QStringLiteral("no head tracker"), panel_);
    lbNoTracker_->setObjectName(QStringLiteral("lbNoTracker"));
    lbNoTracker_->setGeometry(50, 100, 160, 24);
    lbNoTracker_->setAlignment(Qt::AlignCenter);
    lbNoTracker_->setFont(windowBoldFont());
    lbNoTracker_->setFrameShape(QFrame::Box);
    lbNoTracker_->setAutoFillBackground(true);
    QPalette palette = lbNoTracker_->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::red);
    lbNoTracker_->setPalette(palette);
    lbNoTracker_->setAttribute(Qt::WA_TransparentForMouseEvents);
    lbNoTracker_->raise();
    showStateInTray();
}

void TfmMain::declareStoredValues()
{
    settings::FormStorage& storage = FormStorage1;
    storage.addBoolean(
        "RxTrayIcon_Animated", [this] { return tray_->Animated(); },
        [this](bool on) { tray_->setAnimated(on); });
    storage.addInteger(
        "aimTG_InactiveGlyph", [this] { return aimTG_->frame(); },
        [this](int frame) { aimTG_->setFrame(frame); });
    QCheckBox* boxes[] = {cbInvertX_, cbInvertY_, cbSwapAxes_, cbShowTrack_};
    for (QCheckBox* box : boxes) {
        storage.addBoolean(
            box->objectName().toStdString() + "_Checked", [box] { return box->isChecked(); },
            [box](bool on) { box->setChecked(on); });
    }
}

int TfmMain::SmoothLevel() const
{
    return state_.ring.level();
}

void TfmMain::setSmoothLevel(int level)
{
    // The polls left out so far averaged over the old level.
    if (pollerResting_) {
        catchUpQuietPolls(clockMs() - 1);
    }
    state_.ring.setLevel(level);
    wakePoller();
}

void TfmMain::setOutputMax(int bound)
{
    gZ_->setMaxValue(bound);
}

void TfmMain::setOutputMin(int bound)
{
    gZ_->setMinValue(bound);
}

void TfmMain::setBand(int top, int height)
{
    shArea_->setGeometry(shArea_->x(), top, shArea_->width(), height);
}

void TfmMain::setBandHeight(int height)
{
    shArea_->resize(shArea_->width(), height);
}

int TfmMain::indicatorWidth() const
{
    return imFon_->width();
}

void TfmMain::setRadiusCircle(const core::CircleBounds& circle)
{
    shCirc_->setGeometry(circle.left, circle.top, circle.size, circle.size);
}

void TfmMain::showStepScale(int frame)
{
    aimScale_->setFrame(frame);
    aimScale_->setVisible(true);
}

void TfmMain::hideStepScale()
{
    aimScale_->setVisible(false);
}

// As the hotkey presses it: the state flips first, then the handler runs as for a click.
void TfmMain::flipSwitch()
{
    sbMOVE_->setDown(!sbMOVE_->down());
    sbMOVE_->raiseClicked();
}

void TfmMain::showDeviceState(bool connected, int joyId)
{
    deviceConnected_ = connected;
    joyId_ = joyId;
    lbNoTracker_->setVisible(!connected);
    showStateInTray();
}

void TfmMain::showStateInTray()
{
    const QString device = deviceConnected_ ? QStringLiteral("head tracker ID %1").arg(joyId_)
                                            : QStringLiteral("no head tracker");
    const QString zControl =
        sbMOVE_->down() ? QStringLiteral("Z control on") : QStringLiteral("Z control off");
    tray_->setStateLine(device + QStringLiteral(", ") + zControl);
}

void TfmMain::FormCreate(const QString& iniPath)
{
    move(0, 0);
    FormStorage1.setIniFileName(iniPath);
    // The main window stands for the application: a stored minimized state minimizes it all.
    FormStorage1.setApplicationMinimize(applicationMinimized, minimizeApplication);
    state_.MainHidden = true;
    state_.ring = core::SmoothingRing{};
    state_.ZStep = 0;
    state_.FirstZTickDone = false;
    ClearTrack();
}

void TfmMain::FormActivate()
{
    if (turning_ == nullptr) {
        return;
    }
    turning_->seIDChange();
    turning_->applyToIndicators();
    // The output range may have changed.
    wakeStepTimer();
}

void TfmMain::FormCloseQuery(bool& canClose)
{
    // A hidden window could not be brought back without the tray.
    if (trayMissing_ && !state_.MainHidden) {
        canClose = false;
        showMinimized();
        return;
    }
    closeOrHide(*this, state_.MainHidden, canClose);
}

bool TfmMain::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        FormActivate();
    }
    if (event->type() == QEvent::Show) {
        wakePoller(); // the gauges and the crosshair catch up at the next poll
    }
    return QWidget::event(event);
}

void TfmMain::closeEvent(QCloseEvent* event)
{
    if (!answerCloseQuery(*this, *event)) {
        return;
    }
    FormStorage1.closeAccepted();
    emit mainClosed();
}

void TfmMain::tmAskVLTimer()
{
    if (turning_ == nullptr) {
        return;
    }
    const int64_t now = clockMs();
    catchUpQuietPolls(now - 1);
    // A failed read leaves the record as it was: the last positions stay in force.
    services_.joystick.readPosition(static_cast<unsigned>(turning_->joyId()), state_.position);
    state_.RawX = static_cast<int32_t>(state_.position.wXpos);
    state_.RawY = static_cast<int32_t>(state_.position.wYpos);
    inputZ_ = core::inputZ(state_.position.wZpos);
    zReadout_ = inputZ_;
    ComputeZ();
    UpdateIndicators();
    polledMs_ = std::max(now, polledMs_);
    restPollerIfQuiet();
}

int64_t TfmMain::clockMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 clockStart_)
        .count();
}

core::Sample TfmMain::heldSample() const
{
    return {state_.RawX, state_.RawY, state_.position.wZpos};
}

// Every millisecond is a poll, whether the timer ran or not: the polls it left out saw the
// record as the last poll left it, with that poll's tuning. A poller rests only once more of
// them leave ZOut alone, so they move just the ring's write position; a late timer may leave
// out a few that count.
void TfmMain::catchUpQuietPolls(int64_t throughMs)
{
    if (polledMs_ < 0 || throughMs <= polledMs_) {
        return;
    }
    const std::optional<int32_t> zOut =
        core::computeZRepeated(heldSample(), heldTuning_, state_.ring, throughMs - polledMs_);
    polledMs_ = throughMs;
    if (zOut && *zOut != state_.ZOut) {
        state_.ZOut = *zOut;
        zReadout_ = *zOut;
        wakeStepTimer();
    }
}

// The poller rests when nothing is left to settle and the device says when it speaks; reads
// go on only at the pace of the look for plugged devices. Ticks driven from outside the timer
// keep their pace.
void TfmMain::restPollerIfQuiet()
{
    if (!tmAskVL_->isActive()) {
        return;
    }
    setPollerResting(
        core::pollerMayRest(services_.joystick.quietAt(static_cast<unsigned>(turning_->joyId())),
                            heldSample(), heldTuning_, state_.ring, state_.ZOut));
}

void TfmMain::setPollerResting(bool resting)
{
    if (resting == pollerResting_) {
        return;
    }
    pollerResting_ = resting;
    tmAskVL_->setInterval(resting ? core::kRestingLookMs : core::kPollMs);
}

void TfmMain::wakePoller()
{
    setPollerResting(false);
}

void TfmMain::chainInputsChanged()
{
    wakePoller();
    wakeStepTimer();
}

// The gate brings here, at most once per frame, what the polls since the last frame changed.
void TfmMain::showIndicators()
{
    // Nobody reads the numbers of a hidden window; the first poll after showing catches up.
    if (isVisible()) {
        setNumberIfChanged(*lbX_, shownX_, state_.RawX);
        setNumberIfChanged(*lbY_, shownY_, state_.RawY);
        setNumberIfChanged(*lbZ_, shownZ_, zReadout_);
    }
    if (!state_.MainHidden) {
        gZin_->setProgress(inputZ_);
        placeCrosshair();
        gZ_->setProgress(state_.ZOut);
    }
}

void TfmMain::ComputeZ()
{
    heldTuning_ = turning_->conditioningTuning();
    const std::optional<int32_t> zOut = core::computeZ(heldSample(), heldTuning_, state_.ring);
    shCirc_->setPenColor(zOut ? QColor(Qt::red) : QColor(Qt::black));
    if (zOut) {
        if (*zOut != state_.ZOut) {
            wakeStepTimer();
        }
        state_.ZOut = *zOut;
        zReadout_ = *zOut;
    }
}

void TfmMain::MapAxesToIndicator()
{
    const core::AxisOrientation orientation{cbInvertX_->isChecked(), cbInvertY_->isChecked(),
                                            cbSwapAxes_->isChecked()};
    const core::Point point = core::mapAxesToIndicator(state_.RawX, state_.RawY, orientation);
    IndicatorX = point.x;
    IndicatorY = point.y;
}

void TfmMain::UpdateIndicators()
{
    MapAxesToIndicator();
    if (cbShowTrack_->isChecked()) {
        imFon_->lineTo({IndicatorX, IndicatorY});
    }
    if (!state_.MainHidden || isVisible()) {
        indicatorsGate_->request();
    }
}

void TfmMain::placeCrosshair()
{
    const core::Point topLeft = core::crosshairTopLeft({IndicatorX, IndicatorY});
    const QPoint position(topLeft.x, topLeft.y);
    if (aimTG_->pos() != position) {
        aimTG_->move(position);
    }
}

void TfmMain::ShowStepGlyph()
{
    if (!state_.MainHidden) {
        aimTG_->setFrame(core::stepGlyphFrame(state_.ZStep));
    }
}

void TfmMain::ClearTrack()
{
    imFon_->clear();
}

void TfmMain::MoveTrackPen()
{
    MapAxesToIndicator();
    imFon_->moveTo({IndicatorX, IndicatorY});
}

void TfmMain::PanelClick()
{
    ClearTrack();
}

void TfmMain::imFonClick()
{
    ClearTrack();
}

void TfmMain::shCircMouseDown()
{
    ClearTrack();
}

void TfmMain::aimScaleClick()
{
    ClearTrack();
}

void TfmMain::cbShowTrackClick()
{
    MoveTrackPen();
    if (cbShowTrack_->isChecked()) {
        ClearTrack();
    }
}

void TfmMain::tmZTimer()
{
    if (tmZ_->interval() != core::kStepTickMs) {
        tmZ_->setInterval(core::kStepTickMs); // woken off the grid's beat: back on it
    }
    if (!state_.FirstZTickDone) {
        state_.MainHidden = true;
        state_.FirstZTickDone = true;
    }
    if (!sbMOVE_->down() || turning_ == nullptr) {
        restStepTimer();
        return;
    }
    const core::StepInputs inputs{core::zModeFromIndex(turning_->zModeIndex()), gZ_->minValue(),
                                  gZ_->maxValue(), turning_->hysteresis()};
    const core::StepKey key = core::decideStep(inputs, state_.ZOut, state_.ZStep);
    if (core::stepMayRest(key)) {
        restStepTimer();
        return;
    }
    // While a modifier of the hotkey is still held, the game would get e.g. Ctrl+Alt+F11:
    // the tick waits for the key to be let go.
    if (services_.keys.modifiersHeld(state_.HotKeyMods)) {
        return;
    }
    PressKey(key == core::StepKey::F11 ? platform::VkF11 : platform::VkF12);
    // After a late tick the timer would catch up and send the next key a few milliseconds
    // after this one; counted from this key, it comes a whole interval later.
    if (tmZ_->isActive()) {
        tmZ_->start();
    }
    state_.ZStep = core::stepAfter(state_.ZStep, key);
    ShowStepGlyph();
}

// A tick that sends nothing is followed by ticks that send nothing until ZOut, a Tweak value
// or the switch changes; each of those wakes the timer. Ticks driven from outside the timer
// keep their pace.
void TfmMain::restStepTimer()
{
    if (!tmZ_->isActive()) {
        return;
    }
    tmZ_->stop();
    stepResting_ = true;
}

// Back on the 20 ms grid the timer kept since it was created.
void TfmMain::wakeStepTimer()
{
    if (!stepResting_) {
        return;
    }
    stepResting_ = false;
    const int64_t intoPeriod = clockMs() % core::kStepTickMs;
    tmZ_->start(static_cast<int>((core::kStepTickMs - intoPeriod) % core::kStepTickMs));
}

void TfmMain::PressKey(std::uint8_t virtualKey)
{
    services_.keys.pressKey(virtualKey);
}

void TfmMain::sbMOVEClick()
{
    const WId previous = services_.foreground.activeWindow();
    const bool on = sbMOVE_->down();
    wakeStepTimer();
    tray_->setAnimated(on);
    showStateInTray();
    if (signZ_ != nullptr) {
        const bool show = on && turning_ != nullptr && turning_->showZSign();
        signZ_->setVisible(show);
    }
    services_.foreground.activate(previous);
}

void TfmMain::RxTrayIconClick()
{
    IndicatorsClick();
}

void TfmMain::IndicatorsClick()
{
    toggleWindow(*this, state_.MainHidden);
}

// The tray menu is blocked before the Tweak window goes and works only once the windows are
// linked.
void TfmMain::TurningClick()
{
    turning_->toggleShown();
}

void TfmMain::RXkeysF11F12Click()
{
    if (receiver_ != nullptr) {
        toggleWindow(*receiver_, receiver_->WindowHidden);
    }
}

void TfmMain::About1Click()
{
    if (about_ != nullptr) {
        toggleWindow(*about_, about_->WindowHidden, [this] { about_->centreOnPrimaryScreen(); });
    }
}

void TfmMain::Exit1Click()
{
    emit exitStarted();
    show();
    if (windowState() & Qt::WindowMinimized) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    state_.MainHidden = true;
    close();
}

void TfmMain::setTrayMissing(bool missing)
{
    if (missing == trayMissing_) {
        return;
    }
    trayMissing_ = missing;
    setContextMenuPolicy(missing ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    // Window managers minimize only a window that offers it. A change of the flags hides the
    // window, so it is made while the window is hidden.
    if (missing) {
        const bool shown = isVisible();
        setWindowFlag(Qt::WindowMinimizeButtonHint, true);
        setVisible(shown);
        if (state_.MainHidden) {
            IndicatorsClick();
        }
    } else {
        // Hidden while minimized, it stays minimized for Qt: the next show from the tray
        // restores it. Restoring it here, hidden, would map it again, and the window manager
        // would take it back as an icon.
        if (!state_.MainHidden) {
            IndicatorsClick();
        }
        setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    }
}

} // namespace vistrel::ui
