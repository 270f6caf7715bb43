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
      state_(state), services_(services), keysToGame_(services.foreground)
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
    decideWatch();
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
    // The engine's range, until the Tweak window's Zmin and Zmax handlers first run (when the
    // Tweak window is first shown, right at start) the gauge's design range.
    const core::StepInputs range = core::ZEngine::stepInputsOf(state_.engine.tuning());
    gZ_->setMinValue(range.zMin);
    gZ_->setMaxValue(range.zMax);
    gZ_->setProgress(range.zMin);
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
    services_.joystick.setSpeakHandler([this] { deviceSpoke(); });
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
    connect(trayMenuItem(*pmTray_, TrayItem::KeysOnlyToGame), &QAction::triggered, this,
            [this](bool on) {
                setKeysOnlyToGame(on);
                emit keysOnlyToGameChosen(on);
            });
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
    return state_.engine.ring().level();
}

void TfmMain::setSmoothLevel(int level)
{
    core::TweakSettings tuning = state_.engine.tuning();
    tuning.seSmooth = level;
    giveTuning(tuning);
    // The same level too: the poller looks at once.
    wakePoller();
}

void TfmMain::setOutputMax(int bound)
{
    core::TweakSettings tuning = state_.engine.tuning();
    tuning.sbZmax = bound;
    giveTuning(tuning);
    gZ_->setMaxValue(core::ZEngine::stepInputsOf(state_.engine.tuning()).zMax);
}

void TfmMain::setOutputMin(int bound)
{
    core::TweakSettings tuning = state_.engine.tuning();
    tuning.sbZmin = bound;
    giveTuning(tuning);
    gZ_->setMinValue(core::ZEngine::stepInputsOf(state_.engine.tuning()).zMin);
}

// The output range and the smoothing level are the ones their handlers set last: until they
// first run, the values the window started with.
void TfmMain::setTuning(const core::TweakSettings& values)
{
    const core::TweakSettings& inForce = state_.engine.tuning();
    core::TweakSettings tuning = values;
    tuning.sbZmax = inForce.sbZmax;
    tuning.sbZmin = inForce.sbZmin;
    tuning.seSmooth = inForce.seSmooth;
    giveTuning(tuning);
    decideWatch();
    // Unchanged values too: a poller or controller at rest looks at once.
    wakePoller();
    wakeStepTimer();
}

void TfmMain::giveTuning(const core::TweakSettings& tuning)
{
    const int64_t now = clockMs();
    const core::Woken woken = state_.engine.setTuning(now, tuning);
    if (woken.poller) {
        pacePoller();
    }
    resumeStepTimer(woken.stepTick, now);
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

bool TfmMain::zControlOn() const
{
    return sbMOVE_->down();
}

void TfmMain::showDeviceState(bool connected, int joyId)
{
    deviceConnected_ = connected;
    joyId_ = joyId;
    lbNoTracker_->setVisible(!connected);
    showStateInTray();
    // A plug, an unplug or another ID: the device there may be watched or not, and a
    // watched one is read at once.
    const bool wasWatched = watched_;
    decideWatch();
    if (wasWatched && watched_) {
        deviceSpoke();
    }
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
    // Its time 0 is the clock's start, where the step ticks' grid begins.
    state_.engine = core::ZEngine(chainStartTuning());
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
    readDevice();
}

void TfmMain::readDevice()
{
    // A failed read leaves the record as it was: the last positions stay in force.
    services_.joystick.readPosition(static_cast<unsigned>(turning_->joyId()), state_.position);
    state_.RawX = static_cast<int32_t>(state_.position.wXpos);
    state_.RawY = static_cast<int32_t>(state_.position.wYpos);
    inputZ_ = core::inputZ(state_.position.wZpos);
    ComputeZ();
    UpdateIndicators();
}

int64_t TfmMain::clockMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 clockStart_)
        .count();
}

// The poller's pace follows the engine: at rest it only looks for the device now and then.
// Polls driven from outside the timer leave it alone.
void TfmMain::pacePoller()
{
    const int interval = state_.engine.pollIntervalMs();
    if (tmAskVL_->interval() != interval) {
        tmAskVL_->setInterval(interval);
    }
}

void TfmMain::wakePoller()
{
    if (watched_) {
        // No poll is coming: look now.
        deviceSpoke();
        return;
    }
    state_.engine.wakePoller();
    pacePoller();
}

void TfmMain::deviceSpoke()
{
    if (!watched_) {
        wakePoller();
        return;
    }
    if (turning_ == nullptr) {
        return;
    }
    // The ticks before this millisecond read the polls before the report.
    runDueTicks(clockMs() - 1);
    readDevice();
    const int64_t now = clockMs();
    runDueTicks(now);
    armStepTimer(now);
}

void TfmMain::decideWatch()
{
    const bool watched = turning_ != nullptr &&
                         services_.joystick.watchedAt(static_cast<unsigned>(turning_->joyId()));
    if (watched == watched_) {
        return;
    }
    watched_ = watched;
    const int64_t now = clockMs();
    if (watched_) {
        tmAskVL_->stop();
        deviceSpoke();
        return;
    }
    tmZ_->setSingleShot(false);
    state_.engine.wakePoller();
    tmAskVL_->start(state_.engine.pollIntervalMs());
    if (state_.engine.stepResting()) {
        tmZ_->stop();
    } else {
        tmZ_->start(static_cast<int>(std::max<int64_t>(state_.engine.nextStepTickMs() - now, 0)));
    }
}

void TfmMain::runDueTicks(int64_t throughMs)
{
    for (std::optional<int64_t> due = state_.engine.nextDueMs(); due && *due <= throughMs;
         due = state_.engine.nextDueMs()) {
        state_.engine.catchUp(*due);
        stepTick(*due, true);
    }
}

void TfmMain::armStepTimer(int64_t nowMs)
{
    // The first tick's duty comes first.
    if (!state_.FirstZTickDone) {
        return;
    }
    const std::optional<int64_t> due = state_.engine.nextDueMs();
    if (!due) {
        tmZ_->stop();
        // No key waits any more, for the game or anything else.
        if (signZ_ != nullptr) {
            signZ_->setPaused(false);
        }
        return;
    }
    tmZ_->setSingleShot(true);
    tmZ_->start(static_cast<int>(std::clamp<int64_t>(*due - nowMs, 0, INT_MAX)));
}

// The gate brings here, at most once per frame, what the polls since the last frame changed.
void TfmMain::showIndicators()
{
    // After a watched device's last report the ring goes on converging with no poll to show
    // it: while the gauges are shown, each frame brings the engine up to now until it settles.
    if (watched_ && !state_.MainHidden && state_.engine.converging()) {
        state_.engine.catchUp(clockMs() - 1);
        if (state_.engine.converging()) {
            indicatorsGate_->request();
        }
    }
    // The step ticks catch the engine up too.
    if (watched_ && zReadoutIsZOut_) {
        zReadout_ = state_.engine.zOut();
    }
    // Nobody reads the numbers of a hidden window; the first poll after showing catches up.
    if (isVisible()) {
        setNumberIfChanged(*lbX_, shownX_, state_.RawX);
        setNumberIfChanged(*lbY_, shownY_, state_.RawY);
        setNumberIfChanged(*lbZ_, shownZ_, zReadout_);
    }
    if (!state_.MainHidden) {
        gZin_->setProgress(inputZ_);
        placeCrosshair();
        gZ_->setProgress(state_.engine.zOut());
    }
}

void TfmMain::ComputeZ()
{
    const int64_t now = clockMs();
    const core::Sample read{state_.RawX, state_.RawY, state_.position.wZpos};
    const bool deviceQuiet = services_.joystick.quietAt(static_cast<unsigned>(turning_->joyId()));
    const core::PollResult polled =
        watched_ ? state_.engine.report(now, read)
                 : state_.engine.poll(now, read, deviceQuiet, tmAskVL_->isActive());
    shCirc_->setPenColor(polled.inside ? QColor(Qt::red) : QColor(Qt::black));
    zReadoutIsZOut_ = polled.inside;
    zReadout_ = polled.inside ? polled.zOut : inputZ_;
    pacePoller();
    resumeStepTimer(polled.stepWoken, now);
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
        aimTG_->setFrame(core::stepGlyphFrame(state_.engine.zStep()));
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
    if (!state_.FirstZTickDone) {
        state_.MainHidden = true;
        state_.FirstZTickDone = true;
    }
    const int64_t now = clockMs();
    // Without the Tweak window there is nothing to step by.
    const bool on = sbMOVE_->down() && turning_ != nullptr;
    if (state_.engine.switchOn() != on) {
        state_.engine.setSwitch(now, on);
    }
    if (watched_) {
        runDueTicks(now);
        armStepTimer(now);
        // The ticks moved ZOut on to their millisecond.
        if (!state_.MainHidden || isVisible()) {
            indicatorsGate_->request();
        }
        return;
    }
    const core::TickResult ticked = stepTick(now, tmZ_->isActive());
    // Ticks driven from outside the timer leave its pace alone.
    if (ticked.resting) {
        tmZ_->stop();
    } else if (ticked.restarted) {
        tmZ_->start(core::kStepTickMs);
    }
}

core::TickResult TfmMain::stepTick(int64_t nowMs, bool paced)
{
    // Asked only when a key is due: the keyboard and the focus answer over the wire to the X
    // server. A key kept from another program waits like one kept from the modifiers.
    const bool due = state_.engine.dueKey() != core::StepKey::None;
    const bool away = due && keysToGame_.keyHeldBack();
    const bool held = due && (away || services_.keys.modifiersHeld(state_.HotKeyMods));
    const core::TickResult ticked = state_.engine.tick(nowMs, held, paced);
    if (ticked.key != core::StepKey::None) {
        PressKey(ticked.key == core::StepKey::F11 ? platform::VkF11 : platform::VkF12);
        ShowStepGlyph();
    }
    if (signZ_ != nullptr) {
        signZ_->setPaused(away);
    }
    return ticked;
}

void TfmMain::wakeStepTimer()
{
    const int64_t now = clockMs();
    resumeStepTimer(state_.engine.wakeStepTick(now), now);
}

// Woken, the step timer comes back on the 20 ms grid it kept since it was created.
void TfmMain::resumeStepTimer(bool woken, int64_t nowMs)
{
    if (watched_) {
        armStepTimer(nowMs);
        return;
    }
    if (woken) {
        tmZ_->start(static_cast<int>(std::max<int64_t>(state_.engine.nextStepTickMs() - nowMs, 0)));
    }
}

void TfmMain::PressKey(std::uint8_t virtualKey)
{
    services_.keys.pressKey(virtualKey);
}

void TfmMain::sbMOVEClick()
{
    const WId previous = services_.foreground.activeWindow();
    const bool on = sbMOVE_->down();
    keysToGame_.switched(on && turning_ != nullptr, previous);
    const int64_t now = clockMs();
    resumeStepTimer(state_.engine.setSwitch(now, on && turning_ != nullptr).stepTick, now);
    tray_->setAnimated(on);
    showStateInTray();
    if (signZ_ != nullptr) {
        const bool show = on && turning_ != nullptr && turning_->showZSign();
        signZ_->setPaused(false);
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

void TfmMain::setKeysOnlyToGame(bool on)
{
    keysToGame_.setEnabled(on);
    trayMenuItem(*pmTray_, TrayItem::KeysOnlyToGame)->setChecked(on);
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
