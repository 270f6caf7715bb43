// The X services on a real display (run under scripts/xrun): an independent client (xev)
// holds the focus and reports what reaches it; xdotool plays the user's keyboard.
#include "platform/Foreground.h"
#include "platform/HotKeys.h"
#include "platform/KeyInjector.h"
#include "platform/VirtualKeys.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Keyboard.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace vistrel::platform;

namespace {

// Runs the X key injector, hot keys and foreground service against a live X server and judges them
// by what other clients observe. An xev process holds the focus and its printed events are
// counted, xdotool types and activates windows, and the helper classes open X connections of their
// own because grabs and window ownership belong to a client. Each test gets a fresh xev and fresh
// services, so event counts start at zero. Results arrive asynchronously: expected events are
// polled for, and expected silence is checked after a wait or after a later event has shown up.
constexpr std::uint8_t VkF8 = 0x77;
constexpr std::uint8_t VkF9 = 0x78;

bool xdotool(const QStringList& args)
{
    // Blocks until xdotool ends; a program that cannot be started or crashes gives a negative
    // value and so counts as failure too.
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

QString xdotoolOutput(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    // After ten seconds whatever has been printed is used. Callers turn the text into a number, so
    // empty output becomes window 0.
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// xev in a window of its own, showing every key event that reaches it.
class Xev
{
public:
    Xev()
    {
        // Into a pipe, xev's output would normally be held back in blocks; `stdbuf -oL` makes it
        // come line by line, so events can be counted soon after they happen.
        process_.start(QStringLiteral("stdbuf"),
                       {QStringLiteral("-oL"), QStringLiteral("xev"), QStringLiteral("-name"),
                        QStringLiteral("vistrel-xev"), QStringLiteral("-geometry"),
                        QStringLiteral("300x200+100+100"), QStringLiteral("-event"),
                        QStringLiteral("keyboard")});
        process_.waitForStarted();
        // `--sync` makes the search wait until the window is visible. Only the first match is
        // kept, and no match gives 0, which `init` rejects.
        window_ = xdotoolOutput({QStringLiteral("search"), QStringLiteral("--sync"),
                                 QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                 QStringLiteral("^vistrel-xev$")})
                      .section(QLatin1Char('\n'), 0, 0)
                      .toULongLong();
    }
    ~Xev()
    {
        process_.terminate();
        process_.waitForFinished(3000);
    }

    WId window() const { return window_; }

    bool focus()
    {
        xdotool(
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window_)});
        // The window manager has the last word on activation, so the result is read back instead
        // of relying on xdotool's exit code.
        return xdotoolOutput({QStringLiteral("getactivewindow")}).toULongLong() == window_;
    }

    // Presses (or releases) of the keysym seen so far, e.g. "F11".
    int count(const QString& keysym, bool presses = true)
    {
        // Output is appended and the whole log is scanned again on each call. Counts are therefore
        // totals since this xev started, and an event that was only half printed is picked up by a
        // later call.
        log_ += QString::fromLocal8Bit(process_.readAllStandardOutput());
        const QString header =
            presses ? QStringLiteral("KeyPress event") : QStringLiteral("KeyRelease event");
        // The comma in front and the bracket behind make the match exact: looking for F1 does not
        // count a line that ends its keysym with ", F11),".
        const QString tail = QStringLiteral(", %1),").arg(keysym);
        int n = 0;
        bool inEvent = false;
        for (const QString& line : log_.split(QLatin1Char('\n'))) {
            if (line.startsWith(QStringLiteral("Key"))) {
                // An event spans several lines: the header tells press from release and a later
                // line names the keysym. The flag links the two and is cleared after the keysym
                // line, so one event counts at most once.
                inEvent = line.startsWith(header);
            } else if (inEvent && line.contains(QStringLiteral("keysym"))) {
                n += line.contains(tail) ? 1 : 0;
                inEvent = false;
            }
        }
        return n;
    }

private:
    QProcess process_;
    WId window_ = 0;
    QString log_;
};

// Another X client, on its own connection, that grabs a key on the root window.
class OtherGrabber
{
public:
    explicit OtherGrabber(std::uint8_t virtualKey)
        : connection_(xcb_connect(nullptr, nullptr)),
          root_(xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root)
    {
        // One keysym can sit on several keycodes, so each of them is grabbed. The modifier mask is
        // 0, which covers the key only while no modifier or lock is on.
        for (xcb_keycode_t k : x11::keycodesFor(connection_, keysymForVirtualKey(virtualKey))) {
            xcb_grab_key(connection_, 0, root_, 0, k, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        }
        // Requests on different connections have no fixed order between them. Waiting here makes
        // sure that the grab exists before the test tries to register the same key.
        roundTrip();
    }
    ~OtherGrabber()
    {
        // Drops the grabs for any key and modifiers, then waits, so that the key is free as soon
        // as the object is gone.
        xcb_ungrab_key(connection_, XCB_GRAB_ANY, root_, XCB_MOD_MASK_ANY);
        roundTrip();
        xcb_disconnect(connection_);
    }
    OtherGrabber(const OtherGrabber&) = delete;
    OtherGrabber& operator=(const OtherGrabber&) = delete;

private:
    // Once the reply is in, the server has carried out everything sent before.
    void roundTrip()
    {
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
};

// Another X client's top-level window, out of the window manager's hands so that it is stacked
// exactly as its client asks: a full-screen game of the older kind.
class OtherWindow
{
public:
    OtherWindow()
        : connection_(xcb_connect(nullptr, nullptr)),
          root_(xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root),
          window_(xcb_generate_id(connection_))
    {
        // The value 1 belongs to the override-redirect bit in the mask below, which keeps the
        // window manager from managing this window. The window stays unmapped until `map` is
        // called.
        const std::uint32_t values[] = {1};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, 0, 0, 640, 480, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT, values);
        roundTrip();
    }
    ~OtherWindow() { xcb_disconnect(connection_); }
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;

    void map()
    {
        xcb_map_window(connection_, window_);
        roundTrip();
    }
    // On top of all, or right above `sibling`.
    void raise(xcb_window_t sibling = XCB_NONE)
    {
        // X expects the values in the order of the mask bits, sibling before stack mode. Without a
        // sibling the array is passed from its second element, so the stack mode comes first.
        const std::uint32_t values[] = {sibling, XCB_STACK_MODE_ABOVE};
        if (sibling == XCB_NONE) {
            xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_STACK_MODE, values + 1);
        } else {
            xcb_configure_window(connection_, window_,
                                 XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
        }
        roundTrip();
    }
    // Whether `window` lies above this one among the root's children.
    bool below(xcb_window_t window)
    {
        auto* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
        if (!tree) {
            return false;
        }
        const xcb_window_t* children = xcb_query_tree_children(tree); // bottom first
        const int n = xcb_query_tree_children_length(tree);
        const auto mine = std::find(children, children + n, window_);
        const auto theirs = std::find(children, children + n, window);
        // `std::find` gives the end pointer for a window that is not a direct child of the root,
        // and that must not pass as "above". With children {a, window_, window} the positions are
        // 1 and 2, so the result is true.
        const bool result = mine != children + n && theirs != children + n && theirs > mine;
        free(tree);
        return result;
    }

private:
    void roundTrip()
    {
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_window_t window_;
};

// Another X client with managed top-level windows, on its own connection: one window each
// call, optionally with a WM_CLASS and transient for a window of any client.
class OtherClient
{
public:
    OtherClient()
        : connection_(xcb_connect(nullptr, nullptr)),
          root_(xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root)
    {
    }
    ~OtherClient() { xcb_disconnect(connection_); }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    // wmClass: instance and class, NUL-separated; empty for none.
    WId window(const QByteArray& wmClass = {}, WId transientFor = 0)
    {
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        if (!wmClass.isEmpty()) {
            // The length is passed explicitly because the value contains NUL bytes that belong to
            // the property.
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                                XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(wmClass.size()),
                                wmClass.constData());
        }
        if (transientFor != 0) {
            // The owner may belong to another connection, since window identifiers are valid
            // across the whole server.
            const auto owner = static_cast<xcb_window_t>(transientFor);
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window,
                                XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &owner);
        }
        xcb_map_window(connection_, window);
        // Class and transient hint are set before mapping, so the window manager can read them
        // when it first sees the window. The round trip ensures that the server has processed all
        // of it before the identifier is used elsewhere.
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        return window;
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_;
};

// Activates the window through the window manager, as a click would.
bool activate(WId window)
{
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
    return xdotoolOutput({QStringLiteral("getactivewindow")}).toULongLong() == window;
}

} // namespace

// Each test relies on `init` having given the focus to xev and on `cleanup` leaving no key held
// down, because keyboard state lives in the server and outlasts the objects of a test.
class X11ServicesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void injectedKeysReachTheFocusedClient();
    void injectedKeysFollowAChangedKeyboardMapping();
    void modifiersHeldFollowsTheKeyboard_data();
    void modifiersHeldFollowsTheKeyboard();
    void hotkeyFiresWhileAnotherClientHasTheFocus();
    void hotkeyFiresWithNumLockOn();
    void hotkeyNeedsItsModifiers();
    void heldHotkeyTogglesOnceAndKeysStillReachTheFocusedClient();
    void keyTakenByAnotherClientIsRefusedCleanly();
    void reRegisteringUnderTheSameIdReleasesTheOldKey();
    void unregisterReleasesExactlyItsOwnGrabs();
    void foregroundIsReadAndGivenBack();
    void keptAboveWhateverComesOnTop_data();
    void keptAboveWhateverComesOnTop();
    void gameIsKnownByItsClient_data();
    void gameIsKnownByItsClient();

private:
    void sendKeys(const QStringList& keys);

    std::unique_ptr<Xev> xev_;
    std::unique_ptr<KeyInjector> keys_;
    std::unique_ptr<HotKeys> hotkeys_;
    // Identifier for the hot key name, fetched anew for each test because `hotkeys_` is replaced
    // each time.
    quint32 id_ = 0;
};

void X11ServicesTest::initTestCase()
{
    // A failure here keeps Qt Test from running the test functions, as none of them can work
    // without an X connection.
    QVERIFY2(x11::connection(), "needs the xcb platform (run under scripts/xrun)");
}

void X11ServicesTest::init()
{
    xev_ = std::make_unique<Xev>();
    QVERIFY(xev_->window() != 0);
    // The focus has to be on xev before a test sends anything, otherwise its key counts would stay
    // at zero.
    QVERIFY(xev_->focus());
    keys_ = createKeyInjector();
    hotkeys_ = createHotKeys();
    id_ = hotkeys_->atom(QStringLiteral("VistrelHotkey"));
}

// Runs after failed tests as well. The keys released here are the ones that tests press with
// `keydown`: F7 and the three modifiers from the data table. A test that holds another key needs
// it added to this list.
void X11ServicesTest::cleanup()
{
    // A test that failed half-way may have left keys down.
    xdotool({QStringLiteral("keyup"), QStringLiteral("F7"), QStringLiteral("Control_R"),
             QStringLiteral("Alt_L"), QStringLiteral("Shift_L")});
    hotkeys_.reset();
    keys_.reset();
    xev_.reset();
}

void X11ServicesTest::sendKeys(const QStringList& keys)
{
    // xdotool presses and releases the keys in the order given, and some tests depend on that
    // order. A failing check returns only from this helper: the test is marked as failed, but its
    // remaining lines still run.
    QVERIFY(xdotool(QStringList{QStringLiteral("key")} + keys));
}

void X11ServicesTest::injectedKeysReachTheFocusedClient()
{
    keys_->pressKey(VkF11);
    keys_->pressKey(VkF11);
    keys_->pressKey(VkF12);
    QTRY_COMPARE(xev_->count(QStringLiteral("F11")), 2);
    QTRY_COMPARE(xev_->count(QStringLiteral("F12")), 1);
    // Releases are counted as well, because an injected key that stays down would otherwise go
    // unnoticed.
    QTRY_COMPARE(xev_->count(QStringLiteral("F11"), false), 2);
    QTRY_COMPARE(xev_->count(QStringLiteral("F12"), false), 1);
}

// Moves F11 to a key that had no symbol and back, with the core request any program
// (xmodmap, a layout switch) uses.
class MovedF11
{
public:
    MovedF11()
    {
        xcb_connection_t* c = x11::connection();
        const xcb_setup_t* setup = xcb_get_setup(c);
        first_ = setup->min_keycode;
        // Both ends are included: keycodes 8 to 255 make 248 rows, which still fits the 8-bit
        // count of the request.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto* map = xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, first_, static_cast<std::uint8_t>(count)), nullptr);
        if (map == nullptr) {
            // `old_` and `spare_` stay 0, so `ok` is false and the destructor changes nothing.
            return;
        }
        per_ = map->keysyms_per_keycode;
        // The reply is one flat array with `per_` symbols for each keycode, so row k starts at k *
        // per_. It is copied because the reply is freed next and the destructor needs the old row.
        syms_.assign(xcb_get_keyboard_mapping_keysyms(map),
                     xcb_get_keyboard_mapping_keysyms(map) + count * std::ptrdiff_t{per_});
        std::free(map);
        for (int k = 0; k < count; ++k) {
            const auto begin = syms_.begin() + k * std::ptrdiff_t{per_};
            // F11 counts at any shift level, and the first keycode that carries it is taken.
            if (old_ == 0 && std::find(begin, begin + per_, kF11) != begin + per_) {
                old_ = static_cast<xcb_keycode_t>(first_ + k);
            }
            // A usable spare key has no symbol at any level, so borrowing it disturbs no other
            // key. The lowest keycode is passed over.
            if (spare_ == 0 && k > 0 &&
                std::all_of(begin, begin + per_, [](auto s) { return s == 0; })) {
                spare_ = static_cast<xcb_keycode_t>(first_ + k);
            }
        }
        if (old_ != 0 && spare_ != 0) {
            // F11 goes into the first column only, the one for the key without modifiers. The
            // spare key is filled before the old one is emptied, so F11 is available at every
            // moment.
            std::vector<xcb_keysym_t> moved(per_, 0);
            moved[0] = kF11;
            set(spare_, moved);
            set(old_, std::vector<xcb_keysym_t>(per_, 0));
        }
    }
    ~MovedF11()
    {
        // Puts back the saved row of the old key, then empties the spare one. With first_ = 8,
        // per_ = 7 and old_ = 95, the row runs from index 609 up to, but not including, 616.
        if (ok()) {
            set(old_, {syms_.begin() + (old_ - first_) * std::ptrdiff_t{per_},
                       syms_.begin() + (old_ - first_ + 1) * std::ptrdiff_t{per_}});
            set(spare_, std::vector<xcb_keysym_t>(per_, 0));
        }
    }
    bool ok() const { return old_ != 0 && spare_ != 0; }

private:
    static constexpr xcb_keysym_t kF11 = 0xffc8;

    void set(xcb_keycode_t key, const std::vector<xcb_keysym_t>& syms)
    {
        xcb_connection_t* c = x11::connection();
        // The checked form waits until the server has dealt with the request, so the mapping is in
        // force on the server when this returns.
        xcb_request_check(c, xcb_change_keyboard_mapping_checked(c, 1, key, per_, syms.data()));
    }

    xcb_keycode_t first_ = 0;
    std::uint8_t per_ = 0;
    std::vector<xcb_keysym_t> syms_;
    xcb_keycode_t old_ = 0;
    xcb_keycode_t spare_ = 0;
};

void X11ServicesTest::injectedKeysFollowAChangedKeyboardMapping()
{
    // This press makes the injector work with the original mapping first, so a keycode remembered
    // from it would show up as a missing F11 after the change.
    keys_->pressKey(VkF11);
    QTRY_COMPARE(xev_->count(QStringLiteral("F11")), 1);
    {
        // The block sets how long the changed mapping lasts: it is restored at the closing brace,
        // before the last press.
        MovedF11 moved;
        QVERIFY(moved.ok());
        // The server's word on the change comes in as an event.
        QTest::qWait(200);
        keys_->pressKey(VkF11);
        QTRY_COMPARE(xev_->count(QStringLiteral("F11")), 2);
    }
    // Restoring the mapping is a change like the first one, and waiting runs the event loop so
    // that its event can be delivered.
    QTest::qWait(200);
    keys_->pressKey(VkF11);
    // Three in total, one for each mapping state, because xev's counts add up over the test.
    QTRY_COMPARE(xev_->count(QStringLiteral("F11")), 3);
}

void X11ServicesTest::modifiersHeldFollowsTheKeyboard_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<unsigned>("flag");
    // The keys mix the right and left side of the keyboard, while the flags do not tell the sides
    // apart.
    QTest::newRow("ctrl") << QStringLiteral("Control_R") << ModControl;
    QTest::newRow("alt") << QStringLiteral("Alt_L") << ModAlt;
    QTest::newRow("shift") << QStringLiteral("Shift_L") << ModShift;
}

void X11ServicesTest::modifiersHeldFollowsTheKeyboard()
{
    QFETCH(QString, key);
    QFETCH(unsigned, flag);
    const unsigned all = ModAlt | ModControl | ModShift;
    QVERIFY(!keys_->modifiersHeld(all));
    QVERIFY(xdotool({QStringLiteral("keydown"), key}));
    QTRY_VERIFY(keys_->modifiersHeld(flag));
    QVERIFY(keys_->modifiersHeld(all));
    // Only the pressed modifier may be reported: in the "ctrl" row this asks for Alt and Shift,
    // and neither is down.
    QVERIFY(!keys_->modifiersHeld(all & ~flag));
    QVERIFY(xdotool({QStringLiteral("keyup"), key}));
    QTRY_VERIFY(!keys_->modifiersHeld(all));
}

void X11ServicesTest::hotkeyFiresWhileAnotherClientHasTheFocus()
{
    QSignalSpy spy(hotkeys_.get(), &HotKeys::activated);
    QVERIFY(hotkeys_->registerHotKey(id_, 0, VkF7));
    sendKeys({QStringLiteral("F7"), QStringLiteral("F8")});
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<quint32>(), id_);
    // F8 is typed after F7, so once it shows up in xev, an F7 that had leaked through would be
    // there too. That lets the next line check for zero without waiting.
    QTRY_COMPARE(xev_->count(QStringLiteral("F8")), 1);
    QCOMPARE(xev_->count(QStringLiteral("F7")), 0); // taken by us, not seen by the focused client
    QCOMPARE(xdotoolOutput({QStringLiteral("getactivewindow")}).toULongLong(), xev_->window());
}

void X11ServicesTest::hotkeyFiresWithNumLockOn()
{
    QSignalSpy spy(hotkeys_.get(), &HotKeys::activated);
    QVERIFY(hotkeys_->registerHotKey(id_, 0, VkF7));
    // Each round turns one lock on, taps F7 and turns the lock off again. X grabs match the
    // modifier state exactly and locks are part of it, so a grab for the bare key alone would miss
    // both taps.
    for (const QString& lock : {QStringLiteral("Num_Lock"), QStringLiteral("Caps_Lock")}) {
        sendKeys({lock});
        xcb_connection_t* c = x11::connection();
        std::unique_ptr<xcb_query_pointer_reply_t, decltype(&free)> pointer(
            xcb_query_pointer_reply(c, xcb_query_pointer(c, x11::rootWindow()), nullptr), &free);
        // The low eight bits of the mask are the modifiers and locks; the mouse buttons come above
        // them.
        QVERIFY(pointer && (pointer->mask & 0xFF) != 0); // the lock is really on
        sendKeys({QStringLiteral("F7")});
        sendKeys({lock});
    }
    // One activation for each lock.
    QTRY_COMPARE(spy.count(), 2);
}

void X11ServicesTest::hotkeyNeedsItsModifiers()
{
    QSignalSpy spy(hotkeys_.get(), &HotKeys::activated);
    // Not Ctrl+Alt: with F-keys the server's keyboard map turns that into a console switch.
    QVERIFY(hotkeys_->registerHotKey(id_, ModShift | ModAlt, VkF8));
    // Only the last combination has both modifiers. Bare F8 and Shift+F8 must pass by the hot key
    // and reach xev, which gives the count of 2 below.
    sendKeys({QStringLiteral("F8"), QStringLiteral("shift+F8"), QStringLiteral("alt+shift+F8")});
    QTRY_COMPARE(spy.count(), 1);
    QTRY_COMPARE(xev_->count(QStringLiteral("F8")), 2);
}

void X11ServicesTest::heldHotkeyTogglesOnceAndKeysStillReachTheFocusedClient()
{
    QSignalSpy spy(hotkeys_.get(), &HotKeys::activated);
    QVERIFY(hotkeys_->registerHotKey(id_, 0, VkF7));
    QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("F7")}));
    QTRY_COMPARE(spy.count(), 1);
    QTest::qWait(1500); // past the auto-repeat delay: repeated presses come meanwhile
    QCOMPARE(spy.count(), 1);
    QCOMPARE(xev_->count(QStringLiteral("F7")), 0);
    // While a grabbed key is down, X directs the whole keyboard to the client that grabbed it. F7
    // is still held here, so F11 reaching xev shows that injected keys get through even then.
    keys_->pressKey(VkF11);
    QTRY_COMPARE(xev_->count(QStringLiteral("F11")), 1);
    QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("F7")}));
    // Leaves time for a late activation caused by the release, which must not count as a press.
    QTest::qWait(200);
    QCOMPARE(spy.count(), 1);

    sendKeys({QStringLiteral("F7")}); // a new press counts again
    QTRY_COMPARE(spy.count(), 2);
}

void X11ServicesTest::keyTakenByAnotherClientIsRefusedCleanly()
{
    QSignalSpy spy(hotkeys_.get(), &HotKeys::activated);
    {
        // This client holds F9 only without locks, so grabs for F9 together with a lock could
        // still succeed. The block ends its grab before F9 is tried again.
        OtherGrabber other(VkF9);
        QCOMPARE(hotkeys_->registerHotKey(id_, 0, VkF9).refusal, HotKeyRefusal::HeldElsewhere);
    }
    // None of our lock variants was left behind: with NumLock on, F9 goes to the focused client.
    sendKeys({QStringLiteral("Num_Lock"), QStringLiteral("F9"), QStringLiteral("Num_Lock")});
    QTRY_COMPARE(xev_->count(QStringLiteral("F9")), 1);
    QCOMPARE(spy.count(), 0);
    QVERIFY(hotkeys_->registerHotKey(id_, 0, VkF9)); // free again
}

void X11ServicesTest::reRegisteringUnderTheSameIdReleasesTheOldKey()
{
    QSignalSpy spy(hotkeys_.get(), &HotKeys::activated);
    QVERIFY(hotkeys_->registerHotKey(id_, 0, VkF7));
    QVERIFY(hotkeys_->unregisterHotKey(id_));
    QVERIFY(hotkeys_->registerHotKey(id_, 0, VkF8));
    QCOMPARE(hotkeys_->atom(QStringLiteral("VistrelHotkey")), id_);
    sendKeys({QStringLiteral("F7"), QStringLiteral("F8")});
    QTRY_COMPARE(spy.count(), 1);
    // F7 arriving in xev shows that the first grab is gone; F8, which is now registered, must not
    // arrive there.
    QTRY_COMPARE(xev_->count(QStringLiteral("F7")), 1);
    QCOMPARE(xev_->count(QStringLiteral("F8")), 0);
}

void X11ServicesTest::unregisterReleasesExactlyItsOwnGrabs()
{
    QSignalSpy spy(hotkeys_.get(), &HotKeys::activated);
    // Both registrations live in the same service object, so releasing one by identifier could
    // wrongly take the other along.
    const quint32 other = hotkeys_->atom(QStringLiteral("vistrel-test-other"));
    QVERIFY(other != id_);
    QVERIFY(hotkeys_->registerHotKey(id_, 0, VkF7));
    QVERIFY(hotkeys_->registerHotKey(other, 0, VkF8));
    QVERIFY(hotkeys_->unregisterHotKey(id_));
    sendKeys({QStringLiteral("F7"), QStringLiteral("F8")});
    QTRY_COMPARE(spy.count(), 1);
    // The count alone would not tell which key fired; the identifier shows that it was F8's
    // registration.
    QCOMPARE(spy.at(0).at(0).value<quint32>(), other);
    QTRY_COMPARE(xev_->count(QStringLiteral("F7")), 1);
    QCOMPARE(xev_->count(QStringLiteral("F8")), 0);
}

void X11ServicesTest::foregroundIsReadAndGivenBack()
{
    const std::unique_ptr<Foreground> foreground = createForeground();
    QTRY_COMPARE(foreground->activeWindow(), xev_->window());

    QWidget other;
    other.setWindowTitle(QStringLiteral("vistrel-other"));
    other.resize(200, 100);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other, 30000));
    QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                     QString::number(other.winId())}));
    // Makes sure that the focus has really left xev; otherwise the check after `activate` would
    // pass without anything having been done.
    QTRY_VERIFY(foreground->activeWindow() != xev_->window());

    foreground->activate(xev_->window());
    QTRY_COMPARE(foreground->activeWindow(), xev_->window());
    foreground->activate(0); // nothing to give back to
    // Nothing is expected to happen, so there is no event to wait for; the pause gives an unwanted
    // change time to appear.
    QTest::qWait(100);
    QCOMPARE(foreground->activeWindow(), xev_->window());
}

void X11ServicesTest::keptAboveWhateverComesOnTop_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("made and mapped later") << "map";
    QTest::newRow("raised to the top") << "raise";
    QTest::newRow("put right above it") << "sibling";
}

void X11ServicesTest::keptAboveWhateverComesOnTop()
{
    QFETCH(QString, how);
    const std::unique_ptr<Foreground> foreground = createForeground();
    // Bypassing the window manager makes this a direct child of the root, like `OtherWindow`. Only
    // then are the two siblings, which `below` and stacking relative to a sibling both need.
    QWidget ours(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    ours.resize(16, 16);
    // Asking for the identifier creates the native window, so it is known before the window is
    // shown.
    const auto mine = static_cast<xcb_window_t>(ours.winId());
    std::unique_ptr<OtherWindow> other;
    // In the "map" case the other window must not exist yet: it is created only after `keepAbove`
    // is in force.
    if (how != QLatin1String("map")) {
        other = std::make_unique<OtherWindow>();
        other->map();
    }
    ours.show();
    foreground->keepAbove(ours.winId());
    if (other) {
        // First waits until our window is on top, so that the final check sees a reaction to
        // `raise` and not the starting order.
        QTRY_VERIFY(other->below(mine));
        other->raise(how == QLatin1String("sibling") ? mine : XCB_NONE);
    } else {
        // A new window starts on top of its siblings.
        other = std::make_unique<OtherWindow>();
        other->map();
    }
    QTRY_VERIFY(other->below(mine));

    // Let go: the other window may come on top and stays there.
    foreground->keepAbove(0);
    other->raise();
    QTest::qWait(100);
    // Shows that the other window can cover ours once it is let go, so staying on top before was
    // the work of `keepAbove`.
    QVERIFY(!other->below(mine));
}

void X11ServicesTest::gameIsKnownByItsClient_data()
{
    QTest::addColumn<QString>("front");
    QTest::addColumn<bool>("game");
    QTest::newRow("another window of the game's client") << "own" << true;
    QTest::newRow("another client's window transient for the game's") << "transient" << true;
    QTest::newRow("another client's window of the game's class") << "class" << true;
    QTest::newRow("another client's window of another class") << "other class" << false;
    QTest::newRow("another client's window without a class") << "xev" << false;
}

// The game is the client whose window was in front at the switch; the answer follows the
// window manager's active window as it changes back and forth.
void X11ServicesTest::gameIsKnownByItsClient()
{
    QFETCH(QString, front);
    QFETCH(bool, game);
    // The length is given because the text contains a NUL, where the constructor would otherwise
    // stop. It is 3 + 1 + 4 characters plus the final NUL, so 9; "sim\0Other" below makes 10 in
    // the same way.
    const QByteArray gameClass("sim\0Game", 9);
    const std::unique_ptr<Foreground> foreground = createForeground();
    OtherClient gameClient;
    OtherClient otherClient;
    const WId gameWindow = gameClient.window(gameClass);
    QVERIFY(activate(gameWindow));
    QVERIFY(foreground->gameFocused()); // no game followed yet
    // The game is taken from the service's own reading of the active window, so this also relies
    // on `activeWindow` being right at this point.
    foreground->followGame(foreground->activeWindow());

    // The "xev" row matches none of the branches below and keeps this window.
    WId other = xev_->window();
    if (front == QLatin1String("own")) {
        // Has no class and no transient hint, so only the shared client connection can link it to
        // the game.
        other = gameClient.window();
    } else if (front == QLatin1String("transient")) {
        // Comes from another client and has no class, which leaves the transient hint as the only
        // link.
        other = otherClient.window({}, gameWindow);
    } else if (front == QLatin1String("class")) {
        other = otherClient.window(gameClass);
    } else if (front == QLatin1String("other class")) {
        other = otherClient.window(QByteArray("sim\0Other", 10));
    }
    // The second round asks about the same windows again, so an answer kept from the first round
    // has to survive the switches back and forth.
    for (int round = 0; round < 2; ++round) {
        QVERIFY(activate(other));
        QCOMPARE(foreground->gameFocused(), game);
        QVERIFY(activate(gameWindow));
        // Also right after a "no": the window manager's change of the active window is seen.
        QTRY_VERIFY(foreground->gameFocused());
    }
    // Following window 0 ends the following, and the answer is then yes whichever window is
    // active, as it was before a game was set.
    foreground->followGame(0);
    QVERIFY(activate(xev_->window()));
    QVERIFY(foreground->gameFocused());
}

QTEST_MAIN(X11ServicesTest)
#include "x11_services_test.moc"
