// Drives a real dialog under an X server: the dialog runs modally on the main
// thread while the test body runs on a second thread, sending real input
// events with xdotool and reading the dialog's state on the main thread.
#pragma once

#include <wx/app.h>
#include <wx/window.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

class GuiDriver {
public:
    explicit GuiDriver(wxWindow *window) : m_window(window) {}

    // Runs f on the user-interface thread and returns its result.
    template <typename F>
    auto OnUi(F f) -> decltype(f()) {
        using R = decltype(f());
        auto task = std::make_shared<std::packaged_task<R()>>(std::move(f));
        std::future<R> result = task->get_future();
        m_window->GetEventHandler()->CallAfter([task] { (*task)(); });
        return result.get();
    }

    // The value of f once it equals expected, polling for up to five seconds
    // (a loaded machine may handle input late); the last value otherwise.
    template <typename F, typename V>
    auto Poll(F f, const V &expected) -> decltype(f()) {
        auto value = OnUi(f);
        for (int i = 0; i < 50 && !(value == expected); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            value = OnUi(f);
        }
        return value;
    }

    // Waits for the input sent so far to be handled.
    void Settle(int milliseconds = 250) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        OnUi([] { return 0; });
    }

    // Runs an xdotool command line (arguments after "xdotool").
    static bool Xdo(const std::string &arguments) {
        return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
    }

    // Screen position of a point inside a window, relative to its client area.
    wxPoint ScreenPoint(wxWindow *window, int x, int y) {
        return OnUi([window, x, y] { return window->ClientToScreen(wxPoint(x, y)); });
    }
    wxPoint CentreOf(wxWindow *window) {
        return OnUi([window] {
            const wxRect r = window->GetScreenRect();
            return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
        });
    }

    void MoveTo(wxPoint p) {
        Xdo("mousemove " + Coords(p));
        Settle(50);
    }
    void ClickAt(wxPoint p, int button = 1) {
        MoveTo(p);
        Xdo("click " + std::to_string(button));
        Settle();
    }
    void Click(wxWindow *window) { ClickAt(CentreOf(window)); }
    void Drag(wxPoint from, wxPoint to) {
        MoveTo(from);
        Xdo("mousedown 1");
        Settle(100);
        // Several steps, as a hand would move.
        for (int i = 1; i <= 4; ++i) {
            MoveTo(wxPoint(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4));
            Settle(60);
        }
        Xdo("mouseup 1");
        Settle();
    }
    void DoubleClickAt(wxPoint p) {
        MoveTo(p);
        Xdo("click --repeat 2 --delay 40 1");
        Settle(400);
    }
    void Type(const std::string &text) {
        Xdo("type --delay 20 '" + text + "'");
        Settle();
    }
    void Key(const std::string &keys) {
        Xdo("key " + keys);
        Settle();
    }

    static std::string Coords(wxPoint p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

private:
    wxWindow *m_window;
};
