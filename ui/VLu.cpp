#include "ui/VLu.h"

#include "Version.h"
#include "core/IndicatorGeometry.h"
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
constexpr int kPollInterval = core::kPollMs;
constexpr int kStepInterval = core::kStepTickMs;
constexpr int kRestingPollInterval = core::kRestingLookMs;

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

// The gauges repaint on every set; a poll that changes nothing visible sets nothing.
void setProgressIfChanged(Gauge& gauge, int value)
{
    const int limited = std::max(gauge.minValue(), std::min(value, gauge.maxValue()));
    if (limited != gauge.progress()) {
        gauge.setProgress(value);
    }
}

void setNumberIfChanged(QLabel& label, int32_t& shown, int32_t value)
{
    if (shown != value) {
        shown = value;
        label.setText(QString::number(value));
    }
}

} // namespace

TfmMain::TfmMain(ZChainState& state, Services services, const QString& iniPath, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      FormStorage1(*this, "TfmMain",
                   settings::FormStorage::Option::Position | settings::FormStorage::Option::State),
      m_state(state), m_services(services)
{
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Indicators : Vistrel v" VISTREL_VERSION));
    setFont(windowFont());
    setFixedSize(345, 369);
    // The poller changes the indicators every millisecond; a screen shows only one frame of them.
    const RepaintPacer* pacer = new RepaintPacer(this);
    m_indicatorsGate = new FrameGate(
        *pacer, [this] { showIndicators(); }, this);
    createInBox();
    createXYBox();
    createOutBox();
    createCoordinates();
    createOrientation();
    createSwitch();
    createTray();
    createTimers();
    declareStoredValues();
    for (QLabel* readout : {m_lbX, m_lbY, m_lbZ}) {
        fillLikeBackground(*readout);
        // Their size never follows the text; fixed, a new number posts no layout request
        // to the group box, up to three thousand times a second.
        readout->setFixedSize(readout->size());
    }
    FormCreate(iniPath);
}

TfmMain::~TfmMain()
{
    m_services.joystick.setSpeakHandler({});
    FormStorage1.windowDestroying();
}

void TfmMain::setTurning(TweakValues* turning)
{
    m_turning = turning;
}

void TfmMain::setAuxWindows(TfmRX_F11F12* receiver, TfmAbout* about, TfmSignZ* signZ)
{
    m_receiver = receiver;
    m_about = about;
    m_signZ = signZ;
}

void TfmMain::createInBox()
{
    QGroupBox* group = addGroup(this, "GroupBox3", QStringLiteral("IN"), {2, 0, 28, 281});

    // Beside the gauge, wider than its panel, so the band shows on both sides of it.
    m_shArea = new Shape(Shape::Kind::Rectangle, group);
    m_shArea->setObjectName(QStringLiteral("shArea"));
    m_shArea->setGeometry(4, 18, 19, 256);
    m_shArea->setBrush(kAqua);
    m_shArea->setPen(QPen(palette().color(QPalette::Window), 1));
    m_shArea->setToolTip(QStringLiteral("Индикатор границ для выходного значения по оси Z."));

    Panel* panel = addLoweredPanel(group, "Panel1", {8, 16, 12, 260});
    m_gZin = new Gauge(panel);
    m_gZin->setObjectName(QStringLiteral("gZin"));
    m_gZin->setGeometry(2, 2, 8, 256);
    m_gZin->setMinValue(0);
    m_gZin->setMaxValue(65535);
    m_gZin->setProgress(0);
    m_gZin->setBackgroundColor(palette().color(QPalette::Window));
    m_gZin->setBarColor(kBlue);
    m_gZin->setToolTip(QStringLiteral("Индикатор входного значения по оси Z."));
    markOpaque(*m_gZin);
}

void TfmMain::createXYBox()
{
    QGroupBox* group = addGroup(this, "GroupBox1", QStringLiteral(" X and Y "), {32, 0, 270, 281});

    m_panel = addLoweredPanel(group, "Panel", {5, 16, 260, 260});
    m_panel->setToolTip(QStringLiteral("Индикатор X и Y:\r\nКликните, чтобы стереть трек."));
    connect(m_panel, &Panel::clicked, this, &TfmMain::PanelClick);

    // Stacked bottom to top: the track image, the crosshair glyph, the radius circle.
    m_imFon = new TrackImage(m_panel);
    m_imFon->setObjectName(QStringLiteral("imFon"));
    m_imFon->move(2, 2);
    connect(m_imFon, &TrackImage::clicked, this, &TfmMain::imFonClick);

    m_aimTG = new FrameStrip(m_panel);
    m_aimTG->setObjectName(QStringLiteral("aimTG"));
    m_aimTG->setGeometry(99, 99, core::kGlyphSize, core::kGlyphSize);
    m_aimTG->setStrip(pictures::crosshairStrip(), pictures::kCrosshairFrames);
    m_aimTG->setFrame(kInitialGlyphFrame);
    // Clicks on the glyph reach the image below, which erases the track.
    m_aimTG->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_shCirc = new Shape(Shape::Kind::Circle, m_panel);
    m_shCirc->setObjectName(QStringLiteral("shCirc"));
    m_shCirc->setGeometry(67, 67, 128, 128);
    m_shCirc->setBrush(Qt::NoBrush);
    m_shCirc->setPen(QPen(Qt::red, 1));
    connect(m_shCirc, &Shape::mouseDown, this, &TfmMain::shCircMouseDown);
}

void TfmMain::createOutBox()
{
    QGroupBox* group = addGroup(this, "GroupBox2", QStringLiteral("OUT"), {304, 0, 41, 281});

    Panel* panel = addLoweredPanel(group, "Panel2", {8, 16, 12, 257});
    m_gZ = new Gauge(panel);
    m_gZ->setObjectName(QStringLiteral("gZ"));
    m_gZ->setGeometry(2, 2, 8, 253);
    m_gZ->setMinValue(kDesignZmin);
    m_gZ->setMaxValue(kDesignZmax);
    m_gZ->setProgress(kDesignZmin);
    m_gZ->setBackgroundColor(Qt::black);
    m_gZ->setBarColor(kAqua);
    m_gZ->setToolTip(QStringLiteral("Индикатор выходного значения по оси Z."));
    markOpaque(*m_gZ);

    m_aimScale = new FrameStrip(group);
    m_aimScale->setObjectName(QStringLiteral("aimScale"));
    m_aimScale->setGeometry(24, 16, pictures::kStepScaleFrameWidth, pictures::kStepScaleHeight);
    m_aimScale->setStrip(pictures::stepScaleStrip(), pictures::kStepScaleFrames);
    m_aimScale->setFrame(1);
    m_aimScale->setToolTip(QStringLiteral("Индикатор границ ступеней управления по оси Z."));
    connect(m_aimScale, &FrameStrip::clicked, this, &TfmMain::aimScaleClick);
}

void TfmMain::createCoordinates()
{
    QGroupBox* group =
        addGroup(this, "GroupBox4", QStringLiteral(" Coordinates "), {2, 288, 111, 81});
    group->setToolTip(QStringLiteral("Текущие координаты X, Y, и Z."));
    const char* names[] = {"Label1", "Label2", "Label3"};
    const char* captions[] = {"X :", "Y :", "Z :"};
    QLabel** readouts[] = {&m_lbX, &m_lbY, &m_lbZ};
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
    m_cbInvertX =
        addCheckBox(group, "cbInvertX", QStringLiteral("Invert X"), {8, 16, 89, 17},
                    QStringLiteral("Инвертировать ось X\r\n(Действует только на индикатор)"));
    m_cbInvertY =
        addCheckBox(group, "cbInvertY", QStringLiteral("Invert Y"), {8, 32, 89, 17},
                    QStringLiteral("Инвертировать ось Y\r\n(Действует только на индикатор)"));
    auto* bevel = new BevelLine(group);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setGeometry(3, 53, 98, 2);
    m_cbSwapAxes =
        addCheckBox(group, "cbSwapAxes", QStringLiteral("Swap Axes"), {8, 56, 89, 17},
                    QStringLiteral("Поменять оси X и Y.\r\n(Действует на индикатор и ось Z)"));
}

void TfmMain::createSwitch()
{
    m_sbMOVE = new SpeedButton(this);
    m_sbMOVE->setObjectName(QStringLiteral("sbMOVE"));
    m_sbMOVE->setGeometry(232, 293, 108, 36);
    m_sbMOVE->setCaption(QStringLiteral("Z moving"));
    m_sbMOVE->setFont(windowFont());
    m_sbMOVE->setLinkStyle();
    m_sbMOVE->setGlyph(pictures::zMovingGlyph());
    m_sbMOVE->setToggle(true);
    m_sbMOVE->setToolTip(QStringLiteral("Вкл/Выкл управления по оси Z."));
    connect(m_sbMOVE, &SpeedButton::clicked, this, &TfmMain::sbMOVEClick);

    m_cbShowTrack =
        addCheckBox(this, "cbShowTrack", QStringLiteral("Show Track"), {232, 344, 105, 17},
                    QStringLiteral("Показывать трек на индикаторе."));
    // Every change of the state, also one made by restoring the stored value.
    connect(m_cbShowTrack, &QCheckBox::toggled, this, &TfmMain::cbShowTrackClick);
    // The track and the crosshair follow these at the next poll.
    for (QCheckBox* box : {m_cbInvertX, m_cbInvertY, m_cbSwapAxes, m_cbShowTrack}) {
        connect(box, &QCheckBox::toggled, this, &TfmMain::wakePoller);
    }
}

void TfmMain::createTimers()
{
    m_clockStart = std::chrono::steady_clock::now();
    m_services.joystick.setSpeakHandler([this] { wakePoller(); });
    m_tmAskVL = new QTimer(this);
    m_tmAskVL->setObjectName(QStringLiteral("tmAskVL"));
    m_tmAskVL->setTimerType(Qt::PreciseTimer);
    m_tmAskVL->setInterval(kPollInterval);
    connect(m_tmAskVL, &QTimer::timeout, this, &TfmMain::tmAskVLTimer);
    m_tmAskVL->start();

    m_tmZ = new QTimer(this);
    m_tmZ->setObjectName(QStringLiteral("tmZ"));
    m_tmZ->setTimerType(Qt::PreciseTimer);
    m_tmZ->setInterval(kStepInterval);
    connect(m_tmZ, &QTimer::timeout, this, &TfmMain::tmZTimer);
    m_tmZ->start();
}

void TfmMain::createTray()
{
    m_pmTray = createTrayMenu(this);
    connect(trayMenuItem(*m_pmTray, TrayItem::Indicators), &QAction::triggered, this,
            &TfmMain::IndicatorsClick);
    connect(trayMenuItem(*m_pmTray, TrayItem::Turning), &QAction::triggered, this,
            &TfmMain::TurningClick);
    connect(trayMenuItem(*m_pmTray, TrayItem::RXkeysF11F12), &QAction::triggered, this,
            &TfmMain::RXkeysF11F12Click);
    connect(trayMenuItem(*m_pmTray, TrayItem::About1), &QAction::triggered, this,
            &TfmMain::About1Click);
    connect(trayMenuItem(*m_pmTray, TrayItem::Exit1), &QAction::triggered, this,
            &TfmMain::Exit1Click);

    m_tray = new TrayIcon(this);
    m_tray->setContextMenu(m_pmTray);
    m_tray->setAnimated(true);
    connect(m_tray, &TrayIcon::clicked, this, &TfmMain::RxTrayIconClick);
    m_tray->show();
    // Only while there is no tray: see setTrayMissing().
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_pmTray->popup(mapToGlobal(at)); });
}

void TfmMain::declareStoredValues()
{
    settings::FormStorage& storage = FormStorage1;
    storage.addBoolean(
        "RxTrayIcon_Animated", [this] { return m_tray->Animated(); },
        [this](bool on) { m_tray->setAnimated(on); });
    storage.addInteger(
        "aimTG_InactiveGlyph", [this] { return m_aimTG->frame(); },
        [this](int frame) { m_aimTG->setFrame(frame); });
    QCheckBox* boxes[] = {m_cbInvertX, m_cbInvertY, m_cbSwapAxes, m_cbShowTrack};
    for (QCheckBox* box : boxes) {
        storage.addBoolean(
            box->objectName().toStdString() + "_Checked", [box] { return box->isChecked(); },
            [box](bool on) { box->setChecked(on); });
    }
}

int TfmMain::SmoothLevel() const
{
    return m_state.ring.level();
}

void TfmMain::setSmoothLevel(int level)
{
    // The polls left out so far averaged over the old level.
    if (m_pollerResting) {
        catchUpQuietPolls(clockMs() - 1);
    }
    m_state.ring.setLevel(level);
    wakePoller();
}

void TfmMain::setOutputMax(int bound)
{
    m_gZ->setMaxValue(bound);
}

void TfmMain::setOutputMin(int bound)
{
    m_gZ->setMinValue(bound);
}

void TfmMain::setBand(int top, int height)
{
    m_shArea->setGeometry(m_shArea->x(), top, m_shArea->width(), height);
}

void TfmMain::setBandHeight(int height)
{
    m_shArea->resize(m_shArea->width(), height);
}

int TfmMain::indicatorWidth() const
{
    return m_imFon->width();
}

void TfmMain::setRadiusCircle(const core::CircleBounds& circle)
{
    m_shCirc->setGeometry(circle.left, circle.top, circle.size, circle.size);
}

void TfmMain::showStepScale(int frame)
{
    m_aimScale->setFrame(frame);
    m_aimScale->setVisible(true);
}

void TfmMain::hideStepScale()
{
    m_aimScale->setVisible(false);
}

// As the hotkey presses it: the state flips first, then the handler runs as for a click.
void TfmMain::flipSwitch()
{
    m_sbMOVE->setDown(!m_sbMOVE->down());
    m_sbMOVE->raiseClicked();
}

void TfmMain::FormCreate(const QString& iniPath)
{
    move(0, 0);
    FormStorage1.setIniFileName(iniPath);
    m_state.MainHidden = true;
    m_state.ring = core::SmoothingRing{};
    m_state.ZStep = 0;
    m_state.FirstZTickDone = false;
    ClearTrack();
}

void TfmMain::FormActivate()
{
    if (m_turning == nullptr) {
        return;
    }
    m_turning->seIDChange();
    m_turning->applyToIndicators();
    // The output range may have changed.
    wakeStepTimer();
}

void TfmMain::FormCloseQuery(bool& canClose)
{
    // A hidden window could not be brought back without the tray.
    if (m_trayMissing && !m_state.MainHidden) {
        canClose = false;
        showMinimized();
        return;
    }
    closeOrHide(*this, m_state.MainHidden, canClose);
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
    if (m_turning == nullptr) {
        return;
    }
    const int64_t now = clockMs();
    catchUpQuietPolls(now - 1);
    // A failed read leaves the record as it was: the last positions stay in force.
    m_services.joystick.readPosition(static_cast<unsigned>(m_turning->joyId()), m_state.position);
    m_state.RawX = static_cast<int32_t>(m_state.position.wXpos);
    m_state.RawY = static_cast<int32_t>(m_state.position.wYpos);
    m_inputZ = core::inputZ(m_state.position.wZpos);
    m_zReadout = m_inputZ;
    ComputeZ();
    UpdateIndicators();
    m_polledMs = std::max(now, m_polledMs);
    restPollerIfQuiet();
}

int64_t TfmMain::clockMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 m_clockStart)
        .count();
}

core::Sample TfmMain::heldSample() const
{
    return {m_state.RawX, m_state.RawY, m_state.position.wZpos};
}

// Every millisecond is a poll, whether the timer ran or not: the polls it left out saw the
// record as the last poll left it, with that poll's tuning. A poller rests only once more of
// them leave ZOut alone, so they move just the ring's write position; a late timer may leave
// out a few that count.
void TfmMain::catchUpQuietPolls(int64_t throughMs)
{
    if (m_polledMs < 0 || throughMs <= m_polledMs) {
        return;
    }
    const std::optional<int32_t> zOut =
        core::computeZRepeated(heldSample(), m_heldTuning, m_state.ring, throughMs - m_polledMs);
    m_polledMs = throughMs;
    if (zOut && *zOut != m_state.ZOut) {
        m_state.ZOut = *zOut;
        m_zReadout = *zOut;
        wakeStepTimer();
    }
}

// The poller rests when nothing is left to settle and the device says when it speaks; reads
// go on only at the pace of the look for plugged devices. Ticks driven from outside the timer
// keep their pace.
void TfmMain::restPollerIfQuiet()
{
    if (!m_tmAskVL->isActive()) {
        return;
    }
    setPollerResting(
        core::pollerMayRest(m_services.joystick.quietAt(static_cast<unsigned>(m_turning->joyId())),
                            heldSample(), m_heldTuning, m_state.ring, m_state.ZOut));
}

void TfmMain::setPollerResting(bool resting)
{
    if (resting == m_pollerResting) {
        return;
    }
    m_pollerResting = resting;
    m_tmAskVL->setInterval(resting ? kRestingPollInterval : kPollInterval);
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
        setNumberIfChanged(*m_lbX, m_shownX, m_state.RawX);
        setNumberIfChanged(*m_lbY, m_shownY, m_state.RawY);
        setNumberIfChanged(*m_lbZ, m_shownZ, m_zReadout);
    }
    if (!m_state.MainHidden) {
        setProgressIfChanged(*m_gZin, m_inputZ);
        placeCrosshair();
        setProgressIfChanged(*m_gZ, m_state.ZOut);
    }
}

void TfmMain::ComputeZ()
{
    m_heldTuning = m_turning->conditioningTuning();
    const std::optional<int32_t> zOut = core::computeZ(heldSample(), m_heldTuning, m_state.ring);
    const QColor pen = zOut ? QColor(Qt::red) : QColor(Qt::black);
    if (m_shCirc->pen().color() != pen) {
        m_shCirc->setPenColor(pen);
    }
    if (zOut) {
        if (*zOut != m_state.ZOut) {
            wakeStepTimer();
        }
        m_state.ZOut = *zOut;
        m_zReadout = *zOut;
    }
}

void TfmMain::MapAxesToIndicator()
{
    const core::AxisOrientation orientation{m_cbInvertX->isChecked(), m_cbInvertY->isChecked(),
                                            m_cbSwapAxes->isChecked()};
    const core::Point point = core::mapAxesToIndicator(m_state.RawX, m_state.RawY, orientation);
    IndicatorX = point.x;
    IndicatorY = point.y;
}

void TfmMain::UpdateIndicators()
{
    MapAxesToIndicator();
    if (m_cbShowTrack->isChecked()) {
        m_imFon->lineTo({IndicatorX, IndicatorY});
    }
    if (!m_state.MainHidden || isVisible()) {
        m_indicatorsGate->request();
    }
}

void TfmMain::placeCrosshair()
{
    const core::Point topLeft = core::crosshairTopLeft({IndicatorX, IndicatorY});
    const QPoint position(topLeft.x, topLeft.y);
    if (m_aimTG->pos() != position) {
        m_aimTG->move(position);
    }
}

void TfmMain::ShowStepGlyph()
{
    if (!m_state.MainHidden) {
        m_aimTG->setFrame(core::stepGlyphFrame(m_state.ZStep));
    }
}

void TfmMain::ClearTrack()
{
    m_imFon->clear();
}

void TfmMain::MoveTrackPen()
{
    MapAxesToIndicator();
    m_imFon->moveTo({IndicatorX, IndicatorY});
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
    if (m_cbShowTrack->isChecked()) {
        ClearTrack();
    }
}

void TfmMain::tmZTimer()
{
    if (m_tmZ->interval() != kStepInterval) {
        m_tmZ->setInterval(kStepInterval); // woken off the grid's beat: back on it
    }
    if (!m_state.FirstZTickDone) {
        m_state.MainHidden = true;
        m_state.FirstZTickDone = true;
    }
    if (!m_sbMOVE->down() || m_turning == nullptr) {
        restStepTimer();
        return;
    }
    const core::StepInputs inputs{core::zModeFromIndex(m_turning->zModeIndex()), m_gZ->minValue(),
                                  m_gZ->maxValue(), m_turning->hysteresis()};
    const core::StepKey key = core::decideStep(inputs, m_state.ZOut, m_state.ZStep);
    if (core::stepMayRest(key)) {
        restStepTimer();
        return;
    }
    // While a modifier of the hotkey is still held, the game would get e.g. Ctrl+Alt+F11:
    // the tick waits for the key to be let go.
    if (m_services.keys.modifiersHeld(m_state.HotKeyMods)) {
        return;
    }
    PressKey(key == core::StepKey::F11 ? platform::VkF11 : platform::VkF12);
    // After a late tick the timer would catch up and send the next key a few milliseconds
    // after this one; counted from this key, it comes a whole interval later.
    if (m_tmZ->isActive()) {
        m_tmZ->start();
    }
    m_state.ZStep = core::stepAfter(m_state.ZStep, key);
    ShowStepGlyph();
}

// A tick that sends nothing is followed by ticks that send nothing until ZOut, a Tweak value
// or the switch changes; each of those wakes the timer. Ticks driven from outside the timer
// keep their pace.
void TfmMain::restStepTimer()
{
    if (!m_tmZ->isActive()) {
        return;
    }
    m_tmZ->stop();
    m_stepResting = true;
}

// Back on the 20 ms grid the timer kept since it was created.
void TfmMain::wakeStepTimer()
{
    if (!m_stepResting) {
        return;
    }
    m_stepResting = false;
    const int64_t intoPeriod = clockMs() % kStepInterval;
    m_tmZ->start(static_cast<int>((kStepInterval - intoPeriod) % kStepInterval));
}

void TfmMain::PressKey(std::uint8_t virtualKey)
{
    m_services.keys.pressKey(virtualKey);
}

void TfmMain::sbMOVEClick()
{
    const WId previous = m_services.foreground.activeWindow();
    const bool on = m_sbMOVE->down();
    wakeStepTimer();
    m_tray->setAnimated(on);
    if (m_signZ != nullptr) {
        const bool show = on && m_turning != nullptr && m_turning->showZSign();
        m_signZ->setVisible(show);
    }
    m_services.foreground.activate(previous);
}

void TfmMain::RxTrayIconClick()
{
    IndicatorsClick();
}

void TfmMain::IndicatorsClick()
{
    toggleWindow(*this, m_state.MainHidden);
}

// The tray menu is blocked before the Tweak window goes and works only once the windows are
// linked.
void TfmMain::TurningClick()
{
    m_turning->toggleShown();
}

void TfmMain::RXkeysF11F12Click()
{
    if (m_receiver != nullptr) {
        toggleWindow(*m_receiver, m_receiver->WindowHidden);
    }
}

void TfmMain::About1Click()
{
    if (m_about != nullptr) {
        toggleWindow(*m_about, m_about->WindowHidden, [this] { m_about->centreOnPrimaryScreen(); });
    }
}

void TfmMain::Exit1Click()
{
    show();
    if (windowState() & Qt::WindowMinimized) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    m_state.MainHidden = true;
    close();
}

void TfmMain::setTrayMissing(bool missing)
{
    if (missing == m_trayMissing) {
        return;
    }
    m_trayMissing = missing;
    setContextMenuPolicy(missing ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    // Window managers minimize only a window that offers it. A change of the flags hides the
    // window, so it is made while the window is hidden.
    if (missing) {
        const bool shown = isVisible();
        setWindowFlag(Qt::WindowMinimizeButtonHint, true);
        setVisible(shown);
        if (m_state.MainHidden) {
            IndicatorsClick();
        }
    } else {
        // Hidden while minimized, it stays minimized for Qt: the next show from the tray
        // restores it. Restoring it here, hidden, would map it again, and the window manager
        // would take it back as an icon.
        if (!m_state.MainHidden) {
            IndicatorsClick();
        }
        setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    }
}

} // namespace vistrel::ui
