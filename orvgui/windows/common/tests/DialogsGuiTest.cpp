// The GUI's small windows under Xvfb, driven by real input: the label (colour, link, pointer) and
// the feedback delivery thread (told only once the mail went; failures reported; a bounded wait
// at exit). Pictures per look are kept in build/screenshots.
#include "orv/gtest.h"

#include <afxwin.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CAboutBox.h"
#include "CColumnsChooserDlg.h"
#include "CDialogSendFeedback.h"
#include "CLabel.h"
#include "CWaitDlg.h"
#include "ContextHelpMap.h"
#include "ThreadSendFeedback.h"
#include "resource.h"
#include "orv/TestEnv.h"
#include "orv/ScreenPixels.h"
#include "orv/UiTest.h"
#include "WindowTestSupport.h"

namespace {

// The fixtures and the typing test call this before they create a window, so the application
// object is there when MFC needs it.
CWinApp& App()
{
    return orvtest::uiApp("orvgui dialogs test");
}

using wintest::kLooks;
using wintest::ListTexts;
using wintest::Look;
using wintest::Picture;
using wintest::TextOf;
using wintest::TypeChars;

// Pixels of a window's client area that show a colour, as the screen has them now.
int PixelsOf(HWND hWnd, COLORREF colour)
{
    CRect rc;
    ::GetClientRect(hWnd, &rc);
    HDC hdc = ::GetDC(hWnd);
    // The count below compares for equality, so the wanted colour is first turned into the one the
    // display can really show; on a display with fewer colours the plain RGB value might match no
    // pixel at all.
    const COLORREF wanted = ::GetNearestColor(hdc, colour);
    const std::vector<COLORREF> pixels = orvtest::pixelsOf(hdc, rc);
    ::ReleaseDC(hWnd, hdc);
    return (int)std::count(pixels.begin(), pixels.end(), wanted);
}

// ---- the label ----

struct OpenCall {
    HWND window;
    std::string target;
};
// Filled by RecordOpen on the thread that handles the click. It is emptied in SetUp and again
// before each case, so its length is the number of calls the last click caused.
std::vector<OpenCall> g_opened;
void RecordOpen(HWND window, const char* target)
{
    // The target is copied into a string, so the record does not depend on the caller's buffer. A
    // null target becomes "(null)", which keeps it apart from the empty name that a link without a
    // target passes.
    g_opened.push_back({window, target != nullptr ? target : "(null)"});
}

// Gives each test a visible popup with one label in it and has the label's open calls recorded
// instead of carried out. The tests read real screen pixels and send real mouse input, so the
// popup is brought to the front and painted before a test body starts.
class LabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        g_opened.clear();
        CLabel::setOpenFunction(&RecordOpen);
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1)),
                                  "labels", WS_POPUP | WS_VISIBLE | WS_BORDER, CRect(100, 100, 500, 260), NULL, 0));
        ASSERT_TRUE(label.Create("Visit the Orvane pages", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(20, 20, 380, 60),
                                 &host, 1132));
        label.SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
        host.SetForegroundWindow();
        // Waits until the label has no area left to paint. Otherwise the first, late painting
        // could put a new colour on the screen and the colour test would pass without the label
        // having painted itself.
        ASSERT_TRUE(orvtest::pumpUntil([&] { return ::GetUpdateRect(label.m_hWnd, NULL, FALSE) == FALSE; }));
    }
    void TearDown() override
    {
        CLabel::setOpenFunction(nullptr);
        // Destroying the host destroys the label's window with it. The check covers a SetUp that
        // stopped before the host was created.
        if (::IsWindow(host.m_hWnd))
            host.DestroyWindow();
    }

    CWnd host;
    CLabel label;
};

TEST_F(LabelTest, ANewColourIsOnTheScreenAtOnce)
{
    EXPECT_EQ(::GetSysColor(COLOR_WINDOWTEXT), label.textColor());
    // Proves that nothing on the label is blue beforehand, so the blue pixels counted next can
    // only come from the new text colour.
    EXPECT_EQ(0, PixelsOf(label.m_hWnd, RGB(0, 0, 255)));
    // no message is handled between the call and the reading: the label painted itself
    label.setTextColor(RGB(0, 0, 255)).setLinkCursor(NULL);
    // Only pixels of exactly this colour count, so smoothed glyph edges are left out; the limit of
    // 20 asks for a piece of real text without depending on the font.
    EXPECT_GT(PixelsOf(label.m_hWnd, RGB(0, 0, 255)), 20);
    Picture("label_blue");
    label.setTextColor(RGB(255, 0, 0));
    // The second colour must replace the first one: a label that painted over its old text without
    // erasing could leave blue pixels behind.
    EXPECT_EQ(0, PixelsOf(label.m_hWnd, RGB(0, 0, 255)));
    EXPECT_GT(PixelsOf(label.m_hWnd, RGB(255, 0, 0)), 20);
}

TEST_F(LabelTest, AClickOpensTheLinkTargetOnlyWhenTheLabelIsALink)
{
    const struct {
        const char* name;
        bool link;
        const char* target;
        // The targets expected in the record, one per call. {""} is one call with an empty name,
        // while {} means that no call came at all.
        std::vector<std::string> opened;
    } cases[] = {
        {"a link with its target", true, "https://orvane.example/", {"https://orvane.example/"}},
        {"a link without a target asks for an empty name", true, "", {""}},
        {"not a link: the click is the parent's", false, "https://orvane.example/", {}},
    };
    int offset = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_opened.clear();
        label.setLinkTarget(c.target).setLink(c.link);
        // A static control without SS_NOTIFY lets the mouse through to its parent. That is why the
        // click below is expected at the host when the label is not a link.
        EXPECT_EQ(c.link, (label.GetStyle() & SS_NOTIFY) != 0);
        // each click a few pixels aside: two on one spot in quick succession are a double click
        POINT p = orvtest::centreOf(label.m_hWnd);
        p.x += offset;
        // The three clicks land 0, 12 and 24 pixels right of the centre, well inside a label 360
        // pixels wide.
        offset += 12;
        ASSERT_TRUE(orvtest::click(p, c.link ? label.m_hWnd : host.m_hWnd));
        // Lets messages still waiting be handled before the record is read; the last case expects
        // no call, and a late one would otherwise go unseen.
        orvtest::pumpWaiting();
        std::vector<std::string> targets;
        for (const OpenCall& call : g_opened) {
            targets.push_back(call.target);
            EXPECT_EQ(label.m_hWnd, call.window);
        }
        EXPECT_EQ(c.opened, targets);
    }
}

TEST_F(LabelTest, TheLinkCursorShowsOverTheLabel)
{
    HCURSOR hand = ::LoadCursor(NULL, IDC_HAND);
    // With a null cursor the comparison below would not show that the hand was set.
    ASSERT_NE(nullptr, hand);
    label.setLink(true).setLinkCursor(hand);
    ASSERT_TRUE(orvtest::moveTo(orvtest::centreOf(label.m_hWnd), label.m_hWnd));
    // The pointer shape changes only when the label handles the message that follows the move, so
    // the shape is polled while messages are pumped.
    EXPECT_TRUE(orvtest::pumpUntil([&] { return ::GetCursor() == hand; }));
    // none set: the default pointer again
    label.setLinkCursor(NULL);
    ASSERT_TRUE(orvtest::moveTo(POINT{250, 130}, host.m_hWnd));
    ASSERT_TRUE(orvtest::moveTo(orvtest::centreOf(label.m_hWnd), label.m_hWnd));
    EXPECT_TRUE(orvtest::pumpUntil([&] { return ::GetCursor() != hand; }));
}

// ---- the feedback delivery ----

// A mail call that waits until the test lets it go, and records what it was given.
struct MailGate {
    // Set when a mail call has begun. Both events are manual-reset: they stay set until
    // ResetEvent, so a test that runs several deliveries must reset them before each one.
    HANDLE entered = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    // Lets the blocked mail calls go on. As it stays set, a call that arrives after SetEvent does
    // not block either, which TearDown relies on.
    HANDLE release = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    long result = 0;
    std::string lastError;
    std::vector<std::string> calls;   // "from|to|subject|body"
    // Guards calls, which the delivery threads append to. The result and lastError are not
    // covered: the tests set them before they start the delivery that reads them.
    CRITICAL_SECTION lock;
    MailGate() { ::InitializeCriticalSection(&lock); }
    ~MailGate()
    {
        ::CloseHandle(entered);
        ::CloseHandle(release);
        ::DeleteCriticalSection(&lock);
    }
};
// The mail calls are plain function pointers with no room for a context, so they find the gate
// here. It must stay set until the last delivery has ended, as they use it without a null check.
MailGate* g_gate = nullptr;

long GatedSendMail(const std::string& from, std::string to, const std::string& subject, const std::string& body,
                   const std::vector<std::string>& attachments)
{
    ::EnterCriticalSection(&g_gate->lock);
    // The number of attachments goes on the end as a fifth field, so a feedback mail is recorded
    // as sender, support address, subject, body and "0".
    g_gate->calls.push_back(from + "|" + to + "|" + subject + "|" + body + "|" + std::to_string(attachments.size()));
    ::LeaveCriticalSection(&g_gate->lock);
    ::SetEvent(g_gate->entered);
    ::WaitForSingleObject(g_gate->release, INFINITE);
    // Read only after the release, so it is the value the gate holds when the call is let go.
    return g_gate->result;
}
// Runs on the delivery thread, and only after GatedSendMail has answered something other than 0.
std::string GatedLastError()
{
    return g_gate->lastError;
}

// Runs deliveries whose mail call stops at the gate, so a test can look at the state before,
// during and after the send without relying on timing. Every delivery started in a test has to be
// over before the gate and the window go, which TearDown sees to.
class FeedbackThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        g_gate = &gate;
        ThreadSendFeedback::setMailFunctions(&GatedSendMail, &GatedLastError);
        // A message-only window is enough: it never shows on the screen but has a queue for the
        // posted kFinished.
        window = ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
        ASSERT_NE(nullptr, window);
    }
    void TearDown() override
    {
        ::SetEvent(gate.release);
        // The order matters. The release above unblocks a delivery that a failed test left at the
        // gate, the join waits until it has ended, and only then may the functions, the window and
        // g_gate go; a thread still inside GatedSendMail would otherwise read a null gate.
        EXPECT_EQ(0, ThreadSendFeedback::joinAll(10000));
        ThreadSendFeedback::setMailFunctions(nullptr, nullptr);
        ::DestroyWindow(window);
        g_gate = nullptr;
    }
    // The finished message, if one is waiting now.
    bool Finished(MSG& msg)
    {
        // The filter takes kFinished alone and leaves other messages queued. A message that is
        // found is also removed, so a second true answer means a second post.
        return ::PeekMessageA(&msg, window, ThreadSendFeedback::kFinished, ThreadSendFeedback::kFinished, PM_REMOVE) !=
               FALSE;
    }
    // Waits for the finished message without dispatching it.
    bool WaitFinished(MSG& msg)
    {
        // Gives up after ten seconds, so a delivery that never reports fails the test instead of
        // hanging it. Between looks it sleeps until a message is posted, but 50 ms at most, so a
        // wake-up that is missed costs only one short round.
        const long long start = orvtest::nowMs();
        while (!Finished(msg)) {
            if (orvtest::nowMs() - start > 10000)
                return false;
            ::MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_POSTMESSAGE);
        }
        return true;
    }

    MailGate gate;
    HWND window = NULL;
};

TEST_F(FeedbackThreadTest, TheFormHearsOnlyOnceTheMailWentOrFailed)
{
    // One row for each way a send can end. The last row has a failure with an empty reply, for
    // which run() puts in its own text, so the form always has something to show.
    const struct {
        const char* name;
        long result;
        const char* lastError;
        WPARAM posted;
        const char* error;
    } cases[] = {
        {"accepted", 0, "", 1, ""},
        {"refused with a reply", E_FAIL, "550 5.1.1 no such user", 0, "550 5.1.1 no such user"},
        {"refused without a reply", E_FAIL, "", 0, "the mail was not accepted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::ResetEvent(gate.entered);
        ::ResetEvent(gate.release);
        gate.calls.clear();
        gate.result = c.result;
        gate.lastError = c.lastError;
        ThreadSendFeedback* thread = ThreadSendFeedback::start("user@example.test", "Hello", "Body text", window);
        ASSERT_NE(nullptr, thread);
        // From here on the delivery stands inside the mail call, so the two checks that follow
        // really look at the time between start and outcome, not at a thread that has yet to run.
        ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(gate.entered, 10000));
        MSG msg;
        EXPECT_FALSE(Finished(msg)) << "told before the mail went";
        EXPECT_FALSE(thread->finished());
        ::SetEvent(gate.release);
        ASSERT_TRUE(WaitFinished(msg));
        EXPECT_EQ(c.posted, msg.wParam);
        // Reading the thread's fields is allowed now: run() stores them before it sets done_ and
        // posts the message. The pointer is still good because nothing is reaped before detach().
        EXPECT_EQ(c.result == 0, thread->sent());
        EXPECT_EQ(std::string(c.error), thread->error());
        EXPECT_EQ((std::vector<std::string>{"user@example.test|" + std::string(ThreadSendFeedback::kSupportAddress) +
                                            "|Hello|Body text|0"}),
                  gate.calls);
        // reap() skips threads that are not detached, so without this call the count below would
        // never reach 0. After it the pointer must not be used, since any reap may delete the
        // object.
        thread->detach();
        // the thread may still be leaving its procedure: freed by a reap once it has
        EXPECT_TRUE(orvtest::pumpUntil([] {
            ThreadSendFeedback::reap();
            return ThreadSendFeedback::count() == 0;
        }));
    }
}

TEST_F(FeedbackThreadTest, ADetachedDeliveryPostsNothingAndIsFreedWhenItEnds)
{
    ThreadSendFeedback* thread = ThreadSendFeedback::start("user@example.test", "Hello", "Body", window);
    ASSERT_NE(nullptr, thread);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(gate.entered, 10000));
    // Detached while the mail call is still blocked: notify_ is NULL by the time run() comes to
    // its post.
    thread->detach();
    ThreadSendFeedback::reap();
    // The thread is detached but not finished, so reap() has to leave it; deleting it would take
    // the texts away from a send in progress.
    EXPECT_EQ(1, ThreadSendFeedback::count()) << "still delivering: kept";
    ::SetEvent(gate.release);
    // The 0 shows that the object was freed too, not only that the thread ended, since joinAll
    // counts what is left in the list after its reap.
    EXPECT_EQ(0, ThreadSendFeedback::joinAll(10000));
    MSG msg;
    EXPECT_FALSE(Finished(msg));
}

TEST_F(FeedbackThreadTest, TheWaitAtExitIsBounded)
{
    ASSERT_NE(nullptr, ThreadSendFeedback::start("user@example.test", "Hello", "Body", window));
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(gate.entered, 10000));
    const long long start = orvtest::nowMs();
    // The gate stays shut, so the wait must run into its limit. The 1 is the blocked delivery,
    // which stays in the list with its object intact.
    EXPECT_EQ(1, ThreadSendFeedback::joinAll(300)) << "a delivery that hangs is left running";
    const long long spent = orvtest::nowMs() - start;
    // The lower bound is 50 ms below the timeout to allow for coarse clocks and timers; the upper
    // one is wide, so that a slow machine passes while an unbounded wait does not.
    EXPECT_GE(spent, 250);
    EXPECT_LT(spent, 5000);
    ::SetEvent(gate.release);
    // A later join can still pick the delivery up, because the first one only detached it. It also
    // ends the thread before the queue is examined.
    EXPECT_EQ(0, ThreadSendFeedback::joinAll(10000));
    MSG msg;
    // joinAll cleared notify_ in its first call, long before the mail call returned, so even a
    // successful delivery posts nothing.
    EXPECT_FALSE(Finished(msg)) << "the exit wait lets every window go";
}

// ---- the wait box, the about box, the feedback form, the columns chooser ----

// Help requests the windows make (the engine is recorded; the help file "exists").
std::vector<std::pair<UINT, ULONG_PTR>> g_help;
BOOL RecordHelp(HWND, const char*, UINT command, ULONG_PTR data)
{
    // Keeps command and data in the order of the requests, so a test can check both what was asked
    // for and that it was asked only once.
    g_help.push_back({command, data});
    return TRUE;
}
void NoMessage(HWND, const char*) {}
// Answers yes for every name, so the help requests do not depend on a help file being installed
// where the tests run.
bool FileExists(const std::string&) { return true; }
const ContextHelpMap::Engine kRecordingEngine = {&RecordHelp, &NoMessage, &FileExists};

// Clicks a control of a dialog with real input (each click a little aside from the last, so that
// two are never one double click).
bool ClickItem(HWND dialog, int id)
{
    static int nudge = 0;
    HWND control = ::GetDlgItem(dialog, id);
    POINT p = orvtest::centreOf(control);
    // The offsets go -3, 0, 3 and start again. The counter is static and therefore runs on across
    // dialogs and tests, so two clicks in a row never have the same offset.
    p.x += (nudge++ % 3) * 3 - 3;
    return orvtest::click(p, control);
}

// Holds what the dialog tests share: recorded help requests and the default look restored at the
// end. A dialog's DoModal does not return until the dialog closes, so these tests build an
// orvtest::Script first and its steps act on the dialog while the modal loop runs.
class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        g_help.clear();
        ContextHelpMap::setEngine(&kRecordingEngine);
    }
    void TearDown() override
    {
        ContextHelpMap::setEngine(nullptr);
        // Tests switch the look of the whole program, so the plain one is put back for whatever
        // runs next. Nothing here deletes the object; it is handed over to the library.
        g_PaintManager.InstallPaintManager(new CExtPaintManager);
    }
    // A step: F1 once to the dialog's focused control, done when its help request came.
    static orvtest::Script::Step PressF1()
    {
        // A step is tried again until it returns true, and the flag keeps later tries from
        // pressing the key again. It is shared so that copies of the step see the same flag.
        auto pressed = std::make_shared<bool>(false);
        return [pressed] {
            if (!*pressed) {
                orvtest::pressKey(VK_F1);
                *pressed = true;
            }
            // Any recorded request ends the step, so g_help has to be empty when the step begins;
            // otherwise it would end without waiting for this key's request.
            return !g_help.empty();
        };
    }
};

// The text is the program's own at its shut-down: it takes two lines, and both fit the label
// (the second was cut in half).
TEST_F(WindowsTest, WaitBoxShowsItsTextWholeAndEnds)
{
    const char text[] = "Please wait while the application is shutting down";
    CWaitDlg wait;
    ASSERT_TRUE(wait.Show(text, NULL));
    EXPECT_TRUE(wait.IsWindowVisible());
    const HWND label = ::GetDlgItem(wait.m_hWnd, CWaitDlg::IDC_TEXT);
    EXPECT_EQ(text, TextOf(label));
    // A caption consists of the border and dialog frame bits together, so with WS_DLGFRAME clear
    // there can be none.
    EXPECT_EQ(0u, wait.GetStyle() & WS_DLGFRAME) << "no caption";
    // the label's text laid out as the label draws it (its font, centred, broken at words)
    RECT client;
    ::GetClientRect(label, &client);
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(label, WM_GETFONT, 0, 0));
    if (font == NULL)
        font = reinterpret_cast<HFONT>(::SendMessageA(wait.m_hWnd, WM_GETFONT, 0, 0));
    HDC dc = ::GetDC(label);
    HGDIOBJ old = ::SelectObject(dc, font);
    // With DT_CALCRECT the text is broken at the given width and only measured: bottom grows to
    // the height needed, and right grows only if a single word is wider than the label. The three
    // checks below read these two values.
    RECT needed = {0, 0, client.right, 0};
    ::DrawTextA(dc, text, -1, &needed, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(label, dc);
    // Guards the premise of the test: text that needs just one line would pass the height check
    // even in a label that is too low for two.
    EXPECT_GE(needed.bottom, 2 * metrics.tmHeight) << "the text fits one line: this case shows nothing";
    EXPECT_LE(needed.bottom, client.bottom) << "the label cuts the text's last line";
    EXPECT_LE(needed.right, client.right);
    orvtest::pumpWaiting();
    Picture("wait_box");
    wait.Close();
    EXPECT_FALSE(::IsWindow(wait.m_hWnd));
}

TEST_F(WindowsTest, AboutBoxShowsTheBuildNumberInEachLookAndF1AsksForTheContents)
{
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        g_PaintManager.InstallPaintManager(look.make());
        // Emptied for each look, because PressF1 takes any request already in the list for its own
        // and the comparison at the end expects exactly one.
        g_help.clear();
        CAboutBox about;
        HWND box = NULL;
        orvtest::Script script({
            {"shown", [&] { return (box = about.m_hWnd) != NULL && ::IsWindowVisible(box); }},
            {"F1", PressF1()},
            {"picture", [&] {
                 ::RedrawWindow(box, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                 Picture(std::string("about_") + look.name);
                 return true;
             }},
            {"OK", [&] { return ClickItem(box, IDOK); }},
        });
        // Blocks while the script works through its steps; the last step clicks OK, which makes it
        // return. A script that got stuck is reported by the next check with the step's failure
        // text.
        EXPECT_EQ(IDOK, about.DoModal());
        EXPECT_TRUE(script.finished()) << script.failure;
        // The string is a member of the dialog object, so it can still be read after the window
        // has gone.
        EXPECT_EQ(std::string("Build number: ") + ORV_BUILD_STRING, std::string((LPCTSTR)about.m_strBuild));
        EXPECT_EQ((std::vector<std::pair<UINT, ULONG_PTR>>{{HELP_FINDER, 0}}), g_help) << "not in the map: the contents";
    }
    EXPECT_EQ(std::string(ORV_BUILD_STRING), CAboutBox::BuildString());
}

// A mail call for the form: answers what the test sets, records what it was given.
long g_mailResult = 0;
std::vector<std::string> g_mails;
// Answers at once, unlike GatedSendMail, and records four fields without the number of
// attachments.
long FormSendMail(const std::string& from, std::string to, const std::string& subject, const std::string& body,
                  const std::vector<std::string>&)
{
    g_mails.push_back(from + "|" + to + "|" + subject + "|" + body);
    return g_mailResult;
}
std::string FormLastError() { return "550 mailbox unavailable"; }

// Walks the form through its checks in the order they are made, then through a refused and an
// accepted mail. Every Send is expected to bring up exactly one message box, so the list of box
// texts at the end tells the whole story.
TEST_F(WindowsTest, FeedbackFormChecksWhatWasTypedAndSaysSentOnlyOnceTheMailWent)
{
    ThreadSendFeedback::setMailFunctions(&FormSendMail, &FormLastError);
    g_mails.clear();
    CDialogSendFeedback form;
    HWND box = NULL;
    // Looks the control up at each use. The handle of the form is known only after the "shown"
    // step has run, while the steps themselves are built before that.
    auto edit = [&](int id) { return ::GetDlgItem(box, id); };
    std::string stuck;   // which wait of the last try did not end, with what the thread held then
    auto note = [&](const char* what) {
        stuck = std::string(what) + " (active " + orvtest::className(::GetActiveWindow()) + ", capture " +
                orvtest::className(::GetCapture()) + ", focus " + orvtest::className(::GetFocus()) +
                ", mouse: " + orvtest::recentMouseMessages() + ")";
        // Always false, so a helper can write "return note(...)" for a wait that failed: the step
        // stays unfinished and is tried again, and stuck keeps the latest reason for the final
        // message.
        return false;
    };
    auto typeInto = [&](int id, const char* text) {
        // the form is active again once the last message box has gone, and the click has put
        // the focus into the field: only then do the keys go there
        if (!orvtest::pumpUntil([&] { return ::IsWindowEnabled(box) && ::GetActiveWindow() == box; }))
            return note("form active again");
        // the skinned Send button holds the mouse while the pointer is over it: the pointer
        // moves onto the field first and the button lets go before the click
        if (!orvtest::moveTo(orvtest::centreOf(edit(id)), edit(id)))
            return note(("move onto the field at " + std::to_string(orvtest::centreOf(edit(id)).x) + "," +
                         std::to_string(orvtest::centreOf(edit(id)).y)).c_str());
        if (!orvtest::pumpUntil([] { return ::GetCapture() == NULL; }))
            return note("capture let go");
        if (!orvtest::click(orvtest::centreOf(edit(id)), edit(id)))
            return note("click into the field");
        if (!orvtest::pumpUntil([&] { return ::GetFocus() == edit(id); }))
            return note("focus in the field");
        ::SendMessageA(edit(id), EM_SETSEL, 0, -1);   // what was there is replaced
        TypeChars(text);
        // The step is done only when the field holds exactly the typed text, so the next Send
        // cannot overtake keys that are still on their way.
        return orvtest::pumpUntil([&] { return TextOf(edit(id)) == text; });
    };
    // The steps need the script's list of box texts, but they are built as arguments of its
    // constructor. They go through this pointer, which is set before DoModal starts to run them.
    orvtest::Script* running = nullptr;
    // presses Send once, done when the form's message box came and was closed
    auto sendSays = [&](size_t index) {
        auto pressed = std::make_shared<bool>(false);
        // pressed and index are copied because they end with the call of sendSays; the form's
        // handle and the script pointer are taken by reference because they get their values
        // later.
        return [&, pressed, index] {
            if (!*pressed) {
                *pressed = true;
                ClickItem(box, CDialogSendFeedback::IDC_SEND_BUTTON);
            }
            // index is the number of boxes that came before: sendSays(3) waits for a fourth text.
            // The steps must therefore be listed with indexes rising from 0 without a gap.
            return running->boxes.texts.size() > index;
        };
    };
    // The bad address "me.x@host" is typed before the subject, yet its message is only the fourth,
    // since emptiness of all fields is checked first. It fails because its first dot is at index 2
    // and at least 3 is needed.
    orvtest::Script script({
        {"shown", [&] { return (box = form.m_hWnd) != NULL && ::IsWindowVisible(box); }},
        {"send empty", sendSays(0)},
        {"type a bad address", [&] { return typeInto(CDialogSendFeedback::IDC_ADDRESS, "me.x@host"); }},
        {"send without a subject", sendSays(1)},
        {"type a subject", [&] { return typeInto(CDialogSendFeedback::IDC_SUBJECT, "Hello"); }},
        {"send without a body", sendSays(2)},
        {"type a body", [&] { return typeInto(CDialogSendFeedback::IDC_BODY, "Great tool"); }},
        {"send with a bad address", sendSays(3)},
        {"F1", PressF1()},
        {"fix the address", [&] { return typeInto(CDialogSendFeedback::IDC_ADDRESS, "me@host.example"); }},
        {"picture", [&] {
             Picture("feedback_form");
             // Set between two sends, when no delivery is running, so the next mail is refused.
             g_mailResult = E_FAIL;
             return true;
         }},
        {"send, refused", sendSays(4)},
        {"the texts are kept", [&] {
             // After a refusal the form must stay open with its texts and an enabled Send button,
             // because the next step sends the same mail again without typing anything.
             EXPECT_EQ("me@host.example", TextOf(edit(CDialogSendFeedback::IDC_ADDRESS)));
             EXPECT_EQ("Great tool", TextOf(edit(CDialogSendFeedback::IDC_BODY)));
             EXPECT_TRUE(::IsWindowEnabled(edit(CDialogSendFeedback::IDC_SEND_BUTTON)));
             g_mailResult = 0;
             return true;
         }},
        {"send, accepted", sendSays(5)},
    });
    running = &script;
    EXPECT_EQ(IDOK, form.DoModal());
    EXPECT_TRUE(script.finished()) << script.failure << ": " << stuck;
    EXPECT_EQ((std::vector<std::string>{"Please enter an email address", "Please enter a subject", "Please enter a body",
                                        "Please enter a valid email address! ",
                                        "Your feedback could not be sent: 550 mailbox unavailable",
                                        CDialogSendFeedback::kSent}),
              script.boxes.texts);
    const std::string to = ThreadSendFeedback::kSupportAddress;
    // Only two of the six sends reached the mail call, the refused and the accepted one; the four
    // stopped by a check must leave no trace here.
    EXPECT_EQ((std::vector<std::string>{"me@host.example|" + to + "|Hello|Great tool",
                                        "me@host.example|" + to + "|Hello|Great tool"}),
              g_mails);
    EXPECT_EQ((std::vector<std::pair<UINT, ULONG_PTR>>{{HELP_CONTEXT, 40}}), g_help);
    // The form is closed, but its delivery thread may still be on its way out. It is waited for
    // before the mail functions are put back.
    EXPECT_EQ(0, ThreadSendFeedback::joinAll(10000));
    ThreadSendFeedback::setMailFunctions(nullptr, nullptr);
}

TEST_F(WindowsTest, FeedbackFormClearEmptiesEveryField)
{
    CDialogSendFeedback form;
    // Filled in before the window exists, so the fields start with text without any typing. The
    // "filled" step makes sure of that, as fields that were empty anyway would prove nothing about
    // Clear.
    form.m_strAddress = "me@host.example";
    form.m_strSubject = "Hello";
    form.m_strBody = "Text";
    HWND box = NULL;
    orvtest::Script script({
        {"shown", [&] { return (box = form.m_hWnd) != NULL && ::IsWindowVisible(box); }},
        {"filled", [&] { return TextOf(::GetDlgItem(box, CDialogSendFeedback::IDC_SUBJECT)) == "Hello"; }},
        {"clear", [&] { return ClickItem(box, CDialogSendFeedback::IDC_CLEAR); }},
        {"cleared", [&] {
             // Returns false while any field still has text, so the step is tried again until the
             // click has taken effect on all three.
             for (int id : {CDialogSendFeedback::IDC_ADDRESS, CDialogSendFeedback::IDC_SUBJECT, CDialogSendFeedback::IDC_BODY})
                 if (!TextOf(::GetDlgItem(box, id)).empty())
                     return false;
             return true;
         }},
        {"cancel", [&] { return ClickItem(box, IDCANCEL); }},
    });
    EXPECT_EQ(IDCANCEL, form.DoModal());
    EXPECT_TRUE(script.finished()) << script.failure;
}

// ---- the columns chooser ----

// Clicks the caption in a list box with real input.
bool ClickCaption(HWND list, const std::string& caption)
{
    // Starting at -1 searches the whole list from its first entry, and only a complete match
    // counts. A caption that is not there gives a negative result, and the step is tried again.
    const int index = static_cast<int>(::SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                      reinterpret_cast<LPARAM>(caption.c_str())));
    if (index < 0)
        return false;
    RECT item = {};
    ::SendMessageA(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
    static int nudge = 0;
    // Aims at the middle of the row, shifted by -4, 0 or 4 pixels in turn, so picks that follow
    // each other do not merge into a double click, which in this dialog moves a caption.
    POINT p = orvtest::screenPoint(list, POINT{(item.left + item.right) / 2 + (nudge++ % 3) * 4 - 4, (item.top + item.bottom) / 2});
    // Waits for the selection as well as the click, because the next step usually presses a button
    // that works on the selected caption.
    return orvtest::click(p, list) &&
           orvtest::pumpUntil([&] { return ::SendMessageA(list, LB_GETCURSEL, 0, 0) == index; });
}

using Captions = std::vector<std::string>;

// A chooser dialog with sample columns, and makers for the script steps that drive it. The steps
// keep a pointer to this object, so it must outlive the script, and shown() has to run first
// because it fills in box for the others.
struct Chooser {
    CColumnsChooserDlg dlg;
    HWND box = NULL;
    Chooser(bool defaults)
    {
        for (const char* c : {"Status", "Name", "URL/IP"})
            dlg.addActive(c);
        // Added in unsorted order on purpose: the window lists them as "Checks", "Response time",
        // while the cancel test checks that the dialog's own vector keeps the order given here.
        for (const char* c : {"Response time", "Checks"})
            dlg.addAvailable(c);
        if (defaults)
            dlg.setDefaults({"Name", "Status"}, {"Checks", "Response time", "URL/IP"});
    }
    // Works for any control of the dialog, and the tests use it for buttons too.
    HWND list(int id) { return ::GetDlgItem(box, id); }
    Captions active() { return ListTexts(list(CColumnsChooserDlg::IDC_ACTIVE)); }
    Captions available() { return ListTexts(list(CColumnsChooserDlg::IDC_AVAILABLE)); }
    orvtest::Script::Step shown()
    {
        return [this] { return (box = dlg.m_hWnd) != NULL && ::IsWindowVisible(box); };
    }
    orvtest::Script::Step pick(int id, const char* caption)
    {
        // The caption is kept as a pointer, so it must be a literal or something else that lasts
        // until the step runs.
        return [this, id, caption] { return ClickCaption(list(id), caption); };
    }
    orvtest::Script::Step press(int id)
    {
        return [this, id] { return ClickItem(box, id); };
    }
    // The lists hold these now.
    orvtest::Script::Step expect(Captions act, Captions avail)
    {
        // Compares once and reports a difference as a failure instead of waiting for it to go
        // away, so the script goes on and later steps still run.
        return [this, act, avail] {
            EXPECT_EQ(act, active());
            EXPECT_EQ(avail, available());
            return true;
        };
    }
};

TEST_F(WindowsTest, ColumnsChooserMovesCaptionsByRealClicksAndOkGivesTheLists)
{
    Chooser c(true);
    using C = CColumnsChooserDlg;
    // Each action is followed by a look at both lists. The active list keeps the user's order, so
    // "Checks" is added at its end, while the available list is sorted, so the removed "URL/IP"
    // lands after "Response time". Up on the first row and Down on the last must change nothing.
    orvtest::Script script({
        {"shown", c.shown()},
        {"start", c.expect({"Status", "Name", "URL/IP"}, {"Checks", "Response time"})},
        {"pick Checks", c.pick(C::IDC_AVAILABLE, "Checks")},
        {"add", c.press(C::IDC_ADD)},
        {"added at the end", c.expect({"Status", "Name", "URL/IP", "Checks"}, {"Response time"})},
        {"pick Name", c.pick(C::IDC_ACTIVE, "Name")},
        {"up", c.press(C::IDC_UP)},
        {"moved up", c.expect({"Name", "Status", "URL/IP", "Checks"}, {"Response time"})},
        {"up on the first", c.press(C::IDC_UP)},
        {"nothing changed", c.expect({"Name", "Status", "URL/IP", "Checks"}, {"Response time"})},
        {"pick URL/IP", c.pick(C::IDC_ACTIVE, "URL/IP")},
        {"down", c.press(C::IDC_DOWN)},
        {"moved down", c.expect({"Name", "Status", "Checks", "URL/IP"}, {"Response time"})},
        {"down on the last", c.press(C::IDC_DOWN)},
        {"still last", c.expect({"Name", "Status", "Checks", "URL/IP"}, {"Response time"})},
        {"remove", c.press(C::IDC_REMOVE)},
        {"removed into its sorted place", c.expect({"Name", "Status", "Checks"}, {"Response time", "URL/IP"})},
        {"buttons after remove", [&] {
             // Remove, Up and Down work on a picked active caption, and the one that was picked
             // has just left the list.
             EXPECT_FALSE(::IsWindowEnabled(c.list(C::IDC_REMOVE)));
             EXPECT_FALSE(::IsWindowEnabled(c.list(C::IDC_UP)));
             EXPECT_FALSE(::IsWindowEnabled(c.list(C::IDC_DOWN)));
             return true;
         }},
        // the clicked button is disabled now: F1 goes to the list that has the focus
        {"pick Name", c.pick(C::IDC_ACTIVE, "Name")},
        {"F1", PressF1()},
        {"pictures", [&] {
             for (const Look& look : kLooks) {
                 g_PaintManager.InstallPaintManager(look.make());
                 ::RedrawWindow(c.box, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                 Picture(std::string("chooser_") + look.name);
             }
             return true;
         }},
        {"reset", c.press(C::IDC_RESET)},
        {"the defaults", c.expect({"Name", "Status"}, {"Checks", "Response time", "URL/IP"})},
        {"pick Checks again", c.pick(C::IDC_AVAILABLE, "Checks")},
        {"add by double click", [&] {
             // After Reset the available list begins with "Checks", so row 0 is the caption to
             // move. The click goes near the row's left end, away from the middle where the pick
             // before it landed.
             HWND list = c.list(C::IDC_AVAILABLE);
             RECT item = {};
             ::SendMessageA(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
             return orvtest::doubleClick(orvtest::screenPoint(list, POINT{item.left + 20, (item.top + item.bottom) / 2}), list);
         }},
        {"added", c.expect({"Name", "Status", "Checks"}, {"Response time", "URL/IP"})},
        {"OK", c.press(IDOK)},
    });
    EXPECT_EQ(IDOK, c.dlg.DoModal());
    EXPECT_TRUE(script.finished()) << script.failure;
    // Read after the dialog has closed: OK must have written the lists of the window back to the
    // vectors, here the defaults with "Checks" moved over.
    EXPECT_EQ((Captions{"Name", "Status", "Checks"}), c.dlg.active());
    EXPECT_EQ((Captions{"Response time", "URL/IP"}), c.dlg.available());
    EXPECT_EQ((std::vector<std::pair<UINT, ULONG_PTR>>{{HELP_CONTEXT, 23}}), g_help);
}

TEST_F(WindowsTest, ColumnsChooserCancelKeepsTheVectorsAndHasNoResetWithoutDefaults)
{
    Chooser c(false);
    using C = CColumnsChooserDlg;
    orvtest::Script script({
        {"shown", c.shown()},
        {"no reset", [&] {
             EXPECT_FALSE(::IsWindowVisible(c.list(C::IDC_RESET)));
             // The visible OK button is the counterpart: if the whole dialog were hidden, the
             // check for a hidden Reset would pass for the wrong reason.
             EXPECT_TRUE(::IsWindowVisible(c.list(IDOK)));
             return true;
         }},
        {"pick Status", c.pick(C::IDC_ACTIVE, "Status")},
        {"remove", c.press(C::IDC_REMOVE)},
        {"removed", c.expect({"Name", "URL/IP"}, {"Checks", "Response time", "Status"})},
        {"cancel", c.press(IDCANCEL)},
    });
    EXPECT_EQ(IDCANCEL, c.dlg.DoModal());
    EXPECT_TRUE(script.finished()) << script.failure;
    // The window had already moved "Status" across when Cancel was pressed, yet both vectors must
    // be as they were filled, including their order.
    EXPECT_EQ((Captions{"Status", "Name", "URL/IP"}), c.dlg.active());
    EXPECT_EQ((Captions{"Response time", "Checks"}), c.dlg.available());
}

// ---- typing into an edit ----

// An edit of a window of its own that takes its characters late, as a busy program does: while
// held, each character that reaches it is counted and kept, and handed on only when let go.
class SlowEdit {
public:
    static const int kId = 1001;
    SlowEdit()
    {
        // Set before the edit gets its new procedure, since Proc uses it without a null check.
        // There is one pointer for the class, so only one SlowEdit may exist at a time.
        s_self = this;
        host_.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1)),
                       "slow edit", WS_POPUP | WS_VISIBLE | WS_BORDER, CRect(100, 100, 400, 200), NULL, 0);
        edit_ = ::CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 20, 30, 260, 24,
                                  host_.m_hWnd, (HMENU)(INT_PTR)kId, ::GetModuleHandleA(NULL), NULL);
        old_ = (WNDPROC)::SetWindowLongPtrA(edit_, GWLP_WNDPROC, (LONG_PTR)&Proc);
    }
    ~SlowEdit()
    {
        // The window goes first: its closing messages still pass through Proc, which needs s_self
        // to find the old procedure.
        host_.DestroyWindow();
        s_self = nullptr;
    }
    HWND host() const { return host_.m_hWnd; }
    HWND edit() const { return edit_; }
    // The characters that reached the edit, held or not.
    int arrived() const { return arrived_; }
    // Whether a key-down of this key reached the edit.
    bool saw(WORD vk) const { return sawKey_ == vk; }
    void hold() { held_ = true; }
    // Hands on what was held, in order, and lets the next characters through.
    void letGo()
    {
        held_ = false;
        // Goes straight to the old procedure instead of sending the message, so the characters are
        // not counted in arrived_ a second time.
        for (int i = 0; i < count_; ++i)
            ::CallWindowProcA(old_, edit_, WM_CHAR, kept_[i], 1);
        count_ = 0;
    }

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        SlowEdit* self = s_self;
        if (message == WM_KEYDOWN)
            self->sawKey_ = static_cast<WORD>(wParam);
        if (message == WM_CHAR) {
            ++self->arrived_;
            // Once 64 characters are kept, further ones go straight to the edit; they are still
            // counted.
            if (self->held_ && self->count_ < kKept) {
                self->kept_[self->count_++] = wParam;
                return 0;
            }
        }
        return ::CallWindowProcA(self->old_, hWnd, message, wParam, lParam);
    }
    static SlowEdit* s_self;
    static const int kKept = 64;
    CWnd host_;
    HWND edit_ = NULL;
    WNDPROC old_ = nullptr;
    bool held_ = false;
    int arrived_ = 0;
    WORD sawKey_ = 0;
    WPARAM kept_[kKept] = {};
    int count_ = 0;
};
SlowEdit* SlowEdit::s_self = nullptr;

// The keys of a step that types are typed once: a try whose wait ends before the edit took them
// types nothing more, and the next tries wait until the edit shows the text. Typed again (as
// the shared helper did on each try), the keys came twice and the text followed itself.
TEST(TypeIntoTest, KeysTakenLateAreTypedOnceAndWaitedFor)
{
    App();
    const struct {
        const char* name;
        const char* before;
        bool replace;
        const char* expected;
    } cases[] = {
        {"replacing the text", "old", true, "a.b"},
        {"after the text", "old", false, "olda.b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the counters start at 0 and the edit has no held characters.
        SlowEdit slow;
        ::SetWindowTextA(slow.edit(), c.before);
        ::SetForegroundWindow(slow.host());
        ASSERT_TRUE(orvtest::pumpUntil([&] { return ::GetActiveWindow() == slow.host(); }, 20000));
        slow.hold();
        // TypeInto sets this when it has sent the keys. The same variable goes into every try,
        // which is how a later one knows that it must only wait.
        bool typed = false;
        // the first try types; the edit has not taken the keys when its wait ends
        EXPECT_FALSE(wintest::TypeInto(slow.host(), SlowEdit::kId, "a.b", c.expected, typed, c.replace, 200));
        ASSERT_TRUE(typed);
        // Three characters, one for each key of "a.b". They have reached the edit but are held
        // back, so its text is still the old one.
        ASSERT_TRUE(orvtest::pumpUntil([&] { return slow.arrived() >= 3; }, 20000)) << "the keys did not arrive";
        // a later try, still before the edit took them, only waits
        EXPECT_FALSE(wintest::TypeInto(slow.host(), SlowEdit::kId, "a.b", c.expected, typed, c.replace, 200));
        slow.letGo();
        EXPECT_TRUE(wintest::TypeInto(slow.host(), SlowEdit::kId, "a.b", c.expected, typed, c.replace));
        // a key sent now comes after every key sent before it
        orvtest::pressKey(VK_END);
        // Input arrives in the order it was sent, so once End is seen, any keys typed a second
        // time would have been counted too. Only then is the number in arrived() final.
        ASSERT_TRUE(orvtest::pumpUntil([&] { return slow.saw(VK_END); }, 20000));
        EXPECT_EQ(3, slow.arrived()) << "the keys were typed more than once";
        EXPECT_EQ(c.expected, TextOf(slow.edit()));
    }
}

}  // namespace
