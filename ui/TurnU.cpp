#include "ui/TurnU.h"

#include "Version.h"
#include "core/DeviceNaming.h"
#include "core/IndicatorGeometry.h"
#include "platform/Dialogs.h"
#include "platform/HotKeys.h"
#include "platform/Joystick.h"
#include "ui/CloseQuery.h"
#include "ui/IndicatorSettings.h"
#include "ui/WindowToggle.h"
#include "ui/components/Controls.h"
#include "ui/components/Fonts.h"
#include "ui/components/GroupBox.h"
#include "ui/components/HotKeyEdit.h"
#include "ui/components/Label.h"
#include "ui/components/Panel.h"
#include "ui/components/RadioGroup.h"
#include "ui/components/SpeedButton.h"
#include "ui/components/SpinEdit.h"
#include "ui/pictures/Pictures.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>
#include <string_view>
#include <utility>

namespace vistrel::ui {

namespace {

using core::TweakField;

constexpr int kStartUpDelay = 100; // ms
constexpr int kLastJoystickId = 15;

SpinEdit* createSpinEdit(QWidget* parent, TweakField field, const QRect& geometry)
{
    const core::SpinField& range = core::spinField(field);
    auto* edit = new SpinEdit(parent);
    edit->setObjectName(QLatin1String(range.name.data(), static_cast<qsizetype>(range.name.size())));
    edit->setGeometry(geometry);
    edit->setFont(windowFont());
    edit->setRange(range.min, range.max);
    edit->setStep(range.step);
    edit->setMaxLength(range.typedLength);
    edit->setValue(range.defaultValue);
    return edit;
}

} // namespace

TfmTurning::TfmTurning(ZChainState& state, IndicatorSettings& indicators, int left,
                       Services services, const QString& iniPath, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      FormStorage1(*this, "TfmTurning",
                   settings::FormStorage::Option::Position | settings::FormStorage::Option::State),
      m_state(state), m_indicators(indicators), m_left(left), m_services(services)
{
    setObjectName(QStringLiteral("fmTurning"));
    setWindowTitle(QStringLiteral("Tweak : Vistrel v" VISTREL_VERSION));
    setFont(windowFont());
    setFixedSize(345, 369);
    createDeviceBox();
    createTuningBox();
    createSearchButton();
    createModeAndSign();
    createHotKeyBox();
    connectHandlers();
    declareStoredValues();

    m_tm1st = new QTimer(this);
    m_tm1st->setObjectName(QStringLiteral("tm1st"));
    m_tm1st->setInterval(kStartUpDelay);
    connect(m_tm1st, &QTimer::timeout, this, &TfmTurning::tm1stTimer);
    m_tm1st->start();

    FormCreate(iniPath);
}

TfmTurning::~TfmTurning()
{
    FormStorage1.windowDestroying();
    FormDestroy();
}

void TfmTurning::setHiddenAtStartUp(QList<QWidget*> windows)
{
    m_hiddenAtStartUp = std::move(windows);
}

void TfmTurning::createDeviceBox()
{
    QGroupBox* box = addGroup(this, "v", QStringLiteral(" Joystick Info "), {0, 0, 345, 89});
    box->setToolTip(QStringLiteral("Информация о джойстике с выбранным ID."));

    Label* idLabel =
        addLabel(box, "Label1", QStringLiteral("Joystick ID:"), {24, 16, 0, 13}, false);
    idLabel->adjustSize();
    m_seID = createSpinEdit(box, TweakField::seID, {88, 8, 57, 21});
    m_seID->setToolTip(QStringLiteral("ID - номер выбранного джойстика."));

    m_lbConnected = addLabel(box, "lbConnected", QStringLiteral("not connected"),
                             {168, 16, 161, 13}, true, Qt::AlignHCenter);
    addLabel(box, "Label14", QStringLiteral("Manufacturer :"), {8, 32, 73, 13}, false,
             Qt::AlignRight);
    m_lbMid = addLabel(box, "lbMid", QStringLiteral("00"), {88, 32, 41, 13}, true);
    addLabel(box, "Label15", QStringLiteral("Product :"), {16, 48, 65, 13}, false, Qt::AlignRight);
    m_lbPid = addLabel(box, "lbPid", QStringLiteral("00"), {88, 48, 41, 13}, true);
    addLabel(box, "Label4", QStringLiteral("Axes :"), {160, 32, 65, 13}, false, Qt::AlignRight);
    m_lbAxes = addLabel(box, "lbAxes", QStringLiteral("00"), {232, 32, 25, 13}, true);
    addLabel(box, "Label5", QStringLiteral("Buttons :"), {160, 48, 65, 13}, false, Qt::AlignRight);
    m_lbButtons = addLabel(box, "lbButtons", QStringLiteral("00"), {232, 48, 25, 13}, true);
    addLabel(box, "Label3", QStringLiteral("Name :"), {16, 64, 65, 13}, false, Qt::AlignRight);
    m_lbName = addLabel(box, "lbName", QString(), {88, 64, 249, 13}, true);
}

SpinEdit* TfmTurning::addField(QGroupBox* box, TweakField field, const char* label,
                               const char* labelName, int labelTop, int labelWidth, int fieldTop,
                               const char* hint)
{
    addLabel(box, labelName, QLatin1String(label), {8, labelTop, labelWidth, 13}, false,
             Qt::AlignRight);
    SpinEdit* edit = createSpinEdit(box, field, {88, fieldTop, 57, 21});
    edit->setToolTip(QString::fromUtf8(hint));
    return edit;
}

void TfmTurning::createTuningBox()
{
    QGroupBox* box = addGroup(this, "GroupBox1", QStringLiteral(" Z-axe: "), {0, 96, 153, 273});

    m_sbZmax = addField(box, TweakField::sbZmax, "Z max", "Label6", 12, 72, 8,
                        "Zmax (Zmin...65535) - задает максимальную координату\r\n"
                        "по оси Z. Координаты, равные и большие Zmax, будут\r\n"
                        "соответствовать углу обзора 30 градусов\r\n"
                        "- \"Прильнуть к прицелу\".");
    m_sbZmin = addField(box, TweakField::sbZmin, "Z min", "Label7", 36, 72, 32,
                        "Zmin (0...Zmax) - задает минимальную координату по оси Z.\r\n"
                        "Координаты, равные и меньшие Zmin, будут соответствовать\r\n"
                        "углу обзора 90 градусов - \"Широкоугольный обзор\".");
    auto* bevel1 = new BevelLine(box);
    bevel1->setObjectName(QStringLiteral("Bevel1"));
    bevel1->setGeometry(6, 66, 139, 2);
    m_seXZk = addField(box, TweakField::seXZk, "Xz Coefficient:", "Label9", 76, 73, 72,
                       "(0 ... 500) - компенсация спада координаты Z\r\n"
                       "при отклонении обзора от центра по оси X.");
    m_seYZk = addField(box, TweakField::seYZk, "Yz Coefficient:", "Label8", 100, 73, 96,
                       "(0 ... 500) - компенсация спада координаты Z\r\n"
                       "при отклонении обзора от центра по оси Y.");
    m_sbZoffset = addField(box, TweakField::sbZoffset, "Z offset", "Label18", 124, 73, 120,
                           "(-100...100) - смещение, необходимое для компенсации\r\n"
                           "несимметричного влияния на Z координаты Y.\r\n"
                           "(если излучатель закреплен на лбу, приблизительно равно -25)");
    m_sbRadius = addField(box, TweakField::sbRadius, "Radius", "Label16", 148, 73, 144,
                          "(0...141) - задает максимальное расстояние от прицела,\r\n"
                          "на котором будет действовать управление по координате Z.\r\n"
                          "Красная окружность на индикаторе показывает эту границу.");
    auto* bevel2 = new BevelLine(box);
    bevel2->setObjectName(QStringLiteral("Bevel2"));
    bevel2->setGeometry(6, 178, 139, 2);
    m_sbHisteresis = addField(box, TweakField::sbHisteresis, "Hysteresis", "Label19", 188, 73, 184,
                              "(0...100) - гистерезис по оси Z. Определяет сдвиги границ\r\n"
                              "ступеней в процентах от (Zmax-Zmin) при увеличении\r\n"
                              "и уменьшении координаты Z. Это дает возможность\r\n"
                              "устранить \"дрожание\" по оси Z на границах ступеней обзора.");
    m_seSmooth = addField(box, TweakField::seSmooth, "Smotth Z", "Label2", 212, 73, 208,
                          "(1 ... 64) Уровень сглаживания координат по оси Z.");
    m_sbDZtime = addField(box, TweakField::sbDZtime, "dZ time", "Label17", 236, 73, 232,
                          "(10...100) - временной интервал в миллисекундах,\r\n"
                          "через который посылаются, при необходимости,\r\n"
                          "виртуальные нажатия кнопок F11 и F12.");
}

void TfmTurning::createSearchButton()
{
    m_btSearchVL = new SpeedButton(this);
    m_btSearchVL->setObjectName(QStringLiteral("btSearchVL"));
    m_btSearchVL->setGeometry(160, 104, 177, 33);
    m_btSearchVL->setFont(windowBoldFont());
    m_btSearchVL->setCaption(QStringLiteral("  Search Vistrel"));
    m_btSearchVL->setGlyph(pictures::binocularsGlyph());
    m_btSearchVL->setSpacing(0);
    m_btSearchVL->setContentAlignment(Qt::AlignRight);
    m_btSearchVL->setCursor(Qt::PointingHandCursor);
    // The button's hint is kept but never shown as a tooltip.
    m_btSearchVL->setStatusTip(QStringLiteral("Найти Vistrel"));
}

void TfmTurning::createModeAndSign()
{
    auto* signBox = new GroupBox(this);
    signBox->setObjectName(QStringLiteral("GroupBox3"));
    signBox->setGeometry(160, 224, 185, 49);
    m_cbShow = new QCheckBox(QStringLiteral("Show Z sign"), signBox);
    m_cbShow->setObjectName(QStringLiteral("cbShow"));
    m_cbShow->setGeometry(8, 16, 169, 17);
    m_cbShow->setChecked(core::kDefaultShowZSign);
    m_cbShow->setToolTip(
        QStringLiteral("Показывать OnScreen индикатор\r\nвключения управления по осиZ."));

    m_rgZtype = new RadioGroup(QStringLiteral("Z-control: "), this);
    m_rgZtype->setObjectName(QStringLiteral("rgZtype"));
    m_rgZtype->setGeometry(160, 272, 185, 49);
    m_rgZtype->setFont(windowBoldFont());
    QStringList items;
    for (std::string_view caption : core::kZModeCaptions) {
        items << QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size()));
    }
    m_rgZtype->setItems(items);
    m_rgZtype->setColumns(3);
    m_rgZtype->setItemIndex(core::kDefaultZModeIndex);
    m_rgZtype->setToolTip(QStringLiteral("Режим управления по оси Z:\r\n3 - трехступенчатый,\r\n"
                                         "13 - тринадцатиступенчатый,\r\n"
                                         "Off - управление по оси Z отключено."));
}

void TfmTurning::createHotKeyBox()
{
    auto* box = new GroupBox(QStringLiteral(" HotKey: "), this);
    box->setObjectName(QStringLiteral("GroupBox2"));
    box->setGeometry(160, 320, 185, 49);
    box->setToolTip(QStringLiteral("Горячая кнопка ВКЛ/ВЫКЛ оси Z"));

    m_hotKey = new HotKeyEdit(box);
    m_hotKey->setObjectName(QStringLiteral("HotKey"));
    m_hotKey->setGeometry(8, 20, 121, 19);
    m_hotKey->setHotKey(static_cast<std::uint16_t>(core::kDefaultHotKey));
    m_hotKey->setToolTip(QStringLiteral("Назначьте Вашу Горячую кнопку"));

    m_bHotKey = new QPushButton(QStringLiteral("OK"), box);
    m_bHotKey->setObjectName(QStringLiteral("bHotKey"));
    m_bHotKey->setGeometry(136, 16, 41, 25);
    m_bHotKey->setToolTip(QStringLiteral("Принять изменения"));
}

// After the defaults are in: the window description's values raise no handler; the first
// show applies them all (showEvent).
void TfmTurning::connectHandlers()
{
    connect(m_seID, &SpinEdit::changed, this, &TfmTurning::seIDChange);
    connect(m_seID, &SpinEdit::clicked, this, &TfmTurning::seIDClick);
    connect(m_seID, &SpinEdit::keyPressed, this, &TfmTurning::seIDKeyDown);
    connect(m_sbZmax, &SpinEdit::changed, this, &TfmTurning::sbZmaxChange);
    connect(m_sbZmin, &SpinEdit::changed, this, &TfmTurning::sbZminChange);
    connect(m_sbRadius, &SpinEdit::changed, this, &TfmTurning::sbRadiusChange);
    connect(m_seSmooth, &SpinEdit::changed, this, &TfmTurning::seSmoothChange);
    connect(m_sbDZtime, &SpinEdit::changed, this, &TfmTurning::sbDZtimeChange);
    connect(m_rgZtype, &RadioGroup::clicked, this, &TfmTurning::rgZtypeClick);
    connect(m_btSearchVL, &SpeedButton::clicked, this, &TfmTurning::btSearchVLClick);
    connect(m_bHotKey, &QPushButton::clicked, this, &TfmTurning::bHotKeyClick);
    connect(&m_services.hotKeys, &platform::HotKeys::activated, this, &TfmTurning::HotKeyMessage);
    // After the handlers: the chain, at rest, takes the new value at once.
    const auto chainInputsChanged = [this] { m_indicators.chainInputsChanged(); };
    for (SpinEdit* field : {m_seID, m_sbZmax, m_sbZmin, m_seXZk, m_seYZk, m_sbZoffset, m_sbRadius,
                            m_sbHisteresis, m_seSmooth}) {
        connect(field, &SpinEdit::changed, this, chainInputsChanged);
    }
    connect(m_rgZtype, &RadioGroup::clicked, this, chainInputsChanged);
}

void TfmTurning::declareStoredValues()
{
    settings::FormStorage& storage = FormStorage1;
    SpinEdit* fields[] = {m_seID,      m_sbZmax,   m_sbZmin,       m_seXZk,    m_seYZk,
                          m_sbZoffset, m_sbRadius, m_sbHisteresis, m_seSmooth, m_sbDZtime};
    for (SpinEdit* field : fields) {
        storage.addNumber(
            field->objectName().toStdString() + "_Value", field->minimum(), field->maximum(),
            [field] { return field->value(); }, [field](int value) { field->setValue(value); });
    }
    storage.addBoolean(
        "cbShow_Checked", [this] { return m_cbShow->isChecked(); },
        [this](bool on) { m_cbShow->setChecked(on); });
    storage.addInteger(
        "rgZtype_ItemIndex", [this] { return m_rgZtype->itemIndex(); },
        [this](int index) { m_rgZtype->setItemIndex(index); });
    storage.addInteger(
        "HotKey_HotKey", [this] { return static_cast<int>(m_hotKey->hotKey()); },
        [this](int value) { m_hotKey->setHotKey(static_cast<std::uint16_t>(value)); });
}

core::ConditioningTuning TfmTurning::conditioningTuning() const
{
    return {static_cast<double>(m_seXZk->value()), static_cast<double>(m_seYZk->value()),
            static_cast<double>(m_sbZoffset->value()), static_cast<double>(m_sbRadius->value())};
}

double TfmTurning::hysteresis() const
{
    return m_sbHisteresis->value();
}

int TfmTurning::zModeIndex() const
{
    return m_rgZtype->itemIndex();
}

bool TfmTurning::showZSign() const
{
    return m_cbShow->isChecked();
}

void TfmTurning::toggleShown()
{
    toggleWindow(*this, WindowHidden);
}

void TfmTurning::FormCreate(const QString& iniPath)
{
    move(m_left, 0);
    FormStorage1.setIniFileName(iniPath);
    WindowHidden = true;
    JoyId = 0;
    m_state.DeviceConnected = false;
    ReadDeviceInfo();
}

void TfmTurning::FormDestroy()
{
    if (m_destroyed) {
        return;
    }
    m_destroyed = true;
    if (HotKeyAtom != 0) {
        m_services.hotKeys.unregisterHotKey(HotKeyAtom);
    }
    if (m_state.DeviceConnected) {
        m_services.joystick.release(static_cast<unsigned>(JoyId));
    }
}

void TfmTurning::FormActivate()
{
    m_bHotKey->click();
}

void TfmTurning::FormResize()
{
    m_bHotKey->click();
}

void TfmTurning::FormCloseQuery(bool& canClose)
{
    closeOrHide(*this, WindowHidden, canClose);
}

bool TfmTurning::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        FormActivate();
    }
    return QWidget::event(event);
}

// The stored values have just been applied, and only those that differed from the fields
// raised their handlers: a stored Zmax with the default Zmin would leave the output range
// half at its design values until the Indicators window is first activated, and the step
// controller reads its range from there on every tick.
void TfmTurning::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        applyToIndicators();
    }
}

void TfmTurning::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TfmTurning::closeEvent(QCloseEvent* event)
{
    if (answerCloseQuery(*this, *event)) {
        FormStorage1.closeAccepted();
    }
}

void TfmTurning::ReadDeviceInfo()
{
    platform::JoyCaps& caps = m_state.caps;
    if (m_state.DeviceConnected) {
        m_services.joystick.release(static_cast<unsigned>(JoyId));
    }
    JoyId = m_seID->value();
    m_services.joystick.readCaps(static_cast<unsigned>(JoyId), caps);
    m_state.DeviceConnected = core::isConnected(caps.wMid, caps.wPid);
    m_lbMid->setText(QString::fromStdString(core::idText(caps.wMid)));
    m_lbPid->setText(QString::fromStdString(core::idText(caps.wPid)));
    m_lbConnected->setText(m_state.DeviceConnected ? QStringLiteral("connected")
                                                   : QStringLiteral("not connected"));
    DeviceName = QString::fromStdString(core::deviceName(
        caps.wMid, caps.wPid, std::string_view(caps.szPname, sizeof caps.szPname)));
    m_lbName->setText(DeviceName);
    m_lbButtons->setText(QString::number(caps.wNumButtons));
    m_lbAxes->setText(QString::number(caps.wNumAxes));
}

void TfmTurning::seIDChange()
{
    ReadDeviceInfo();
}

void TfmTurning::seIDClick()
{
    ReadDeviceInfo();
}

void TfmTurning::seIDKeyDown()
{
    ReadDeviceInfo();
}

void TfmTurning::sbZmaxChange()
{
    if (const auto corrected = core::zmaxCorrection(m_sbZmax->value(), m_sbZmin->value())) {
        // Raises this handler again, nested, for the corrected value.
        m_sbZmax->setValue(static_cast<int>(*corrected));
    }
    const int zMax = m_sbZmax->value();
    const int zMin = m_sbZmin->value();
    m_indicators.setOutputMax(core::outputBound(zMax));
    m_indicators.setBand(core::bandTop(zMax), core::bandHeight(zMax, zMin));
}

void TfmTurning::sbZminChange()
{
    if (const auto corrected = core::zminCorrection(m_sbZmin->value(), m_sbZmax->value())) {
        m_sbZmin->setValue(static_cast<int>(*corrected));
    }
    const int zMax = m_sbZmax->value();
    const int zMin = m_sbZmin->value();
    m_indicators.setOutputMin(core::outputBound(zMin));
    m_indicators.setBandHeight(core::bandHeight(zMax, zMin));
}

void TfmTurning::sbRadiusChange()
{
    m_indicators.setRadiusCircle(
        core::radiusCircle(m_sbRadius->value(), m_indicators.indicatorWidth()));
}

void TfmTurning::seSmoothChange()
{
    m_indicators.setSmoothLevel(core::smoothingLevel(m_seSmooth->value()));
}

void TfmTurning::sbDZtimeChange()
{
    // The step timer keeps its 20 ms; the value is only stored.
}

void TfmTurning::rgZtypeClick()
{
    ApplyZControlMode();
}

void TfmTurning::applyToIndicators()
{
    sbZmaxChange();
    sbZminChange();
    sbRadiusChange();
    sbDZtimeChange();
    seSmoothChange();
    ApplyZControlMode();
}

void TfmTurning::ApplyZControlMode()
{
    switch (m_rgZtype->itemIndex()) {
    case 0:
    case 1:
        m_indicators.showStepScale(m_rgZtype->itemIndex());
        break;
    case 2:
        m_indicators.hideStepScale();
        break;
    default:
        break; // no item selected
    }
}

bool TfmTurning::probeJoyId()
{
    platform::JoyCaps& caps = m_state.caps;
    m_services.joystick.readCaps(static_cast<unsigned>(JoyId), caps);
    m_state.DeviceConnected = core::matchesSearch(caps.wMid, caps.wPid);
    return m_state.DeviceConnected;
}

void TfmTurning::btSearchVLClick()
{
    const int previous = JoyId;
    JoyId = 0;
    bool found = probeJoyId();
    while (!found) {
        ++JoyId;
        if (JoyId > kLastJoystickId) {
            break;
        }
        found = probeJoyId();
    }
    if (found) {
        m_seID->setValue(JoyId);
        ReadDeviceInfo();
        m_services.dialogs.information(QStringLiteral("Vistrel information"),
                                       QStringLiteral("Vistrel is found with ID = ") +
                                           QString::number(JoyId));
        return;
    }
    m_seID->setValue(previous);
    ReadDeviceInfo();
    m_services.dialogs.error(QStringLiteral("Vistrel warning"),
                             QStringLiteral("Vistrel is not found!"));
}

// The hotkey field's value at this moment, registered under the hotkey's atom.
void TfmTurning::registerHotKey(EarlierRegistration earlier)
{
    const std::uint16_t value = m_hotKey->hotKey();
    m_state.HotKeyVk = value & 0xFFu;
    m_state.HotKeyMods = ModifierTable[value >> 13];
    if (earlier == EarlierRegistration::Remove && HotKeyAtom != 0) {
        m_services.hotKeys.unregisterHotKey(HotKeyAtom);
    }
    HotKeyAtom = m_services.hotKeys.atom(QLatin1String(kHotKeyName));
    m_services.hotKeys.registerHotKey(HotKeyAtom, m_state.HotKeyMods,
                                      static_cast<std::uint8_t>(m_state.HotKeyVk));
}

void TfmTurning::bHotKeyClick()
{
    registerHotKey(EarlierRegistration::Remove);
}

void TfmTurning::tm1stTimer()
{
    registerHotKey(EarlierRegistration::Keep);
    m_tm1st->stop();
    for (QWidget* window : m_hiddenAtStartUp) {
        window->hide();
    }
}

void TfmTurning::HotKeyMessage(quint32 id)
{
    if (id != HotKeyAtom) {
        return;
    }
    m_services.dialogs.beep();
    m_indicators.flipSwitch();
}

} // namespace vistrel::ui
