// Waits until every named X selection has an owner, e.g. WM_S0 (a window
// manager runs) and _NET_SYSTEM_TRAY_S0 (a system tray is there).
// Usage: vistrel-xwait TIMEOUT_MS SELECTION...
// Exit: 0 all owned, 1 timed out (the unowned ones are named), 2 no display.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace {

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

// The zero second argument makes the server create the atom when no client has named it yet, so a
// selection whose owner has still to start can be polled by a fixed atom. A failed request gives
// XCB_ATOM_NONE.
xcb_atom_t internAtom(xcb_connection_t* c, const std::string& name)
{
    auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str());
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// A missing reply counts as not owned. After a lost connection main() therefore still has names to
// report, and its own connection check ends the wait.
bool owned(xcb_connection_t* c, xcb_atom_t selection)
{
    auto cookie = xcb_get_selection_owner(c, selection);
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(c, cookie, nullptr), &std::free);
    return reply && reply->owner != XCB_WINDOW_NONE;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TIMEOUT_MS SELECTION...\n", argv[0]);
        return 2;
    }
    // xcb_connect returns a connection object even when it fails, so the error has to be asked for
    // separately, and the object is released by xcb_disconnect either way.
    Connection conn(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(conn.get())) {
        std::fprintf(stderr, "vistrel-xwait: cannot connect to display '%s'\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 2;
    }
    std::vector<std::string> names(argv + 2, argv + argc);
    std::vector<xcb_atom_t> atoms;
    atoms.reserve(names.size());
    for (const auto& n : names)
        atoms.push_back(internAtom(conn.get(), n));

    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(argv[1]));
    for (;;) {
        // The list starts empty on each pass, so success needs all selections owned within one
        // pass; an owner seen earlier and gone since is named again.
        std::string missing;
        for (size_t i = 0; i < atoms.size(); ++i)
            if (!owned(conn.get(), atoms[i]))
                missing += " " + names[i];
        if (missing.empty())
            return 0;
        // Checked only after a full look, so a timeout of 0 still tests each selection once. A
        // broken connection also ends here, with exit code 1.
        if (xcb_connection_has_error(conn.get()) || std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "vistrel-xwait: no owner after %s ms:%s\n", argv[1],
                         missing.c_str());
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
