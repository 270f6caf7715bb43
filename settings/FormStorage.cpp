#include "settings/FormStorage.h"

#include "settings/FormVersion.h"
#include "settings/IniFile.h"
#include "settings/IniText.h"
#include "settings/ValueText.h"

#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <limits>
#include <optional>
#include <string_view>

namespace vistrel::settings {

namespace {

FormStorage::Screen primaryScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {};
    }
    return {qRound(screen->logicalDotsPerInch()), screen->size()};
}

std::optional<int> toInt(std::optional<long long> v)
{
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*v);
}

std::vector<std::string_view> splitWords(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = text.find_first_not_of(", \t", pos);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(text.find_first_of(", \t", start), text.size());
        words.push_back(text.substr(start, end - start));
        pos = end;
    }
    return words;
}

int wordOr(const std::vector<std::string_view>& words, std::size_t index, int fallback)
{
    if (index >= words.size()) {
        return fallback;
    }
    return toInt(parseInteger(words[index])).value_or(fallback);
}

std::string fourNumbers(int a, int b, int c, int d)
{
    return std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," +
           std::to_string(d);
}

class Flag
{
public:
    explicit Flag(bool& flag) : flag_(flag) { flag_ = true; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;
    ~Flag() { flag_ = false; }

private:
    bool& flag_;
};

} // namespace

FormStorage::FormStorage(QWidget& window, std::string section, Options options)
    : window_(window), section_(std::move(section)), options_(options), screen_(primaryScreen)
{
    window_.installEventFilter(this);
}

void FormStorage::setIniFileName(const QString& path)
{
    path_ = std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString FormStorage::iniFileName() const
{
    return QFile::decodeName(path_.c_str());
}

void FormStorage::addKey(std::string key, std::function<std::string()> text,
                         std::function<void(const std::string&)> apply)
{
    entries_.push_back({[key, text = std::move(text)] {
                            return IniFile::Values{{key, text()}};
                        },
                        [this, key, apply = std::move(apply)](const IniText& ini) {
                            // A missing key leaves the value as it is.
                            if (const auto stored = ini.value(section_, key)) {
                                apply(*stored);
                            }
                        }});
}

void FormStorage::addBoolean(std::string key, std::function<bool()> get,
                             std::function<void(bool)> set)
{
    addKey(
        std::move(key), [get = std::move(get)] { return formatBoolean(get()); },
        [set = std::move(set)](const std::string& text) {
            if (const auto value = parseBoolean(text)) {
                set(*value);
            }
        });
}

void FormStorage::addInteger(std::string key, std::function<int()> get,
                             std::function<void(int)> set)
{
    addKey(
        std::move(key), [get = std::move(get)] { return std::to_string(get()); },
        [set = std::move(set)](const std::string& text) {
            set(toInt(parseInteger(text)).value_or(0));
        });
}

void FormStorage::addNumber(std::string key, int min, int max, std::function<int()> get,
                            std::function<void(int)> set)
{
    addKey(
        std::move(key), [get = std::move(get)] { return formatNumber(get()); },
        [set = std::move(set), min, max](const std::string& text) {
            if (const auto value = parseNumber(text, min, max)) {
                set(*value);
            }
        });
}

void FormStorage::addGroup(std::function<IniFile::Values()> texts,
                           std::function<void(const IniText&)> apply)
{
    entries_.push_back({std::move(texts), std::move(apply)});
}

void FormStorage::setApplicationMinimize(std::function<bool()> isMinimized,
                                         std::function<void()> minimize)
{
    appIsMinimized_ = std::move(isMinimized);
    minimizeApp_ = std::move(minimize);
}

void FormStorage::setWriteFailedHandler(std::function<void(const QString&)> handler)
{
    writeFailed_ = std::move(handler);
}

QString FormStorage::writeFailedMessage(const QString& path)
{
    return QStringLiteral("Unable to write to %1.").arg(path);
}

void FormStorage::setFrameExtents(QMargins extents)
{
    frameExtents_ = extents;
}

bool FormStorage::shownOnScreen() const
{
    return window_.isVisible() && !window_.testAttribute(Qt::WA_DontShowOnScreen);
}

QRect FormStorage::outerFrame() const
{
    const QRect inner = window_.geometry();
    QRect frame = window_.frameGeometry();
    // Qt's own copy of the frame follows only the window's moves; a window manager that
    // framed the window after the last one leaves it empty. The window system's answer is
    // current while the window is shown.
    if (window_.isVisible() && window_.windowHandle() != nullptr) {
        const QMargins margins = window_.windowHandle()->frameMargins();
        if (!margins.isNull()) {
            frame = inner.marginsAdded(margins);
        }
    }
    // Until the window manager has framed the window, the frame is the one it said it gives.
    if (frame == inner) {
        frame = QRect(inner.topLeft(), inner.size().grownBy(frameExtents_));
    }
    if (!window_.isMaximized() && !window_.isFullScreen()) {
        // Off the screen the frame is where it was last seen or placed: a window shown to the
        // program only has no frame of its own, and Qt's copy may be older than the last move.
        if (!shownOnScreen() && knownFrame_) {
            frame.moveTopLeft(*knownFrame_);
        }
        return frame;
    }
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                           frame.right() - inner.right(), frame.bottom() - inner.bottom());
    return window_.normalGeometry().marginsAdded(margins);
}

void FormStorage::setScreenSource(std::function<Screen()> source)
{
    screen_ = std::move(source);
}

void FormStorage::closeAccepted()
{
    writeSection(false, outerFrame());
}

void FormStorage::windowDestroying()
{
    if (destroyed_) {
        return;
    }
    destroyed_ = true;
    // Read while shown: once hidden, the window manager may take the frame away before the
    // program asks for it.
    const QRect frame = outerFrame();
    window_.hide();
    if (!written_) {
        writeSection(true, frame);
    }
}

bool FormStorage::writeBeforeExit()
{
    if (destroyed_ || written_) {
        return true;
    }
    return writeSection(true, outerFrame(), false);
}

bool FormStorage::eventFilter(QObject* watched, QEvent* event)
{
    // A spontaneous show is the window coming back from minimized, not from hidden.
    if (watched != &window_) {
        return false;
    }
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        readSection();
        everShown_ = true;
        if (!knownFrame_) {
            knownFrame_ = window_.geometry().topLeft(); // not framed yet: the frame goes there
        }
    } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
               shownOnScreen() && window_.windowHandle() != nullptr) {
        const QMargins margins = window_.windowHandle()->frameMargins();
        if (!margins.isNull()) {
            knownFrame_ = window_.geometry().topLeft() - QPoint(margins.left(), margins.top());
        }
    }
    return false;
}

void FormStorage::readSection()
{
    readStored(true);
}

void FormStorage::applyStoredValues()
{
    readStored(false);
}

void FormStorage::readStored(bool wholeSection)
{
    if (path_.empty() || reading_) {
        return;
    }
    const Flag reading(reading_);
    if (wholeSection) {
        written_ = false;
    }
    // One read of the file for the whole pass, however many values it holds.
    const IniText ini = IniFile(path_).load().section(section_);
    if (formVersionApplies(ini, section_)) {
        const Options parts = wholeSection ? options_ : Options();
        if (parts.testFlag(Option::Position)) {
            readPosition(ini);
        }
        if (parts.testFlag(Option::State)) {
            readShowState(ini);
        }
        readValues(ini);
        if (parts.testFlag(Option::ActiveControl)) {
            readActiveControl(ini);
        }
    }
    if (wholeSection) {
        restored_ = true;
    }
}

void FormStorage::readPosition(const IniText& ini) const
{
    const Screen screen = screen_();
    const std::string suffix = resolutionSuffix(screen);
    const auto nonEmpty = [&](const std::string& key) -> std::optional<std::string> {
        auto text = ini.value(section_, key + suffix);
        if (!text || text->empty()) {
            text = ini.value(section_, key);
        }
        return (text && !text->empty()) ? text : std::nullopt;
    };
    // The minimized and maximized positions and the flags have no counterpart on this
    // desktop, so of the placement only the normal position is applied.
    const auto minMax = nonEmpty("MinMaxPos");
    const auto norm = nonEmpty("NormPos");
    const auto ppiText = ini.value(section_, "PixelsPerInch");
    const int ppi = toInt(parseInteger(ppiText.value_or(""))).value_or(screen.pixelsPerInch);
    if ((!minMax && !norm) || ppi != screen.pixelsPerInch) {
        return;
    }
    // Before its first showing a window's frame is not known yet; the position it was given
    // then is where its frame will go.
    const QRect frame = window_.frameGeometry();
    const QPoint current = everShown_ ? frame.topLeft() : window_.geometry().topLeft();
    // The words view this string: it must outlive them.
    const std::string normText = norm.value_or("");
    const auto words = splitWords(normText);
    const int left = wordOr(words, 0, current.x());
    const int top = wordOr(words, 1, current.y());
    // Fixed-size windows: the stored left and top with the current size, never the stored size.
    if (static_cast<long long>(left) + frame.width() > left) {
        placeFrame(QPoint(left, top));
    }
}

void FormStorage::placeFrame(QPoint topLeft) const
{
    // move() alone puts the client area there while the frame is still unknown (first
    // showing); telling the native window that the point is the frame's keeps both right.
    knownFrame_ = topLeft;
    window_.move(topLeft);
    if (QWindow* handle = window_.windowHandle()) {
        handle->setFramePosition(topLeft);
    }
}

void FormStorage::readShowState(const IniText& ini) const
{
    const auto cmd = parseInteger(ini.value(section_, "ShowCmd").value_or("")).value_or(0);
    const bool minimized = cmd == 2 || cmd == 6 || cmd == 7;
    const bool maximized = cmd == 3;
    Qt::WindowStates state = window_.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (minimized && minimizeApp_) {
        window_.setWindowState(state);
        minimizeApp_();
        return;
    }
    if (minimized) {
        state |= Qt::WindowMinimized;
    } else if (maximized) {
        state |= Qt::WindowMaximized;
    }
    window_.setWindowState(state);
}

void FormStorage::readValues(const IniText& ini) const
{
    for (const Entry& entry : entries_) {
        try {
            entry.apply(ini);
        } catch (...) {
            // A value that cannot be set is skipped; the next one is still read.
        }
    }
}

void FormStorage::readActiveControl(const IniText& ini) const
{
    const auto name = ini.value(section_, "ActiveControl");
    if (!name || name->empty()) {
        return;
    }
    const QString wanted = QString::fromStdString(*name);
    for (QWidget* child : window_.findChildren<QWidget*>()) {
        if (child->objectName().compare(wanted, Qt::CaseInsensitive) != 0) {
            continue;
        }
        if (child->focusPolicy() != Qt::NoFocus && child->isEnabled() &&
            child->isVisibleTo(&window_)) {
            child->setFocus();
        }
        return;
    }
}

bool FormStorage::writeSection(bool destroying, const QRect& frame, bool reportFailure)
{
    if (path_.empty() || !restored_) {
        return true;
    }
    // The whole section goes to the file in one replacement: a big file is rewritten once per
    // window, not once per key.
    IniFile::Values values{{"FormVersion", std::to_string(kFormVersion)}};
    addPlacement(values, destroying, frame);
    if (options_.testFlag(Option::ActiveControl)) {
        if (const QWidget* focused = focusedControl()) {
            values.emplace_back("ActiveControl", focused->objectName().toStdString());
        }
    }
    for (const Entry& entry : entries_) {
        const IniFile::Values texts = entry.texts();
        values.insert(values.end(), texts.begin(), texts.end());
    }
    if (!IniFile(path_).write(section_, values)) {
        if (writeFailed_ && reportFailure) {
            writeFailed_(iniFileName());
        }
        return false;
    }
    written_ = true;
    return true;
}

void FormStorage::addPlacement(IniFile::Values& values, bool destroying, const QRect& frame) const
{
    const Screen screen = screen_();
    const std::string suffix = resolutionSuffix(screen);
    const bool appMinimized = appIsMinimized_ && appIsMinimized_();
    const int showCmd = (appMinimized || window_.isMinimized()) ? 2 : window_.isMaximized() ? 3 : 1;
    const std::string normPos = fourNumbers(frame.left(), frame.top(), frame.left() + frame.width(),
                                            frame.top() + frame.height());
    // No separate minimized or maximized position exists here.
    const std::string minMaxPos = fourNumbers(-1, -1, -1, -1);
    values.insert(values.end(), {{"Flags", "0"},
                                 {"ShowCmd", std::to_string(showCmd)},
                                 {"PixelsPerInch", std::to_string(screen.pixelsPerInch)},
                                 {"MinMaxPos" + suffix, minMaxPos},
                                 {"MinMaxPos", minMaxPos},
                                 {"NormPos" + suffix, normPos},
                                 {"NormPos", normPos},
                                 {"Visible", destroying ? "1" : "0"}});
}

std::string FormStorage::resolutionSuffix(const Screen& screen) const
{
    return "(" + std::to_string(screen.size.width()) + "x" + std::to_string(screen.size.height()) +
           ")";
}

QWidget* FormStorage::focusedControl() const
{
    QWidget* focused = window_.focusWidget();
    if (focused == nullptr || focused == &window_ || focused->objectName().isEmpty()) {
        return nullptr;
    }
    return focused;
}

} // namespace vistrel::settings
