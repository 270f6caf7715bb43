/*
 * Builds the tuning window and turns edits in its controls into calls on IndicatorSettings, the
 * shared ZChainState and the joystick and hotkey services. The constructor creates the controls
 * with their defaults, connects the handlers, starts a short timer, reads the joystick and applies
 * the stored values; the first show then pushes the derived values out again, and the timer
 * registers the hotkey and hides the start-up windows. ReadDeviceInfo, the search and FormDestroy
 * share JoyId, state_.caps and state_.DeviceConnected, so the order in which they release and
 * overwrite these matters. Hotkey registrations go through registerHotKey, which records the
 * outcome for later retries and for telling the user.
 */
#include "ui/TurnU.h"

#include "Version.h"
#include "core/DeviceNaming.h"
#include "core/IndicatorGeometry.h"
#include "platform/Dialogs.h"
#include "platform/HotKeys.h"
#include "platform/Joystick.h"
#include "settings/IniText.h"
#include "settings/TweakSection.h"
#include "ui/CloseQuery.h"
#include "ui/IndicatorSettings.h"
#include "ui/WindowToggle.h"
#include "ui/components/Controls.h"
#include "ui/components/Fonts.h"
#include "ui/components/GroupBox.h"
#include "ui/components/HotKeyEdit.h"
#include "ui/components/KeyCodes.h"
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
#include <cstdio>
#include <string_view>
#include <utility>

namespace vistrel::ui {

namespace {

using core::TweakField;

// Time from the timer's start in the constructor until tm1stTimer registers the hotkey and hides
// the start-up windows.
constexpr int kStartUpDelay = 100; // ms
// The search probes IDs 0 to 15 inclusive, sixteen in all.
constexpr int kLastJoystickId = 15;

// The encoded bytes are a temporary that lives until the end of the fprintf statement, so
// constData() stays valid for the call.
void sayOnStderr(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// A sunken line across the tuning box, between groups of fields.
void addBevel(QWidget* box, const char* name, int y)
{
    auto* bevel = new BevelLine(box);
    bevel->setObjectName(QLatin1String(name));
    bevel->setGeometry(6, y, 139, 2);
}

// Takes the name, limits, step, typed length and default from the field's row in the table, so a
// change there needs no change here. The row's name becomes the object name; it is passed with its
// length because a string view need not end in a null character.
SpinEdit* createSpinEdit(QWidget* parent, TweakField field, const QRect& geometry)
{
    const core::SpinField& range = core::spinField(field);
    auto* edit = new SpinEdit(parent);
    edit->setObjectName(
        QLatin1String(range.name.data(), static_cast<qsizetype>(range.name.size())));
    edit->setGeometry(geometry);
    edit->setFont(windowFont());
    edit->setRange(range.min, range.max);
    edit->setStep(range.step);
    edit->setMaxLength(range.typedLength);
    edit->setValue(range.defaultValue);
    return edit;
}

} // namespace

// The order of the steps matters: connectHandlers dereferences the controls, so the create
// functions come first, and declareStoredValues must have given FormStorage1 its group before
// FormCreate applies the stored values.
TfmTurning::TfmTurning(ZChainState& state, IndicatorSettings& indicators, int left,
                       Services services, const QString& iniPath, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      FormStorage1(*this, "TfmTurning",
                   settings::FormStorage::Option::Position | settings::FormStorage::Option::State),
      state_(state), indicators_(indicators), left_(left), services_(services)
{
    setObjectName(QStringLiteral("fmTurning"));
    setWindowTitle(QStringLiteral("Tweak : Vistrel v" VISTREL_VERSION));
    setFont(windowFont());
    // The children are placed by fixed coordinates that fill this size exactly: the tuning box
    // ends at 96 + 273 = 369, and the joystick box is 345 wide.
    setFixedSize(345, 369);
    createDeviceBox();
    createTuningBox();
    createSearchButton();
    createModeAndSign();
    createHotKeyBox();
    connectHandlers();
    declareStoredValues();

    // A repeating timer that tm1stTimer stops at its first timeout. Timeouts are delivered by the
    // event loop, so starting it ahead of FormCreate does not make it fire in the middle of the
    // constructor.
    tm1st_ = new QTimer(this);
    tm1st_->setObjectName(QStringLiteral("tm1st"));
    tm1st_->setInterval(kStartUpDelay);
    connect(tm1st_, &QTimer::timeout, this, &TfmTurning::tm1stTimer);
    tm1st_->start();

    FormCreate(iniPath);
    // A device plugged in or pulled out shows in the box without a search.
    services_.joystick.setDevicesChangedHandler([this] { ReadDeviceInfo(); });
}

// The devices handler captures this, so it is cleared before anything is taken down. The storage
// may still write the section, which reads the controls through settings(); they exist here
// because ~QWidget deletes the children after this body has run.
TfmTurning::~TfmTurning()
{
    services_.joystick.setDevicesChangedHandler({});
    FormStorage1.windowDestroying();
    FormDestroy();
}

// Replaces the list; the windows stay owned by the caller. It has an effect only if set before
// tm1stTimer runs, and the pointers must still be valid then, as the list is used without a check.
void TfmTurning::setHiddenAtStartUp(QList<QWidget*> windows)
{
    hiddenAtStartUp_ = std::move(windows);
}

// The texts given to the value labels are placeholders until FormCreate calls ReadDeviceInfo.
// Labels that change later are kept in members; the captions are not.
void TfmTurning::createDeviceBox()
{
    QGroupBox* box = addGroup(this, "v", QStringLiteral(" Joystick Info "), {0, 0, 345, 89});
    box->setToolTip(tr("Информация о джойстике с выбранным ID."));

    Label* idLabel =
        addLabel(box, "Label1", QStringLiteral("Joystick ID:"), {24, 16, 0, 13}, false);
    // The label was created with width 0 and would show nothing without this.
    idLabel->adjustSize();
    seID_ = createSpinEdit(box, TweakField::seID, {88, 8, 57, 21});
    seID_->setToolTip(tr("ID - номер выбранного джойстика."));

    lbConnected_ = addLabel(box, "lbConnected", QStringLiteral("not connected"), {168, 16, 161, 13},
                            true, Qt::AlignHCenter);
    addLabel(box, "Label14", QStringLiteral("Manufacturer :"), {8, 32, 73, 13}, false,
             Qt::AlignRight);
    lbMid_ = addLabel(box, "lbMid", QStringLiteral("00"), {88, 32, 41, 13}, true);
    addLabel(box, "Label15", QStringLiteral("Product :"), {16, 48, 65, 13}, false, Qt::AlignRight);
    lbPid_ = addLabel(box, "lbPid", QStringLiteral("00"), {88, 48, 41, 13}, true);
    addLabel(box, "Label4", QStringLiteral("Axes :"), {160, 32, 65, 13}, false, Qt::AlignRight);
    lbAxes_ = addLabel(box, "lbAxes", QStringLiteral("00"), {232, 32, 25, 13}, true);
    addLabel(box, "Label5", QStringLiteral("Buttons :"), {160, 48, 65, 13}, false, Qt::AlignRight);
    lbButtons_ = addLabel(box, "lbButtons", QStringLiteral("00"), {232, 48, 25, 13}, true);
    addLabel(box, "Label3", QStringLiteral("Name :"), {16, 64, 65, 13}, false, Qt::AlignRight);
    lbName_ = addLabel(box, "lbName", QString(), {88, 64, 249, 13}, true);
}

// Places one row of the tuning box: a right-aligned caption at x = 8 and the edit at x = 88.
// Callers pass labelTop 4 pixels below fieldTop (12 and 8 for Zmax) to line the text up with the
// edit. The hint arrives marked with QT_TR_NOOP and is translated here, so it must be a literal
// marked at the call for the translation tools to find it.
SpinEdit* TfmTurning::addField(QGroupBox* box, TweakField field, const char* label,
                               const char* labelName, int labelTop, int labelWidth, int fieldTop,
                               const char* hint)
{
    addLabel(box, labelName, QLatin1String(label), {8, labelTop, labelWidth, 13}, false,
             Qt::AlignRight);
    SpinEdit* edit = createSpinEdit(box, field, {88, fieldTop, 57, 21});
    edit->setToolTip(tr(hint));
    return edit;
}

// Rows within a group are 24 pixels apart, and the bevels sit in the wider gaps: the one at 66
// lies between the Zmin edit, which ends at 32 + 21 = 53, and the next edit at 72.
void TfmTurning::createTuningBox()
{
    QGroupBox* box = addGroup(this, "GroupBox1", QStringLiteral(" Z-axe: "), {0, 96, 153, 273});

    sbZmax_ = addField(box, TweakField::sbZmax, "Z max", "Label6", 12, 72, 8,
                       QT_TR_NOOP("Zmax (Zmin...65535) - задает максимальную координату\r\n"
                                  "по оси Z. Координаты, равные и большие Zmax, будут\r\n"
                                  "соответствовать углу обзора 30 градусов\r\n"
                                  "- \"Прильнуть к прицелу\"."));
    sbZmin_ = addField(box, TweakField::sbZmin, "Z min", "Label7", 36, 72, 32,
                       QT_TR_NOOP("Zmin (0...Zmax) - задает минимальную координату по оси Z.\r\n"
                                  "Координаты, равные и меньшие Zmin, будут соответствовать\r\n"
                                  "углу обзора 90 градусов - \"Широкоугольный обзор\"."));
    addBevel(box, "Bevel1", 66);
    seXZk_ = addField(box, TweakField::seXZk, "Xz Coefficient:", "Label9", 76, 73, 72,
                      QT_TR_NOOP("(0 ... 500) - компенсация спада координаты Z\r\n"
                                 "при отклонении обзора от центра по оси X."));
    seYZk_ = addField(box, TweakField::seYZk, "Yz Coefficient:", "Label8", 100, 73, 96,
                      QT_TR_NOOP("(0 ... 500) - компенсация спада координаты Z\r\n"
                                 "при отклонении обзора от центра по оси Y."));
    sbZoffset_ =
        addField(box, TweakField::sbZoffset, "Z offset", "Label18", 124, 73, 120,
                 QT_TR_NOOP("(-100...100) - смещение, необходимое для компенсации\r\n"
                            "несимметричного влияния на Z координаты Y.\r\n"
                            "(если излучатель закреплен на лбу, приблизительно равно -25)"));
    sbRadius_ = addField(box, TweakField::sbRadius, "Radius", "Label16", 148, 73, 144,
                         QT_TR_NOOP("(0...141) - задает максимальное расстояние от прицела,\r\n"
                                    "на котором будет действовать управление по координате Z.\r\n"
                                    "Красная окружность на индикаторе показывает эту границу."));
    addBevel(box, "Bevel2", 178);
    sbHisteresis_ =
        addField(box, TweakField::sbHisteresis, "Hysteresis", "Label19", 188, 73, 184,
                 QT_TR_NOOP("(0...100) - гистерезис по оси Z. Определяет сдвиги границ\r\n"
                            "ступеней в процентах от (Zmax-Zmin) при увеличении\r\n"
                            "и уменьшении координаты Z. Это дает возможность\r\n"
                            "устранить \"дрожание\" по оси Z на границах ступеней обзора."));
    seSmooth_ = addField(box, TweakField::seSmooth, "Smotth Z", "Label2", 212, 73, 208,
                         QT_TR_NOOP("(1 ... 64) Уровень сглаживания координат по оси Z."));
    sbDZtime_ = addField(box, TweakField::sbDZtime, "dZ time", "Label17", 236, 73, 232,
                         QT_TR_NOOP("(10...100) - временной интервал в миллисекундах,\r\n"
                                    "через который посылаются, при необходимости,\r\n"
                                    "виртуальные нажатия кнопок F11 и F12."));
}

void TfmTurning::createSearchButton()
{
    btSearchVL_ = new SpeedButton(this);
    btSearchVL_->setObjectName(QStringLiteral("btSearchVL"));
    btSearchVL_->setGeometry(160, 104, 177, 33);
    btSearchVL_->setFont(windowBoldFont());
    btSearchVL_->setCaption(QStringLiteral("  Search Vistrel"));
    btSearchVL_->setGlyph(pictures::binocularsGlyph());
    btSearchVL_->setSpacing(0);
    btSearchVL_->setContentAlignment(Qt::AlignRight);
    btSearchVL_->setCursor(Qt::PointingHandCursor);
    // The button's hint is kept but never shown as a tooltip.
    btSearchVL_->setStatusTip(tr("Найти Vistrel"));
}

void TfmTurning::createModeAndSign()
{
    auto* signBox = new GroupBox(this);
    signBox->setObjectName(QStringLiteral("GroupBox3"));
    signBox->setGeometry(160, 224, 185, 49);
    cbShow_ = new QCheckBox(QStringLiteral("Show Z sign"), signBox);
    cbShow_->setObjectName(QStringLiteral("cbShow"));
    cbShow_->setGeometry(8, 16, 169, 17);
    cbShow_->setChecked(core::kDefaultShowZSign);
    cbShow_->setToolTip(tr("Показывать OnScreen индикатор\r\nвключения управления по осиZ."));

    rgZtype_ = new RadioGroup(QStringLiteral("Z-control: "), this);
    rgZtype_->setObjectName(QStringLiteral("rgZtype"));
    rgZtype_->setGeometry(160, 272, 185, 49);
    rgZtype_->setFont(windowBoldFont());
    QStringList items;
    // A caption's position here is the index ApplyZControlMode switches on and the value stored as
    // rgZtype: 0 and 1 show a step scale, 2 hides it. Reordering the captions would change the
    // meaning of both.
    for (std::string_view caption : core::kZModeCaptions) {
        items << QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size()));
    }
    rgZtype_->setItems(items);
    rgZtype_->setColumns(3);
    rgZtype_->setItemIndex(core::kDefaultZModeIndex);
    rgZtype_->setToolTip(tr("Режим управления по оси Z:\r\n3 - трехступенчатый,\r\n"
                            "13 - тринадцатиступенчатый,\r\n"
                            "Off - управление по оси Z отключено."));
}

// Editing the field registers nothing by itself. The value is taken when bHotKey_ is clicked, by
// the user or from FormActivate and FormResize.
void TfmTurning::createHotKeyBox()
{
    auto* box = new GroupBox(QStringLiteral(" HotKey: "), this);
    box->setObjectName(QStringLiteral("GroupBox2"));
    box->setGeometry(160, 320, 185, 49);
    box->setToolTip(tr("Горячая кнопка ВКЛ/ВЫКЛ оси Z"));

    hotKey_ = new HotKeyEdit(box);
    hotKey_->setObjectName(QStringLiteral("HotKey"));
    hotKey_->setGeometry(8, 20, 121, 19);
    hotKey_->setHotKey(static_cast<std::uint16_t>(core::kDefaultHotKey));
    hotKey_->setToolTip(tr("Назначьте Вашу Горячую кнопку"));

    bHotKey_ = new QPushButton(QStringLiteral("OK"), box);
    bHotKey_->setObjectName(QStringLiteral("bHotKey"));
    bHotKey_->setGeometry(136, 16, 41, 25);
    bHotKey_->setToolTip(tr("Принять изменения"));
}

// After the defaults are in: the window description's values raise no handler; the first
// show applies them all (showEvent).
void TfmTurning::connectHandlers()
{
    // Three signals lead to the same reading of the device, so a click or a key in the field
    // queries the joystick again even when the ID stays the same.
    connect(seID_, &SpinEdit::changed, this, &TfmTurning::seIDChange);
    connect(seID_, &SpinEdit::clicked, this, &TfmTurning::seIDClick);
    connect(seID_, &SpinEdit::keyPressed, this, &TfmTurning::seIDKeyDown);
    connect(sbZmax_, &SpinEdit::changed, this, &TfmTurning::sbZmaxChange);
    connect(sbZmin_, &SpinEdit::changed, this, &TfmTurning::sbZminChange);
    connect(sbRadius_, &SpinEdit::changed, this, &TfmTurning::sbRadiusChange);
    connect(seSmooth_, &SpinEdit::changed, this, &TfmTurning::seSmoothChange);
    connect(sbDZtime_, &SpinEdit::changed, this, &TfmTurning::sbDZtimeChange);
    connect(rgZtype_, &RadioGroup::clicked, this, &TfmTurning::rgZtypeClick);
    connect(btSearchVL_, &SpeedButton::clicked, this, &TfmTurning::btSearchVLClick);
    connect(bHotKey_, &QPushButton::clicked, this, &TfmTurning::bHotKeyClick);
    connect(&services_.hotKeys, &platform::HotKeys::activated, this, &TfmTurning::HotKeyMessage);
    // After the handlers: the chain, at rest, takes the new values at once.
    const auto giveTuning = [this] { indicators_.setTuning(settings()); };
    // Slots run in the order they were connected, so settings() is read after the field's own
    // handler has corrected Zmax or Zmin. For seXZk_, seYZk_, sbZoffset_ and sbHisteresis_ this is
    // the only slot connected here. sbDZtime_ is not in the list: a new value there travels along
    // with the next change of a listed field.
    for (SpinEdit* field : {seID_, sbZmax_, sbZmin_, seXZk_, seYZk_, sbZoffset_, sbRadius_,
                            sbHisteresis_, seSmooth_}) {
        connect(field, &SpinEdit::changed, this, giveTuning);
    }
    connect(rgZtype_, &RadioGroup::clicked, this, giveTuning);
}

// The section's text becomes values by the one reader of the Tweak section, the trace tools'
// too; the fields then take them as changes made by the user.
void TfmTurning::declareStoredValues()
{
    // Both functions work on the live controls through this, so FormStorage1 must not call them
    // once the controls are gone; the destructor's order sees to that.
    FormStorage1.addGroup([this] { return settings::tweakSectionTexts(settings()); },
                          [this](const settings::IniText& section) {
                              applySettings(settings::readTweakSection(section, settings()));
                          });
}

core::TweakSettings TfmTurning::settings() const
{
    core::TweakSettings s;
    const auto fields = spinFields();
    // The loop index doubles as the TweakField value, so slot i of spinFields() must be the
    // control for enumerator i. A mismatch would compile and silently swap values, both here and
    // in applySettings.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        s.spin(static_cast<TweakField>(i)) = fields[i]->value();
    }
    s.cbShow = cbShow_->isChecked();
    s.rgZtype = rgZtype_->itemIndex();
    s.HotKey = hotKey_->hotKey();
    return s;
}

void TfmTurning::applySettings(const core::TweakSettings& values)
{
    // Zmax is slot 1 and Zmin slot 2, so sbZmaxChange checks a new Zmax against the Zmin still in
    // the field, not the one about to be set. Listed fields that change also hand over the tuning
    // at once, so the chain sees mixtures of old and new values until the loop ends.
    const auto fields = spinFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i]->setValue(values.spin(static_cast<TweakField>(i)));
    }
    cbShow_->setChecked(values.cbShow);
    rgZtype_->setItemIndex(values.rgZtype);
    hotKey_->setHotKey(static_cast<std::uint16_t>(values.HotKey));
}

std::array<SpinEdit*, core::kTweakFields.size()> TfmTurning::spinFields() const
{
    // The order must follow the TweakField enumerators, since settings() and applySettings()
    // convert the position into the field.
    return {seID_,      sbZmax_,   sbZmin_,       seXZk_,    seYZk_,
            sbZoffset_, sbRadius_, sbHisteresis_, seSmooth_, sbDZtime_};
}

// Reads the check box at the time of the call, which is why cbShow_ needs no change handler.
bool TfmTurning::showZSign() const
{
    return cbShow_->isChecked();
}

void TfmTurning::toggleShown()
{
    toggleWindow(*this, WindowHidden);
}

// DeviceConnected is cleared first so that ReadDeviceInfo does not release a joystick that was
// never read. That first reading uses the default ID; if the stored ID differs, applying it raises
// seIDChange, which lets go of the first device and reads the other. The file name must be set
// before the values are applied.
void TfmTurning::FormCreate(const QString& iniPath)
{
    move(left_, 0);
    FormStorage1.setIniFileName(iniPath);
    WindowHidden = true;
    JoyId = 0;
    state_.DeviceConnected = false;
    ReadDeviceInfo();
    // Created to be shown at once: the stored values, the hotkey among them, must be in the
    // fields before the show's resize registers the hotkey.
    FormStorage1.applyStoredValues();
}

void TfmTurning::FormDestroy()
{
    // The method is public and the destructor calls it too. HotKeyAtom and DeviceConnected keep
    // their values below, so without this flag a second run would unregister and release again.
    if (destroyed_) {
        return;
    }
    destroyed_ = true;
    if (HotKeyAtom != 0) {
        services_.hotKeys.unregisterHotKey(HotKeyAtom);
    }
    if (state_.DeviceConnected) {
        services_.joystick.release(static_cast<unsigned>(JoyId));
    }
}

// Clicks the OK button in code, so each activation registers whatever the hotkey field holds,
// including a combination typed but not confirmed. This is also how a key held by another program
// is tried again from this window.
void TfmTurning::FormActivate()
{
    bHotKey_->click();
}

// The window has a fixed size, so the resize to expect is the one that comes with its first show.
void TfmTurning::FormResize()
{
    bHotKey_->click();
}

void TfmTurning::FormCloseQuery(bool& canClose)
{
    closeOrHide(*this, WindowHidden, canClose);
}

bool TfmTurning::event(QEvent* event)
{
    // The hotkey is registered before the base class sees the event, and the event is still passed
    // on, so normal activation handling is kept.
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
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored; the values have not changed then and need not be pushed again.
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
        // The section is written before the window hides, which would take a typed value.
        for (SpinEdit* field : findChildren<SpinEdit*>()) {
            // findChildren searches recursively, so the edits inside the group boxes are reached
            // as well. Taking a typed value can run its handlers and move Zmax or Zmin, so this
            // must be finished before closeAccepted.
            field->finishEditing();
        }
        FormStorage1.closeAccepted();
    }
}

// Brings the joystick, the shared state, the labels and the Indicators window in line with the ID
// in the field. caps refers to state_.caps, so readCaps overwrites the shared record directly.
void TfmTurning::ReadDeviceInfo()
{
    platform::JoyCaps& caps = state_.caps;
    // Must come before JoyId is overwritten, or the wrong device would be released: going from a
    // connected ID 0 to 2 means release(0), then JoyId = 2, then readCaps(2).
    if (state_.DeviceConnected) {
        services_.joystick.release(static_cast<unsigned>(JoyId));
    }
    JoyId = seID_->value();
    services_.joystick.readCaps(static_cast<unsigned>(JoyId), caps);
    state_.DeviceConnected = core::isConnected(caps.wMid, caps.wPid);
    lbMid_->setText(QString::fromStdString(core::idText(caps.wMid)));
    lbPid_->setText(QString::fromStdString(core::idText(caps.wPid)));
    lbConnected_->setText(state_.DeviceConnected ? QStringLiteral("connected")
                                                 : QStringLiteral("not connected"));
    // The name buffer is passed with its full size instead of as a C string, so a name without a
    // terminator is not read past its end. sizeof gives that size only while szPname is an array.
    DeviceName = QString::fromStdString(core::deviceName(
        caps.wMid, caps.wPid, std::string_view(caps.szPname, sizeof caps.szPname)));
    lbName_->setText(DeviceName);
    lbButtons_->setText(QString::number(caps.wNumButtons));
    lbAxes_->setText(QString::number(caps.wNumAxes));
    indicators_.showDeviceState(state_.DeviceConnected, JoyId);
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

// Keeps Zmax consistent with Zmin, then passes on the upper output bound and both the top and the
// height of the band.
void TfmTurning::sbZmaxChange()
{
    if (const auto corrected = core::zmaxCorrection(sbZmax_->value(), sbZmin_->value())) {
        // Raises this handler again, nested, for the corrected value.
        sbZmax_->setValue(static_cast<int>(*corrected));
    }
    // Read back from the fields because the correction above may have changed Zmax. After a
    // correction the nested call has already sent these values; the outer call sends the same ones
    // again.
    const int zMax = sbZmax_->value();
    const int zMin = sbZmin_->value();
    indicators_.setOutputMax(core::outputBound(zMax));
    indicators_.setBand(core::bandTop(zMax), core::bandHeight(zMax, zMin));
}

// Mirrors sbZmaxChange, with the correction applied to Zmin. The top of the band is derived from
// Zmax alone, so only the height has to be sent here.
void TfmTurning::sbZminChange()
{
    if (const auto corrected = core::zminCorrection(sbZmin_->value(), sbZmax_->value())) {
        sbZmin_->setValue(static_cast<int>(*corrected));
    }
    const int zMax = sbZmax_->value();
    const int zMin = sbZmin_->value();
    indicators_.setOutputMin(core::outputBound(zMin));
    indicators_.setBandHeight(core::bandHeight(zMax, zMin));
}

// The circle depends on the indicator's width as well as the radius, and the width is read at this
// moment; a later change of width needs another call.
void TfmTurning::sbRadiusChange()
{
    indicators_.setRadiusCircle(
        core::radiusCircle(sbRadius_->value(), indicators_.indicatorWidth()));
}

void TfmTurning::seSmoothChange()
{
    indicators_.setSmoothLevel(core::smoothingLevel(seSmooth_->value()));
}

void TfmTurning::sbDZtimeChange()
{
    // The step timer keeps its 20 ms; the value is only stored.
}

void TfmTurning::rgZtypeClick()
{
    ApplyZControlMode();
}

// Calls the handlers directly instead of through the controls' signals, so it works for unchanged
// values. The tuning is connected to the signals and is not handed over here, except when a
// correction of Zmax or Zmin changes a field.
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
    switch (rgZtype_->itemIndex()) {
    case 0:
    case 1:
        indicators_.showStepScale(rgZtype_->itemIndex());
        break;
    case 2:
        indicators_.hideStepScale();
        break;
    // With no selection, the step scale stays as it was.
    default:
        break; // no item selected
    }
}

// Overwrites state_.caps and sets DeviceConnected by the search's own test, which differs from the
// isConnected test of ReadDeviceInfo. Both results are provisional, so the search ends in
// ReadDeviceInfo whichever way it goes.
bool TfmTurning::probeJoyId()
{
    platform::JoyCaps& caps = state_.caps;
    services_.joystick.readCaps(static_cast<unsigned>(JoyId), caps);
    state_.DeviceConnected = core::matchesSearch(caps.wMid, caps.wPid);
    return state_.DeviceConnected;
}

// Probes from ID 0 upwards and stops at the first match. With no match, JoyId reaches 16 and the
// loop ends before probing it; the field then gets its earlier ID back, and ReadDeviceInfo sets
// JoyId from the field.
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
        // If the field already holds the found ID, setValue raises no change and seIDChange does
        // not run; the explicit ReadDeviceInfo covers that case.
        seID_->setValue(JoyId);
        ReadDeviceInfo();
        services_.dialogs.information(QStringLiteral("Vistrel information"),
                                      QStringLiteral("Vistrel is found with ID = ") +
                                          QString::number(JoyId));
        return;
    }
    seID_->setValue(previous);
    ReadDeviceInfo();
    services_.dialogs.error(QStringLiteral("Vistrel warning"),
                            QStringLiteral("Vistrel is not found!"));
}

// The value registered under the hotkey's atom, in place of whatever was registered before:
// one combination at a time is ours.
void TfmTurning::registerHotKey(std::uint16_t value)
{
    // The low byte is the key and the top three bits are the modifiers; bits 8 to 12 are ignored.
    // For 0x4070 the key is 0x70 and 0x4070 >> 13 is 2, which ModifierTable maps to ModControl. A
    // 16-bit value shifted by 13 is at most 7, so the index stays within the table's eight
    // entries.
    state_.HotKeyVk = value & 0xFFu;
    state_.HotKeyMods = ModifierTable[value >> 13];
    // The old combination is dropped before the new one is judged, so an empty or refused value
    // leaves no hotkey in force. Registering the same value again also takes this path.
    if (HotKeyAtom != 0) {
        services_.hotKeys.unregisterHotKey(HotKeyAtom);
    }
    HotKeyAtom = services_.hotKeys.atom(QLatin1String(kHotKeyName));
    // Recorded before the outcome is known, because retryHotKey needs the value precisely when it
    // was refused.
    appliedHotKey_ = value;
    if (state_.HotKeyVk == 0) {
        sayHotKeyState(value, HotKeyState::Empty);
        return;
    }
    // Only a settings file can hold such a value now: the field refuses it.
    if (swallowsTyping(value)) {
        sayHotKeyState(value, HotKeyState::SwallowsTyping);
        return;
    }
    using platform::HotKeyRefusal;
    // The outcome is kept as a HotKeyState because retryHotKey later decides by it whether another
    // attempt is worthwhile.
    switch (services_.hotKeys
                .registerHotKey(HotKeyAtom, state_.HotKeyMods,
                                static_cast<std::uint8_t>(state_.HotKeyVk))
                .refusal) {
    case HotKeyRefusal::None:
        sayHotKeyState(value, HotKeyState::InForce);
        break;
    case HotKeyRefusal::HeldElsewhere:
        sayHotKeyState(value, HotKeyState::HeldElsewhere);
        break;
    case HotKeyRefusal::NoSuchKey:
        sayHotKeyState(value, HotKeyState::NoSuchKey);
        break;
    case HotKeyRefusal::NoDisplay:
        sayHotKeyState(value, HotKeyState::NoDisplay);
        break;
    }
}

void TfmTurning::sayHotKeyState(std::uint16_t value, HotKeyState state)
{
    // Stored ahead of the early returns, so retryHotKey sees the latest outcome even when nothing
    // is said.
    hotKeyState_ = state;
    const QString key = hotKeyText(value);
    if (state == HotKeyState::InForce) {
        // Success is reported only after a refusal was. Clearing the record also means that the
        // same refusal is told again if it returns later.
        if (saidRefusal_) {
            saidRefusal_.reset();
            sayOnStderr(QStringLiteral("Vistrel: the hotkey %1 switches Z control now.").arg(key));
        }
        return;
    }
    // Without X the program has said already that Z control cannot work.
    if (state == HotKeyState::NoDisplay || saidRefusal_ == std::pair(value, state)) {
        // Each activation of the window registers again, so a repeated refusal must stay quiet. If
        // 0x4070 is held elsewhere twice in a row, one message appears; a different value or a
        // different reason makes a new pair and is told.
        return;
    }
    saidRefusal_ = std::pair(value, state);
    const QString button =
        QStringLiteral(" Until then the \"Z moving\" button of the Indicators window switches "
                       "Z control.");
    QString text;
    switch (state) {
    case HotKeyState::Empty:
        text = QStringLiteral("Vistrel has no hotkey: the hotkey field of the Tweak window is "
                              "empty.") +
               button;
        break;
    case HotKeyState::SwallowsTyping:
        text = QStringLiteral("Vistrel does not take the hotkey %1: alone it would swallow "
                              "ordinary typing. Choose a key with Ctrl, Alt or Shift, or a "
                              "function key, in the Tweak window.")
                   .arg(key) +
               button;
        break;
    case HotKeyState::HeldElsewhere:
        text = QStringLiteral("Vistrel cannot take the hotkey %1: another program holds it. "
                              "Vistrel takes it once it is free, when its tray menu opens or "
                              "the Tweak window is activated.")
                   .arg(key) +
               button;
        break;
    case HotKeyState::NoSuchKey:
        text = QStringLiteral("Vistrel cannot take the hotkey %1: no key of this keyboard "
                              "carries it. Choose another in the Tweak window.")
                   .arg(key) +
               button;
        break;
    // Both states returned earlier; they are listed so that the switch names each enumerator.
    case HotKeyState::InForce:
    case HotKeyState::NoDisplay:
        return;
    }
    sayOnStderr(text);
    // Once the handler that registered has finished: the start-up timer hides the windows
    // first, and no activation waits on a box.
    QTimer::singleShot(0, this, [this, text] {
        // The text was copied into the lambda, since the local variable is gone by now. With this
        // as the timer's context, the box is dropped if the window is destroyed first.
        services_.dialogs.error(QStringLiteral("Vistrel warning"), text);
    });
}

void TfmTurning::bHotKeyClick()
{
    registerHotKey(hotKey_->hotKey());
}

// Registers the stored hotkey, so the key works even if the window never gets activated. A refusal
// box is postponed to the event loop and therefore cannot hold up the hiding. FormCreate has
// already set WindowHidden to true, so the flag needs no change here.
void TfmTurning::tm1stTimer()
{
    registerHotKey(hotKey_->hotKey());
    tm1st_->stop();
    for (QWidget* window : hiddenAtStartUp_) {
        window->hide();
    }
}

// Uses the last applied value, not the field, so an edit not yet confirmed is not taken when the
// tray menu opens. The two states tested can change while the value stays the same; Empty and
// SwallowsTyping follow from the value itself, so a retry would be pointless.
void TfmTurning::retryHotKey()
{
    if (hotKeyState_ == HotKeyState::HeldElsewhere || hotKeyState_ == HotKeyState::NoSuchKey) {
        registerHotKey(appliedHotKey_);
    }
}

// The signal carries the identifier of the registration that fired; anything but this window's own
// is ignored.
void TfmTurning::HotKeyMessage(quint32 id)
{
    if (id != HotKeyAtom) {
        return;
    }
    switchZControl();
}

// Does not depend on a registered hotkey, so it also works when the combination was refused.
void TfmTurning::switchZControl()
{
    services_.dialogs.beep();
    indicators_.flipSwitch();
}

} // namespace vistrel::ui
