// Window hook sinks on real windows: chain order, dispatch, teardown at WM_NCDESTROY, and
// handlers that unhook sinks or destroy the window while the chain is being walked.
#include <orv/gtest.h>
#include <afxwin.h>
#include <functional>
#include <string>
#include <vector>
#include "CExtHookSink.h"

namespace {

// Call trace shared by the sinks and OriginalProc. Tests clear it just before the stretch they
// check, and Joined() turns it into one string to compare.
std::vector<std::string> g_log;
int g_deleted = 0;
// Window procedure found installed when OriginalProc gets WM_NCDESTROY. The table test resets it
// to NULL first, so a value left by an earlier case can't pass.
WNDPROC g_procAtNcDestroy = NULL;

// The procedure the windows have before hooking. Its 7 for WM_COMMAND differs from the sinks' 42
// and 107, so the result tells who answered.
LRESULT CALLBACK OriginalProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_COMMAND) {
        g_log.push_back("orig");
        return 7;
    }
    if (nMsg == WM_NCDESTROY) {
        g_log.push_back("orig-ncdestroy");
        // Has to be read during the message, because the handle is no longer valid once
        // DestroyWindow returns. The A variant matches the ANSI class; on a mismatch Windows may
        // return a handle instead of the address.
        g_procAtNcDestroy = (WNDPROC)::GetWindowLongPtrA(hWnd, GWLP_WNDPROC);
    }
    return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

HWND MakeHookedWindow()
{
    // Registering the same class name twice fails, so the flag outlives the call. After a failed
    // registration it stays false and the next call tries again.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = OriginalProc;
        wc.hInstance = ::GetModuleHandleA(NULL);
        wc.lpszClassName = "OrvHookSinkTest";
        registered = ::RegisterClassA(&wc) != 0;
    }
    return ::CreateWindowExA(0, "OrvHookSinkTest", "hook", WS_OVERLAPPED, 0, 0, 50, 50, NULL, NULL,
                             ::GetModuleHandleA(NULL), NULL);
}

// Records its callbacks in g_log under its name. m_answer and m_onCommand let a test choose
// whether a command is consumed and what happens while it is handled.
class TestSink : public CExtHookSink {
public:
    TestSink(const char* name, bool dispatch = true, bool autoDelete = false)
        : CExtHookSink(dispatch), m_name(name), m_autoDelete(autoDelete)
    {
    }
    ~TestSink() override { ++g_deleted; }
    bool IsAutoDeleteHookWndSink() override { return m_autoDelete; }
    bool OnHookCmdMsg(LRESULT& lResult, HWND hWnd, WORD, WORD wID, HWND) override
    {
        // the handler may unhook (and so delete) this sink: no member is touched after it
        const bool answer = m_answer;
        // Copied because the callback may delete this sink, which would destroy m_onCommand while
        // it is still running. The copy keeps the captures alive until it returns.
        const std::function<void(HWND)> onCommand = m_onCommand;
        // Logged before the callback, so whatever the callback triggers appears after the sink's
        // own name, as in "A,B-detach,A-detach".
        g_log.push_back(m_name);
        if (onCommand)
            onCommand(hWnd);
        if (answer) {
            // Command 2 runs the original procedure from here: "orig" is logged and the result is
            // 7 + 100 = 107. Other ids give 42. This calls a member, so m_answer must stay false
            // in a sink whose callback deletes it.
            lResult = wID == 2 ? CallOriginalWndProc() + 100 : 42;
            return true;
        }
        return false;
    }
    void OnHookWndNcDestroy() override { g_log.push_back(m_name + "-ncdestroy"); }
    void OnHookWndAttach(HWND) override { g_log.push_back(m_name + "-attach"); }
    void OnHookWndDetach(HWND) override { g_log.push_back(m_name + "-detach"); }

    std::string m_name;
    bool m_autoDelete;
    bool m_answer = false;
    std::function<void(HWND)> m_onCommand;
};

std::string Joined()
{
    std::string s;
    for (const std::string& e : g_log)
        s += (s.empty() ? "" : ",") + e;
    return s;
}

}  // namespace

TEST(HookSink, ChainsDispatchAndTeardown)
{
    struct Case {
        const char* name;
        // hooks sinks on the window; the sinks live in the vector (auto-delete ones are released)
        std::function<void(HWND, std::vector<TestSink*>&)> setup;
        WPARAM command;
        const char* log;       // after WM_COMMAND, before destruction
        LRESULT result;
        bool windowAlive;
    };
    const Case cases[] = {
        {"order of hooking",
         [](HWND h, std::vector<TestSink*>& s) {
             s = {new TestSink("A"), new TestSink("B")};
             s[0]->SetupHookWndSink(h);
             s[1]->SetupHookWndSink(h);
         },
         1, "A-attach,B-attach,A,B,orig", 7, true},
        {"add to head",
         [](HWND h, std::vector<TestSink*>& s) {
             s = {new TestSink("A"), new TestSink("B")};
             s[0]->SetupHookWndSink(h);
             // The third argument puts B in front, so B sees the command before A although it was
             // attached later.
             s[1]->SetupHookWndSink(h, false, true);
         },
         1, "A-attach,B-attach,B,A,orig", 7, true},
        {"duplicate hook is one entry",
         [](HWND h, std::vector<TestSink*>& s) {
             s = {new TestSink("A")};
             EXPECT_TRUE(s[0]->SetupHookWndSink(h));
             // The repeated call still succeeds, but there is no second "A-attach" and A handles
             // the command once.
             EXPECT_TRUE(s[0]->SetupHookWndSink(h));
         },
         1, "A-attach,A,orig", 7, true},
        {"dispatch off",
         [](HWND h, std::vector<TestSink*>& s) {
             s = {new TestSink("A", false)};
             // Would turn the result into 42 if the handler ran; the expected 7 shows that it is
             // bypassed, while the attach callback still comes.
             s[0]->m_answer = true;
             s[0]->SetupHookWndSink(h);
         },
         1, "A-attach,orig", 7, true},
        {"first answer wins",
         [](HWND h, std::vector<TestSink*>& s) {
             s = {new TestSink("A"), new TestSink("B")};
             s[0]->m_answer = true;
             s[0]->SetupHookWndSink(h);
             s[1]->SetupHookWndSink(h);
         },
         1, "A-attach,B-attach,A", 42, true},
        {"original procedure called from a handler",
         [](HWND h, std::vector<TestSink*>& s) {
             s = {new TestSink("A")};
             s[0]->m_answer = true;
             s[0]->SetupHookWndSink(h);
         },
         2, "A-attach,A,orig", 107, true},
        {"unhook self and the next sink inside a handler",
         [](HWND h, std::vector<TestSink*>& s) {
             s = {new TestSink("A", true, true), new TestSink("B"), new TestSink("C")};
             TestSink* a = s[0];
             TestSink* b = s[1];
             a->m_onCommand = [a, b](HWND w) {
                 // B is next in line when it is removed. The walk must skip it and still reach C,
                 // even though A, where the walk stands, disappears too.
                 b->SetupHookWndSink(w, true);
                 a->SetupHookWndSink(w, true);  // auto-delete: gone now
             };
             // Keeps the cleanup loop of the test from deleting A a second time.
             s[0] = NULL;  // deletes itself
             for (TestSink* p : {a, b, s[2]})
                 p->SetupHookWndSink(h);
         },
         1, "A-attach,B-attach,C-attach,A,B-detach,A-detach,C,orig", 7, true},
        {"window destroyed inside a handler",
         [](HWND h, std::vector<TestSink*>& s) {
             s = {new TestSink("A"), new TestSink("B")};
             // DestroyWindow sends WM_NCDESTROY before it returns, so the teardown runs nested
             // inside A's command handler. The outer walk must then stop: neither B nor the
             // original procedure gets the command, and the result is 0.
             s[0]->m_onCommand = [](HWND w) { ::DestroyWindow(w); };
             s[0]->SetupHookWndSink(h);
             s[1]->SetupHookWndSink(h);
         },
         1, "A-attach,B-attach,A,A-ncdestroy,B-ncdestroy,orig-ncdestroy", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        g_deleted = 0;
        HWND h = MakeHookedWindow();
        ASSERT_NE((HWND)NULL, h);
        std::vector<TestSink*> sinks;
        c.setup(h, sinks);
        const LRESULT r = ::SendMessageA(h, WM_COMMAND, c.command, 0);
        EXPECT_EQ(c.log, Joined());
        EXPECT_EQ(c.result, r);
        EXPECT_EQ(c.windowAlive, ::IsWindow(h) != FALSE);
        if (::IsWindow(h)) {
            // Unhooking inside a handler may have logged "detach", which would upset the check
            // below.
            g_log.clear();
            g_procAtNcDestroy = NULL;
            ::DestroyWindow(h);
            EXPECT_EQ((WNDPROC)OriginalProc, g_procAtNcDestroy);  // saved procedure put back first
            EXPECT_EQ(std::string::npos, Joined().find("detach"));
        }
        EXPECT_EQ(nullptr, CExtHookSink::GetChain(h));
        for (TestSink* p : sinks) {
            if (p != NULL) {
                EXPECT_FALSE(p->IsHookedWindow(h));
                delete p;
            }
        }
    }
}

TEST(HookSink, SuppressedNcDestroyNeverReachesTheWindow)
{
    g_log.clear();
    HWND h = MakeHookedWindow();
    TestSink a("A");
    // With this flag the message stops after the sinks, so "orig-ncdestroy" is missing from the
    // log.
    a.m_nHookSinkFlags |= CExtHookSink::HOOK_FLAG_SUPPRESS_NCDESTROY;
    ASSERT_TRUE(a.SetupHookWndSink(h));
    ::DestroyWindow(h);
    EXPECT_EQ("A-attach,A-ncdestroy", Joined());
    EXPECT_FALSE(a.IsHookedWindow(h));
}

TEST(HookSink, AnAutoDeleteSinkOnSeveralWindowsGoesWithItsLastChain)
{
    g_deleted = 0;
    HWND h1 = MakeHookedWindow(), h2 = MakeHookedWindow(), h3 = MakeHookedWindow();
    // Hooked on three windows and released one at a time: destroying h1 leaves two, unhooking h2
    // leaves one, and destroying h3 leaves none, which deletes the sink.
    TestSink* p = new TestSink("A", true, true);
    ASSERT_TRUE(p->SetupHookWndSink(h1));
    ASSERT_TRUE(p->SetupHookWndSink(h2));
    ASSERT_TRUE(p->SetupHookWndSink(h3));
    ::DestroyWindow(h1);
    EXPECT_EQ(0, g_deleted);
    ASSERT_TRUE(p->SetupHookWndSink(h2, true));
    EXPECT_EQ(0, g_deleted);
    EXPECT_TRUE(p->IsHookedWindow(h3));
    g_log.clear();
    ::SendMessageA(h3, WM_COMMAND, 1, 0);
    EXPECT_EQ("A,orig", Joined());
    ::DestroyWindow(h3);
    EXPECT_EQ(1, g_deleted);
    ::DestroyWindow(h2);  // its chain is empty now: nothing left to delete
    EXPECT_EQ(1, g_deleted);

    // RemoveAllWndHooks deletes it once, after its last window
    HWND h4 = MakeHookedWindow(), h5 = MakeHookedWindow();
    p = new TestSink("B", true, true);
    p->SetupHookWndSink(h4);
    p->SetupHookWndSink(h5);
    p->RemoveAllWndHooks();
    // The counter carries on from 1, so 2 means exactly one more deletion. p is dangling from here
    // on.
    EXPECT_EQ(2, g_deleted);
    // The chain object stays with a live window even when it has no sinks left.
    EXPECT_EQ(0, CExtHookSink::GetChain(h4)->m_sinks.GetSize());
    ::DestroyWindow(h4);
    ::DestroyWindow(h5);
    EXPECT_EQ(2, g_deleted);
}

TEST(HookSink, SetupRefusesWhatIsNoWindowAndUnhookingIsQuiet)
{
    TestSink a("A");
    EXPECT_FALSE(a.SetupHookWndSink(NULL));
    EXPECT_FALSE(a.SetupHookWndSink((HWND)(UINT_PTR)0x7FFF0));
    HWND h = MakeHookedWindow();
    g_log.clear();
    EXPECT_TRUE(a.SetupHookWndSink(h, true));  // not hooked: true, nothing called
    EXPECT_EQ("", Joined());
    {
        TestSink b("B");
        b.SetupHookWndSink(h);
    }  // a sink that goes away leaves the chain
    ASSERT_NE(nullptr, CExtHookSink::GetChain(h));
    EXPECT_EQ(0, CExtHookSink::GetChain(h)->m_sinks.GetSize());
    g_log.clear();
    // An emptied chain still forwards the command to the original procedure.
    EXPECT_EQ(7, ::SendMessageA(h, WM_COMMAND, 1, 0));
    EXPECT_EQ("orig", Joined());
    ::DestroyWindow(h);
}
