// The window-test helpers themselves: real clicks and keys reach the window under them, the
// recorder compares what arrived with a table and prints both when they differ, the X server says
// which window has the pointer, a script goes on inside a modal loop, and a script that timed out
// ends that loop even when its step was waiting.
#include <orv/UiTest.h>
#include <orv/XInput.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Windows {
    HWND parent = NULL, button = NULL;
    Windows()
    {
        parent = ::CreateWindowExA(0, "#32770", "helpers", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 300, 200,
                                   NULL, NULL, NULL, NULL);
        button = ::CreateWindowExA(0, "BUTTON", "Press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 120, 40, parent,
                                   (HMENU)1001, NULL, NULL);
        ::SetForegroundWindow(parent);
    }
    ~Windows() { ::DestroyWindow(parent); }
};

}  // namespace

TEST(UiTesting, RealInputReachesTheWindowAndTheRecorderComparesTables)
{
    orvtest::uiApp();
    Windows w;
    orvtest::MessageRecorder parent(w.parent, {WM_COMMAND});
    ASSERT_TRUE(orvtest::click(orvtest::centreOf(w.button), w.button));
    ASSERT_TRUE(parent.waitFor(1));
    EXPECT_TRUE(parent.matches({{WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), (LPARAM)w.button}}));

    // a table that differs names both sides
    ::testing::AssertionResult wrong = parent.matches({{WM_COMMAND, MAKEWPARAM(1002, BN_CLICKED)}, {WM_KEYDOWN}});
    EXPECT_FALSE(wrong);
    const std::string text = wrong.message();
    EXPECT_NE(std::string::npos, text.find("expected 2 message(s)")) << text;
    EXPECT_NE(std::string::npos, text.find("received 1")) << text;
    EXPECT_NE(std::string::npos, text.find("WM_KEYDOWN")) << text;
    EXPECT_NE(std::string::npos, text.find("0x3E9")) << text;   // the control id that came

    // a key with modifiers arrives with them held, in order
    orvtest::MessageRecorder keys(w.button, {WM_KEYDOWN, WM_KEYUP});
    ::SetFocus(w.button);
    orvtest::pressKey('K', orvtest::kCtrl | orvtest::kShift);
    ASSERT_TRUE(keys.waitFor(6));
    EXPECT_TRUE(keys.matches({{WM_KEYDOWN, VK_SHIFT},
                              {WM_KEYDOWN, VK_CONTROL},
                              {WM_KEYDOWN, 'K'},
                              {WM_KEYUP, 'K'},
                              {WM_KEYUP, VK_CONTROL},
                              {WM_KEYUP, VK_SHIFT}}));
}

// The X server's view of where a click goes: the window shown over another has the pointer, the
// one below has it once the one over it is hidden, and a window elsewhere never has it.
TEST(UiTesting, TheServerSaysWhichWindowHasThePointer)
{
    orvtest::uiApp();
    orvtest::XInput& x = orvtest::XInput::Get();
    ASSERT_TRUE(x.Available());
    auto popup = [](const char* title, int left, int top) {
        return ::CreateWindowExA(0, "#32770", title, WS_POPUP | WS_CAPTION | WS_VISIBLE, left, top, 200, 150, NULL,
                                 NULL, NULL, NULL);
    };
    const HWND below = popup("below", 100, 100), over = popup("over", 150, 130), apart = popup("apart", 500, 100);
    auto xWindow = orvtest::XInput::WindowOf;
    ASSERT_NE(0u, xWindow(below));
    ASSERT_NE(0u, xWindow(over));
    ::SetWindowPos(over, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ASSERT_TRUE(x.Raise(xWindow(over)));
    orvtest::pumpWaiting();

    ASSERT_TRUE(x.Move(200, 180));
    EXPECT_TRUE(orvtest::pumpUntil([&] { return x.PointerIn(xWindow(over)); }, 5000));
    EXPECT_FALSE(x.PointerIn(xWindow(below)));
    EXPECT_FALSE(x.PointerIn(xWindow(apart)));
    ::ShowWindow(over, SW_HIDE);
    EXPECT_TRUE(orvtest::pumpUntil([&] { return x.PointerIn(xWindow(below)); }, 5000));
    EXPECT_FALSE(x.PointerIn(xWindow(over)));
    EXPECT_FALSE(x.PointerIn(0));
    for (HWND hWnd : {below, over, apart})
        ::DestroyWindow(hWnd);
}

TEST(UiTesting, AScriptGoesOnInsideAModalLoop)
{
    orvtest::uiApp();
    orvtest::Script script({});
    // the message box runs its own loop; the script's timer closes it from inside
    EXPECT_EQ(IDOK, ::MessageBoxA(NULL, "from the script", "box", MB_OK));
    ASSERT_EQ(1u, script.boxes.texts.size());
    EXPECT_EQ("from the script", script.boxes.texts[0]);
}

namespace {

// A modal loop of the menus' shape: it waits for input, runs every message waiting and ends when
// it meets a quit, which it leaves for the loops outside it. Answers whether a quit ended it
// (else its own limit did).
bool RunLoopUntilQuit(DWORD limitMs)
{
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < limitMs) {
        ::MsgWaitForMultipleObjectsEx(0, NULL, 100, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        MSG msg;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage((int)msg.wParam);
                return true;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    return false;
}

}  // namespace

// A step that waits with the helpers, inside a modal loop, past the script's limit: the script's
// quit must reach the loop once the step gives up (the helper's pumping took it, and the loop ran
// on until the test's own time-out, with no word of the step that was stuck).
TEST(UiTesting, AScriptThatTimesOutInAWaitingStepEndsTheLoopItRunsIn)
{
    orvtest::uiApp();
    Windows w;
    const POINT away = orvtest::screenPoint(w.parent, POINT{5, 5});
    const struct {
        const char* what;
        std::function<bool()> wait;
    } waits[] = {
        {"pumpUntil", [] { return orvtest::pumpUntil([] { return false; }, 5000); }},
        {"moveUntil", [away] { return orvtest::moveUntil(away, [] { return false; }, 5000); }},
    };
    for (const auto& c : waits) {
        SCOPED_TRACE(c.what);
        const DWORD start = ::GetTickCount();
        bool bEndedByQuit = false;
        {
            orvtest::Script script({{"wait longer than the script allows", c.wait}}, 1000);
            bEndedByQuit = RunLoopUntilQuit(30000);
            EXPECT_FALSE(script.finished());
            EXPECT_NE(std::string::npos, script.failure.find("wait longer than the script allows")) << script.failure;
        }
        EXPECT_TRUE(bEndedByQuit) << "the loop ran on until its own limit";
        EXPECT_LT(::GetTickCount() - start, 15000u);
        MSG msg;
        EXPECT_FALSE(::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "the script's quit was left behind";
    }
}
